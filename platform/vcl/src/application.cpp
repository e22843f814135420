/*
 * Holds the process-wide application object and routes errors and program launches through two
 * replaceable services. A scope object makes sure Qt exists, runs the desktop setup, then
 * publishes the global pointer; its destructor undoes the last step. Errors caught elsewhere end
 * up as one error box from the current dialog service.
 */
#include "vcl/application.h"

#include "rtl/exceptions.h"
#include "vcl/desktop.h"

#include <QApplication>

TApplication* Application = nullptr;

TApplication::TApplication()
    : TComponent(nullptr),
      dialogs_(std::make_unique<TQtDialogService>()),
      programs_(std::make_unique<TQtProgramLauncher>())
{
    SetName(u"Application");
}

TApplication::~TApplication()
{
    // Runs in the body, so owned components go while the dialog and program services still exist.
    DestroyComponents();
}

void TApplication::HandleException(const std::exception& error)
{
    // An EAbort ends silently, without a box.
    if (dynamic_cast<const EAbort*>(&error)) return;
    UnicodeString text;
    if (auto* e = dynamic_cast<const Exception*>(&error))
        text = e->Message();
    else
        text = Utf8ToUnicode(error.what());
    Dialogs().MessageDlg(text, TMsgDlgType::mtError, mbOK, 0);
}

void TApplication::HandleCurrentException()
{
    try {
        // Needs an exception in flight: a bare throw outside a catch block terminates the program.
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception(u"Error desconocido"));
    }
}

TDialogService& TApplication::Dialogs()
{
    return *dialogs_;
}

std::unique_ptr<TDialogService> TApplication::SetDialogs(std::unique_ptr<TDialogService> service)
{
    auto previous = std::move(dialogs_);
    // Null brings back the Qt dialogs, so dialogs_ is not left empty; the caller owns the previous
    // service.
    dialogs_ = service ? std::move(service) : std::make_unique<TQtDialogService>();
    return previous;
}

TProgramLauncher& TApplication::Programs()
{
    return *programs_;
}

std::unique_ptr<TProgramLauncher> TApplication::SetPrograms(std::unique_ptr<TProgramLauncher> launcher)
{
    auto previous = std::move(programs_);
    programs_ = launcher ? std::move(launcher) : std::make_unique<TQtProgramLauncher>();
    return previous;
}

void TApplication::ChildFreed(TComponent* child)
{
    if (observer_) observer_->ownedComponentFreed(child->Name());
}

struct ApplicationScope::QtApp {
    int argc = 1;
    char name[16] = "pruvia";
    char* argv[2] = {name, nullptr};
    // Declared last, hence destroyed first: QApplication keeps referring to argc and argv.
    std::unique_ptr<QApplication> app;
};

ApplicationScope::ApplicationScope()
{
    if (!QCoreApplication::instance()) {
        qt_ = std::make_unique<QtApp>();
        qt_->app = std::make_unique<QApplication>(qt_->argc, qt_->argv);
    }
    vcl::StartDesktop();
    app_ = std::make_unique<TApplication>();
    Application = app_.get();
}

ApplicationScope::~ApplicationScope()
{
    // Application stays set while the components are destroyed, so their destructors can still
    // reach it.
    app_.reset();
    Application = nullptr;
}
