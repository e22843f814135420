// The host's frame: loads a module, embeds the window it returns, forwards resizes to it and
// unloads it when the frame closes.
#pragma once

#include "dll/module_loader.h"
#include "rtl/ustring.h"
#include "vcl/handles.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

struct TSignIn {
    UnicodeString Protocol = u"tcp";
    UnicodeString Alias = u"DBPruvia";
    UnicodeString Server;
    UnicodeString User;
    UnicodeString Password;
    UnicodeString Company;
    UnicodeString Parameters;
    UnicodeString ClientVersionAndDate;
    int32_t TaskHandle = 1;
};

class THostFrame : public QWidget {
public:
    THostFrame();
    ~THostFrame() override;

    // Loads the module by name and embeds its window. Raises what the module raises.
    void LoadModule(const std::string& name, const std::string& searchPath, const TSignIn& signIn);
    // Calls the module's unload and frees the library; nothing when no module is loaded.
    void UnloadModule();

    bool Loaded() const { return module_.has_value(); }
    QWidget* ModuleWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void forwardSize();

    std::optional<dll::Module> module_;
    HWND window_ = 0;
};
