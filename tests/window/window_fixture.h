// The module loaded as the host loads it, signed in as DEMO on company 1 of a real server
// with the demo data; every dialog answered in code.
#pragma once

#include "basilon/dtm_gn_libre.h"
#include "basilon/globals.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "module_load.h"
#include "recording_dialogs.h"
#include "server_process.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

// Reaches what the window keeps to itself.
struct FrmVexloraTestAccess {
    static void HabilitarNivel(TFrmVexlora& w, bool enabled) { w.HabilitarNivel(enabled); }
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(ServerProcess::Options options = {}) : server(options) {}

    void SetUp() override
    {
        load();
        ASSERT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    }
    void load()
    {
        CargarModulo({1, u"tcp", u"DBPruvia", Utf8ToUnicode(server.Address()), u"DEMO", u"demo",
                      company, u"", u"26.0;2026-12-26"});
    }
    void TearDown() override { DescargarModulo(); }

    TFrmVexlora& window() { return *FrmVexlora; }
    TDtmVexlora& data() { return *DtmVexlora; }
    SClientDataSet& movements() { return *DtmVexlora->QryVexlora; }
    uint64_t requests() const { return FrmVexlora->DCOMCnction->RequestCount(); }

    // Picks a company in the company box as the clerk does.
    void chooseCompany(const char16_t* code)
    {
        int index = window().cmbEmpresa->Codigos.IndexOf(code);
        ASSERT_GE(index, 0);
        window().cmbEmpresa->SetItemIndex(index);
        window().CompanyChosen(window().cmbEmpresa);
    }

    UnicodeString company = u"1";
    ServerProcess server;
    DialogScope dialogs;
};
