// A dialog service for tests: records every message, answers every question in code.
#pragma once

#include "vcl/application.h"
#include "vcl/dialogs.h"

#include <functional>
#include <string>
#include <vector>

class RecordingDialogs : public TDialogService {
public:
    struct Shown {
        UnicodeString Text;
        TMsgDlgType Type;
    };

    void ShowMessage(const UnicodeString& text) override;
    TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext) override;
    TModalResult ShowModal(TCustomForm& form) override;
    bool InputQuery(const UnicodeString& caption, const UnicodeString& prompt, UnicodeString& value,
                    bool secret) override;
    // Records the preview and plays the user in it; it never opens a window.
    void ShowPreview(TReportPreview& preview) override;

    std::vector<Shown> Messages;
    // What a message dialog answers; mrOk by default.
    TModalResult Answer = mrOk;
    // Plays the user inside a modal form: it may click, type and set the modal result.
    // Without one, a modal form ends with mrCancel.
    std::function<void(TCustomForm&)> OnModal;
    std::function<bool(UnicodeString&)> OnInput;
    // Each preview shown: its caption and page count.
    struct Preview {
        UnicodeString Caption;
        int Pages;
    };
    std::vector<Preview> Previews;
    std::function<void(TReportPreview&)> OnPreview;

    std::string MessagesUtf8() const;  // one per line, for assertion messages
};

// Installs a RecordingDialogs on the application for the lifetime of the object.
class DialogScope {
public:
    DialogScope();
    ~DialogScope();
    RecordingDialogs& operator*() { return *dialogs_; }
    RecordingDialogs* operator->() { return dialogs_; }

private:
    RecordingDialogs* dialogs_;  // owned by the application while installed
    std::unique_ptr<TDialogService> previous_;
};
