// A small movement table behind a fake server, and a client dataset over it with persistent
// fields created by an owner, as a data module creates them.
#pragma once

#include "db/client_dataset.h"
#include "db/fields.h"
#include "fake_app_server.h"

#include <gtest/gtest.h>
#include <string>

// Builds a four-row movement table in a fake server and a closed client dataset with seven
// persistent fields over it. The constructor stores the table under kProvider and points the
// dataset at the server before field() attaches the columns one by one, and a test then opens the
// dataset itself. Tests reach the server's table through the same key, to change it before opening
// or to see what an update wrote.
inline constexpr char16_t kProvider[] = u"DtsPMov";

inline FakeAppServer::Table movementTable()
{
    TProviderFlags key{pfInUpdate, pfInWhere, pfInKey};
    FakeAppServer::Table t;
    t.columns = {{u"COD_EMPR", ftSmallint, 0, key}, {u"FEC_PROC", ftDateTime, 0, key},
                 {u"COD_EMPL", ftFloat, 0, key},    {u"TIP_APLI", ftFixedChar, 1},
                 {u"COD_CONC", ftSmallint, 0},      {u"OBS_ERVA", ftFixedChar, 10},
                 {u"VAL_TRAN", ftFloat, 0, key}};
    TDateTime day(45000.0);
    // Employee 100 occurs in companies 1 and 2, so that finding a row takes both values. ALTO and
    // ALBA share the prefix AL, and rows 3 and 4 each hold one null.
    t.rows = {
        {int16_t(1), day, 100.0, u"N", int16_t(10), u"ALTO", 1500.0},
        {int16_t(1), day, 200.0, u"A", int16_t(20), u"ALBA", 2500.0},
        {int16_t(1), day, 300.0, u"N", Variant::Null(), u"BAJO", 3500.0},
        {int16_t(2), day, 100.0, u"S", int16_t(12), Variant::Null(), 120.0},
    };
    return t;
}

class MovementFixture : public ::testing::Test {
public:
    MovementFixture()
    {
        server.tables[kProvider] = movementTable();
        ds = new TClientDataSet(&owner);
        ds->SetName(u"QryMov");
        ds->ProviderName = kProvider;
        ds->SetRemoteServer(&server);
        codEmpr = field<TSmallintField>(u"COD_EMPR", u"Empresa");
        fecProc = field<TDateTimeField>(u"FEC_PROC", u"Fecha Proceso");
        codEmpl = field<TFloatField>(u"COD_EMPL", u"Identificación");
        tipApli = field<TStringField>(u"TIP_APLI", u"Tipo Proceso", 1);
        codConc = field<TSmallintField>(u"COD_CONC", u"Código");
        obsErva = field<TStringField>(u"OBS_ERVA", u"Observaciones", 10);
        valTran = field<TFloatField>(u"VAL_TRAN", u"Valor");
        // The same four columns carry the key flags in movementTable(), so the two lists have to
        // change together.
        for (TField* f : {static_cast<TField*>(codEmpr), static_cast<TField*>(fecProc),
                          static_cast<TField*>(codEmpl), static_cast<TField*>(valTran)}) {
            f->Required = true;
            f->ProviderFlags = {pfInUpdate, pfInWhere, pfInKey};
        }
    }

    // Fields take their index from the order of these calls: COD_EMPR is 0 and VAL_TRAN is 6. A
    // size of 0 leaves the size of the new field as its class sets it.
    template <class F>
    F* field(const char16_t* name, const char16_t* label, int size = 0)
    {
        F* f = new F(&owner);
        f->SetName(UnicodeString(u"QryMov") + name);
        f->SetFieldName(name);
        f->SetDisplayLabel(label);
        if (size) f->SetSize(size);
        f->SetDataSet(ds);
        return f;
    }

    TStringField* addCalculated(const char16_t* name, int size)
    {
        auto* f = field<TStringField>(name, name, size);
        f->SetFieldKind(fkCalculated);
        return f;
    }

    // Members are destroyed in reverse order, so the owner goes before the server that its dataset
    // points to.
    FakeAppServer server;
    TComponent owner{nullptr};
    TClientDataSet* ds = nullptr;
    TSmallintField* codEmpr = nullptr;
    TDateTimeField* fecProc = nullptr;
    TFloatField* codEmpl = nullptr;
    TStringField* tipApli = nullptr;
    TSmallintField* codConc = nullptr;
    TStringField* obsErva = nullptr;
    TFloatField* valTran = nullptr;
};

// The message of the exception of type E that `action` raises; fails when none is raised.
template <class E, class F>
std::string messageOf(F&& action)
{
    // An exception of another type is not caught here and goes on to the test.
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception of the expected type";
    return {};
}
