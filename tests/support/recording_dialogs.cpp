/*
 * Stands in for the application's dialogs in tests, recording what is shown and answering from
 * Answer, OnModal and OnInput. DialogScope swaps the recorder in and puts the previous service
 * back, so nested scopes must end in reverse order.
 */
#include "recording_dialogs.h"

void RecordingDialogs::ShowMessage(const UnicodeString& text)
{
    Messages.push_back({text, TMsgDlgType::mtCustom});
}

TModalResult RecordingDialogs::MessageDlg(const UnicodeString& text, TMsgDlgType type, TMsgDlgButtons,
                                          int)
{
    Messages.push_back({text, type});
    return Answer;
}

TModalResult RecordingDialogs::ShowModal(TCustomForm& form)
{
    TModalRun run(form, nullptr);
    form.runShowHandlers();
    if (OnModal) OnModal(form);
    // A form that OnModal left without a result must still end, so it counts as cancelled.
    if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
    return form.ModalResult();
}

bool RecordingDialogs::InputQuery(const UnicodeString&, const UnicodeString&, UnicodeString& value,
                                  bool)
{
    return OnInput ? OnInput(value) : false;
}

void RecordingDialogs::ShowPreview(TReportPreview& preview)
{
    Previews.push_back({preview.Caption(), preview.PageCount()});
    if (OnPreview) OnPreview(preview);
}

std::string RecordingDialogs::MessagesUtf8() const
{
    std::string out;
    for (const auto& m : Messages) out += UnicodeToUtf8(m.Text) + "\n";
    return out;
}

DialogScope::DialogScope() : dialogs_(new RecordingDialogs)
{
    previous_ = Application->SetDialogs(std::unique_ptr<TDialogService>(dialogs_));
}

DialogScope::~DialogScope()
{
    // The recorder handed back is dropped here, so references to it must not outlive the scope.
    Application->SetDialogs(std::move(previous_));
}
