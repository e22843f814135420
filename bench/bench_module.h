// The module loaded and unloaded as the host does, for benchmarks, signed in to a server with
// the host's values; the master form chooses company 1 and runs the company change. No
// dialog may open: the bench stops instead.
#pragma once

#include "appserver/demo_data.h"
#include "basilon/dtm_gn_libre.h"
#include "basilon/globals.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "module_load.h"
#include "vcl/application.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

// A dialog would wait for a user who is not there: the bench stops with its text instead.
class NoDialogs : public TDialogService {
public:
    explicit NoDialogs(std::string bench) : bench_(std::move(bench)) {}
    void ShowMessage(const UnicodeString& text) override { fail(text); }
    TModalResult MessageDlg(const UnicodeString& text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        fail(text);
    }
    TModalResult ShowModal(TCustomForm& form) override { fail(form.Name()); }
    bool InputQuery(const UnicodeString& caption, const UnicodeString&, UnicodeString&, bool) override
    {
        fail(caption);
    }
    void ShowPreview(TReportPreview& preview) override { fail(preview.Caption()); }

private:
    [[noreturn]] void fail(const UnicodeString& text) const
    {
        throw std::runtime_error(bench_ + ": a dialog opened: " + UnicodeToUtf8(text));
    }
    std::string bench_;
};

// The movements stay open on their last row, and no grid paints them: only the data module
// and what reads it are measured.
class SignedInModule {
public:
    SignedInModule(const std::string& address, const std::string& bench)
    {
        Application->SetDialogs(std::make_unique<NoDialogs>(bench));
        gStCodiUsua = Utf8ToUnicode(appserver::kDemoUser);
        CargarModulo({1, u"tcp", u"DBPruvia", Utf8ToUnicode(address),
                      Utf8ToUnicode(appserver::kDemoUser),
                      Utf8ToUnicode(appserver::kDefaultDemoPassword), u"1", u"", u"26.0;2026-12-26"});
        FrmVexlora->dtsFrm->SetDataSet(nullptr);
        DtmVexlora->QryVexlora->Last();
    }
    ~SignedInModule() { DescargarModulo(); }
    SignedInModule(const SignedInModule&) = delete;
    SignedInModule& operator=(const SignedInModule&) = delete;

    uint64_t requests() const { return FrmVexlora->DCOMCnction->RequestCount(); }
};

}  // namespace bench
