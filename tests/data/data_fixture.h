// The data module and the window over a real server with the demo data, company 1, signed
// in as DEMO: what the load and the master form leave in place.
#pragma once

#include <gtest/gtest.h>

#include "basilon/globals.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "recording_dialogs.h"
#include "server_process.h"
#include "vcl/application.h"

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gStCodiUsua = u"DEMO";
        gStParEmp = u"1";
        Application->CreateForm(DtmVexlora);
        Application->CreateForm(FrmVexlora);
        connect(*FrmVexlora->DCOMCnction);
        Application->Tag = 1;
    }

    void TearDown() override
    {
        delete FrmVexlora;
        delete DtmVexlora;
        FrmVexlora = nullptr;
        DtmVexlora = nullptr;
    }

    void connect(SDCOMConnection& c)
    {
        c.ServerGUID = u"{6B1E2F3A-4C5D-4E6F-8A9B-0C1D2E3F4A5B}";
        c.ServerName = u"ZVexlora.ZVexloraDmr";
        c.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    }

public:
    SClientDataSet& movements() { return *DtmVexlora->QryVexlora; }
    TField& field(const char16_t* name) { return movements().FieldByName(name); }

protected:
    ServerProcess server;
    DialogScope dialogs;
};
