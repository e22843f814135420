// The dialog seam. Every message box, modal form and preview of the application goes through
// one TDialogService, so tests answer them in code without a display.
#pragma once

#include "rtl/ustring.h"
#include "vcl/forms.h"

#include <cstdint>
#include <memory>

class QMessageBox;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8;

// A prepared report's preview as the seam sees it; the report engine provides it.
class TReportPreview {
public:
    virtual ~TReportPreview() = default;
    virtual UnicodeString Caption() const = 0;
    virtual int PageCount() const = 0;
    // Shows the preview window until the user closes it.
    virtual void Execute() = 0;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;

    virtual void ShowMessage(const UnicodeString& text) = 0;
    // Returns the modal result of the button pressed (mrOk, mrYes, mrNo, mrCancel).
    virtual TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    int helpContext) = 0;
    // Runs the form modally: until its ModalResult is set or it is closed.
    virtual TModalResult ShowModal(TCustomForm& form) = 0;
    // Asks for one value; false when the user cancels. A secret is typed without echo.
    virtual bool InputQuery(const UnicodeString& caption, const UnicodeString& prompt,
                            UnicodeString& value, bool secret) = 0;
    // Shows a report's preview; the real dialogs open its window.
    virtual void ShowPreview(TReportPreview& preview) { preview.Execute(); }
};

// The real dialogs: Qt message boxes and modal windows with their own event loop.
class TQtDialogService : public TDialogService {
public:
    void ShowMessage(const UnicodeString& text) override;
    TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext) override;
    TModalResult ShowModal(TCustomForm& form) override;
    bool InputQuery(const UnicodeString& caption, const UnicodeString& prompt, UnicodeString& value,
                    bool secret) override;
};

namespace vcl {
// The box that MessageDlg shows: titled with the application's title (never the program's
// file name) and with Qt's standard buttons, which speak the installed translation.
std::unique_ptr<QMessageBox> MakeMessageBox(const UnicodeString& text, TMsgDlgType type,
                                            TMsgDlgButtons buttons);
}  // namespace vcl

// Shortcuts through Application's service.
void ShowMessage(const UnicodeString& text);
TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext);
