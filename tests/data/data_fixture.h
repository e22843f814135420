// The data module and the window over a real server with the demo data, company 1, signed
// in as DEMO: what the load and the master form leave in place.
#pragma once

#include "basilon/dtm_gn_libre.h"
#include "basilon/globals.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "recording_dialogs.h"
#include "server_process.h"
#include "vcl/application.h"
#include "wire/protocol.h"

#include <gtest/gtest.h>

class DataModuleTest : public ::testing::Test {
protected:
    DataModuleTest() = default;
    explicit DataModuleTest(const ServerProcess::Options& options) : server(options) {}

    void SetUp() override
    {
        gStCodiUsua = u"DEMO";
        gStParEmp = u"1";
        Application->CreateForm(DtmGnLibre);
        Application->CreateForm(DtmVexlora);
        Application->CreateForm(FrmVexlora);
        connect(*FrmVexlora->DCOMCnction);
        Application->Tag = 1;
    }

    void TearDown() override
    {
        delete FrmVexlora;
        delete DtmVexlora;
        delete DtmGnLibre;
        FrmVexlora = nullptr;
        DtmVexlora = nullptr;
        DtmGnLibre = nullptr;
    }

    void connect(SDCOMConnection& c)
    {
        c.ServerGUID = Utf8ToUnicode(wire::kServerGuid);
        c.ServerName = u"ZVexlora.ZVexloraDmr";
        c.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    }

    // What a company change loads, in its order, through the same re-queries; it stops after
    // the imputation parameters when the company has none, as the window's handler does.
    // Returns whether it went to the end.
    bool loadCompany(int company)
    {
        TDtmVexlora& d = *DtmVexlora;
        Application->Tag = company;
        DtmGnLibre->ReConsultar(*d.QryNmParIC, {Variant(company)});
        if (d.QryNmParIC->IsEmpty()) return false;
        const Variant tree(d.QryNmParICCOD_ARBO->AsInteger());
        const Variant treeId(d.QryNmParICIDE_ARBO->AsString());
        DtmGnLibre->ReConsultar(*d.QryGnAnive, {Variant(company), tree, treeId});
        DtmGnLibre->ReConsultar(*d.QryGnNivel, {Variant(company), tree, treeId});
        d.QryGnEmpre->Close();
        auto code = static_cast<int16_t>(company);
        d.QryGnEmpre->Params.ParamByName(u"PSM_COD_EMPR").SetAsSmallInt(code);
        d.QryGnEmpre->Open();
        return true;
    }

public:
    SClientDataSet& movements() { return *DtmVexlora->QryVexlora; }
    TField& field(const char16_t* name) { return movements().FieldByName(name); }
    // Requests that reached the server through the window's connection so far.
    uint64_t requests() const { return FrmVexlora->DCOMCnction->RequestCount(); }

protected:
    ServerProcess server;
    DialogScope dialogs;
};
