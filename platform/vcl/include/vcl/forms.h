// Forms and data modules. A form's creation handler runs once its components exist; an
// exception raised there goes to the application's handler and the form stays created.
#pragma once

#include "vcl/controls.h"

#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;
class TMainMenu;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
// A dialog border has no title-bar buttons: the form closes through its own buttons and keys.
enum class TFormBorderStyle { bsSizeable, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    TPosition Position = TPosition::poDesigned;
    std::function<void(TComponent* sender, bool& canClose)> OnCloseQuery;
    std::function<void(TComponent* sender, TCloseAction& action)> OnClose;

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);

    // Shown modally through the application's dialog seam; returns the modal result.
    TModalResult ShowModal();
    bool Modal() const { return modal_; }

    void Show();
    void Hide();
    // A modal form ends with mrCancel; otherwise the close handlers decide what happens.
    void Close();
    bool CloseQuery();

    void AfterConstruction() override;

    // The menu bar sits above the client area, outside it, as on the platform.
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    QWidget* ClientWidget() const override;
    int ClientWidth() const override { return Width(); }
    int ClientHeight() const override;
    void SetClientWidth(int v) override { SetWidth(v); }
    void SetClientHeight(int v) override;
    void SetBounds(int left, int top, int width, int height) override;

    // Offers Enter or Esc to the form's controls, depth first in child order; true when one
    // of them (its default or cancel button) took it.
    bool DialogKey(int key) override;

    // Set by the dialog seam for a modal run (TModalRun); it listens for the result.
    std::function<void()> ModalResultChanged;
    void runShowHandlers();

protected:
    virtual void DoCreate();

private:
    friend class TModalRun;
    void beginModal();
    void endModal();
    int menuHeight() const;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    TMainMenu* menu_ = nullptr;
    QWidget* client_;  // child of the form's window, below the menu bar
};

// One modal run of a form, from construction to destruction: the form is modal and the run
// listens for its result meanwhile. Both stop on every way out, an error raised while the form
// is being shown included, so nothing stays bound to a run that is gone. Every service of the
// dialog seam runs a modal form inside one.
class TModalRun {
public:
    TModalRun(TCustomForm& form, std::function<void()> resultSet);
    ~TModalRun();
    TModalRun(const TModalRun&) = delete;
    TModalRun& operator=(const TModalRun&) = delete;

private:
    TCustomForm& form_;
};

// The form that holds the control, the nearest one up its parents; null when there is none.
TCustomForm* GetParentForm(const TControl* control);

namespace vcl {
// VK_RETURN or VK_ESCAPE for a key a form offers its buttons, else 0.
int DialogKeyOf(const QKeyEvent& event);
}  // namespace vcl

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
    ~TDataModule() override;

    TNotifyEvent OnCreate;
    void AfterConstruction() override;
};
