/*
 * Runs a module's window inside a Qt frame through the functions its library exports. Loading
 * stores the library first and the window handle second; resizes are forwarded while both are
 * present, and unloading drops both. A close, the destructor or a direct call may unload, and only
 * the first one after a load does any work.
 */
#include "host/host_frame.h"

#include "dll/entry_points.h"
#include "vcl/application.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace {

template <class F>
F requireProc(const dll::Module& module, const char* name)
{
    auto f = module.Proc<F>(name);
    if (!f) throw dll::EModuleError(u"El módulo no exporta " + Utf8ToUnicode(name));
    return f;
}

}  // namespace

THostFrame::THostFrame()
{
    setWindowTitle(QStringLiteral("Pruvia"));
}

THostFrame::~THostFrame()
{
    UnloadModule();
}

void THostFrame::LoadModule(const std::string& name, const std::string& searchPath, const TSignIn& s)
{
    auto module = dll::Module::Load(name, searchPath);
    // Looked up while the library is still a local, so a missing export throws and leaves module_
    // as it was.
    auto load = requireProc<dll::LoadModuleW*>(module, "ZOpLoadDllW");
    // Stored before the call: if load throws, UnloadModule can still call the module's unload.
    module_ = std::move(module);
    window_ = load(s.TaskHandle, s.Protocol.c_str(), s.Alias.c_str(), s.Server.c_str(), s.User.c_str(),
                   s.Password.c_str(), s.Company.c_str(), s.Parameters.c_str(),
                   s.ClientVersionAndDate.c_str());
    QWidget* window = vcl::WidgetFromHandle(window_);
    if (!window) throw dll::EModuleError(u"El módulo no devolvió una ventana válida");
    // The module's window fills the frame; its size follows ours through CambiarTamano.
    QSize size = window->size();
    window->setParent(this);
    window->move(0, 0);
    window->show();
    setWindowTitle(window->windowTitle());
    resize(size);
}

void THostFrame::UnloadModule()
{
    if (!module_) return;
    auto unload = module_->Proc<dll::UnloadModule*>("ZOpUnLoadDll");
    // Cleared before the module's unload, so a resize during it finds no window to forward to.
    window_ = 0;
    // The library goes even when the module's unload fails; the error still reaches us.
    auto release = [this] { module_.reset(); };
    try {
        if (unload) unload();
    } catch (...) {
        release();
        throw;
    }
    release();
}

QWidget* THostFrame::ModuleWindow() const
{
    return window_ ? vcl::WidgetFromHandle(window_) : nullptr;
}

void THostFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    forwardSize();
}

void THostFrame::forwardSize()
{
    if (!module_ || !ModuleWindow()) return;
    auto resizeModule = module_->Proc<dll::ResizeModule*>("CambiarTamano");
    // Unlike ZOpLoadDllW, this export is optional.
    if (!resizeModule) return;
    // Qt does not support exceptions leaving an event handler, so the failure is reported here.
    try {
        resizeModule(width(), height());
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e);
    }
}

void THostFrame::closeEvent(QCloseEvent* event)
{
    try {
        UnloadModule();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e);
    }
    event->accept();
}
