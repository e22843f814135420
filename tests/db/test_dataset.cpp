// The dataset's behaviour that callers rely on: events in order, Modified and CheckBrowseMode,
// required fields, Locate, field lookup, field lists and parameters, data links.
#include "db/data_source.h"
#include "movement_fixture.h"
#include "rtl/exceptions.h"

#include <string>

namespace {

// Drives a client dataset over the fake server and checks what callers can observe: the order of
// events, the state, the row count and the number of pending changes. The Events fixture writes
// each handler's name and each state change, marked with "=", into one log, which a test empties
// with take() after an action. The other tests use the plain movement fixture for searching, field
// lookup, parameters and the notices that data links and sources receive. Row numbers and texts in
// the expectations come from the four rows of movementTable(), so a change there reaches many
// tests.
const char* stateName(TDataSetState s)
{
    switch (s) {
    case dsInactive: return "=Inactive";
    case dsBrowse: return "=Browse";
    case dsEdit: return "=Edit";
    case dsInsert: return "=Insert";
    case dsCalcFields: return "=CalcFields";
    }
    return "?";
}

class Events : public MovementFixture {
public:
    Events()
    {
        source.SetDataSet(ds);
        source.OnStateChange = [this] { note(stateName(ds->State())); };
        struct Named {
            TDataSet::TDataSetNotifyEvent* event;
            const char* name;
        };
        // Pointers to the event members let one loop install all the logging handlers. Each
        // handler keeps its own copy of the name, because the loop variable is gone by the time an
        // event fires.
        for (Named n :
             {Named{&ds->BeforeOpen, "BeforeOpen"}, Named{&ds->AfterOpen, "AfterOpen"},
              Named{&ds->BeforeClose, "BeforeClose"}, Named{&ds->AfterClose, "AfterClose"},
              Named{&ds->BeforeInsert, "BeforeInsert"}, Named{&ds->AfterInsert, "AfterInsert"},
              Named{&ds->BeforeEdit, "BeforeEdit"}, Named{&ds->AfterEdit, "AfterEdit"},
              Named{&ds->BeforePost, "BeforePost"}, Named{&ds->AfterPost, "AfterPost"},
              Named{&ds->BeforeCancel, "BeforeCancel"}, Named{&ds->AfterCancel, "AfterCancel"},
              Named{&ds->BeforeDelete, "BeforeDelete"}, Named{&ds->AfterDelete, "AfterDelete"},
              Named{&ds->BeforeScroll, "BeforeScroll"}, Named{&ds->AfterScroll, "AfterScroll"}}) {
            std::string name = n.name;
            *n.event = [this, name](TDataSet&) { note(name); };
        }
        // Fills COD_EMPR, which is required, and TIP_APLI. fillRequired() sets just the other
        // three required fields and relies on this handler for the first.
        ds->OnNewRecord = [this](TDataSet&) {
            note("OnNewRecord");
            codEmpr->SetAsInteger(1);
            tipApli->SetAsString(u"N");
        };
    }

    void note(const std::string& what) { log += (log.empty() ? "" : ",") + what; }
    // Returns the log and leaves it empty, so that the next expectation sees only what happened
    // since.
    std::string take() { return std::exchange(log, std::string()); }

    void fillRequired()
    {
        fecProc->SetAsDateTime(TDateTime(45001));
        codEmpl->SetAsFloat(400);
        valTran->SetAsFloat(10);
    }

    TDataSource source{&owner};
    std::string log;
};

// The steps share one dataset and each starts where the one before it ended, so adding or moving a
// step changes what the later ones should log.
TEST_F(Events, ComeInTheClassLibrarysOrder)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* expected;
    } steps[] = {
        {"open", [&] { ds->Open(); }, "BeforeOpen,=Browse,AfterOpen,AfterScroll"},
        {"next", [&] { ds->Next(); }, "BeforeScroll,AfterScroll"},
        {"edit", [&] { ds->Edit(); }, "BeforeEdit,=Edit,AfterEdit"},
        {"post", [&] { ds->Post(); }, "BeforePost,=Browse,AfterPost"},
        {"edit and cancel",
         [&] {
             // Nothing is assigned between the two calls, but an explicit Cancel still fires its
             // own pair of events.
             ds->Edit();
             ds->Cancel();
         },
         "BeforeEdit,=Edit,AfterEdit,BeforeCancel,=Browse,AfterCancel"},
        {"insert", [&] { ds->Insert(); },
         "BeforeInsert,BeforeScroll,=Insert,OnNewRecord,AfterInsert,AfterScroll"},
        {"move away untouched", [&] { ds->Next(); },
         "BeforeCancel,=Browse,AfterCancel,BeforeScroll,AfterScroll"},
        {"append and post",
         [&] {
             ds->Append();
             fillRequired();
             ds->Post();
         },
         "BeforeInsert,BeforeScroll,=Insert,OnNewRecord,AfterInsert,AfterScroll,BeforePost,=Browse,AfterPost"},
        {"next at the end",
         [&] {
             // The record just appended is already the last, so neither call finds another row.
             // The first still ends with AfterScroll; the second starts at the end and stops after
             // BeforeScroll.
             ds->Next();
             ds->Next();
         },
         "BeforeScroll,AfterScroll,BeforeScroll"},
        {"delete", [&] { ds->Delete(); }, "BeforeDelete,BeforeScroll,AfterDelete,AfterScroll"},
        {"close", [&] { ds->Close(); }, "BeforeClose,=Inactive,AfterClose"},
    };
    for (const Step& s : steps) {
        // The log is taken after each step, so a wrong step is reported by its name and does not
        // spill into the next.
        s.act();
        EXPECT_EQ(take(), s.expected) << s.what;
    }
}

TEST_F(Events, NewRecordDefaultsDoNotCountAsAChange)
{
    ds->Open();
    ds->Insert();
    EXPECT_EQ(tipApli->AsString(), u"N");
    EXPECT_FALSE(ds->Modified());
    // With Modified false, this cancels the insert instead of posting it. The row count stays at 4
    // and the required fields, still empty, raise no error.
    ds->CheckBrowseMode();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST_F(Events, ATouchedInsertIsPostedOnMovingAwayAndMeetsTheRequiredCheck)
{
    ds->Open();
    ds->Insert();
    obsErva->SetAsString(u"solo esto");
    EXPECT_TRUE(ds->Modified());
    // COD_EMPR was filled by OnNewRecord, so FEC_PROC is the first required field found empty. The
    // failed post stops the move and keeps the record in insert state with its typed text, so that
    // it can be completed and moved away from again.
    std::string message = messageOf<EDatabaseError>([&] { ds->Next(); });
    EXPECT_EQ(message, "El campo 'Fecha Proceso' es obligatorio");
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(obsErva->AsString(), u"solo esto");
    fillRequired();
    ds->Next();
    // The second attempt posts: 4 rows become 5, with one pending change.
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->ChangeCount(), 1);
}

TEST_F(Events, AssignmentsOfAfterEditCountSoMovingAwayPosts)
{
    // Replaces the logging handler of AfterEdit. Unlike the defaults of OnNewRecord, a value
    // assigned here marks the record as modified, so Next posts it and Prior comes back to the
    // stored M.
    ds->AfterEdit = [&](TDataSet&) { obsErva->SetAsString(u"M"); };
    ds->Open();
    ds->Edit();
    EXPECT_TRUE(ds->Modified());
    ds->Next();
    EXPECT_EQ(ds->ChangeCount(), 1);
    ds->Prior();
    EXPECT_EQ(obsErva->AsString(), u"M");
}

TEST_F(Events, AnUnchangedEditIsCancelledByCheckBrowseMode)
{
    ds->Open();
    ds->Edit();
    ds->CheckBrowseMode();
    // The log still holds the events since opening, so a post at any point of the test would show
    // up in it.
    EXPECT_EQ(log.find("BeforePost"), std::string::npos);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST_F(Events, EachRequiredFieldIsNamedByItsLabelAndTheRecordStaysInserted)
{
    struct Case {
        TField* left;
        const char* message;
    } cases[] = {{fecProc, "El campo 'Fecha Proceso' es obligatorio"},
                 {codEmpl, "El campo 'Identificación' es obligatorio"},
                 {valTran, "El campo 'Valor' es obligatorio"},
                 {codEmpr, "El campo 'Empresa' es obligatorio"}};
    ds->Open();
    for (const Case& c : cases) {
        ds->Insert();
        // Fills everything and then clears one field, so that exactly one is missing and the
        // message can name no other. COD_EMPR has its value from OnNewRecord.
        fillRequired();
        c.left->Clear();
        EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->Post(); }), c.message);
        EXPECT_EQ(ds->State(), dsInsert);
        // The failed post leaves the dataset inserting; cancelling brings it back to browsing
        // before the next case inserts again.
        ds->Cancel();
    }
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(MovementFixture, InsertGoesBeforeTheCurrentRowAndAppendAfterTheLast)
{
    ds->Open();
    ds->Next();
    ds->Insert();
    // A record that is still being inserted has no row number yet. Posted before row 2, it becomes
    // row 2 and pushes ALBA to row 3.
    EXPECT_EQ(ds->RecNo(), 0);
    codEmpr->SetAsInteger(9);
    fecProc->SetAsDateTime(TDateTime(45009));
    codEmpl->SetAsFloat(9);
    valTran->SetAsFloat(9);
    obsErva->SetAsString(u"NUEVO");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Next();
    EXPECT_EQ(obsErva->AsString(), u"ALBA");
    // Append starts from the end, so cancelling it leaves the last row current and not the row it
    // was called from. That is row 5, the original fourth row, whose OBS_ERVA is null.
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_TRUE(obsErva->IsNull());
    // Deleting the last row has no following row to move to, so the one before it, BAJO, becomes
    // current as row 4.
    ds->Delete();
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(obsErva->AsString(), u"BAJO");
}

struct LocateCase {
    const char* name;
    const char16_t* keys;
    Variant values;
    TLocateOptions options;
    int recNo;  // 0: not found, the current row stays
};

// Makes GoogleTest print a failing case by its name instead of by the bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Locate : public MovementFixture, public ::testing::WithParamInterface<LocateCase> {};

// Locate over several fields takes its values as one array, in the order of the names, here with
// the bounds 0 and 1.
Variant pair(Variant a, Variant b)
{
    Variant v = VarArrayCreate(0, 1);
    v[0] = std::move(a);
    v[1] = std::move(b);
    return v;
}

TEST_P(Locate, ScansFromTheFirstRowAndMakesTheFirstMatchCurrent)
{
    const LocateCase& c = GetParam();
    ds->Open();
    // Starting on the last row shows that the search does not begin at the current one: ALBA is
    // found at row 2, behind it.
    ds->Last();
    bool found = ds->Locate(c.keys, c.values, c.options);
    // A failed search also leaves row 4 current, so the row number alone could not tell a miss
    // from a match on row 4.
    EXPECT_EQ(found, c.recNo != 0);
    EXPECT_EQ(ds->RecNo(), c.recNo ? c.recNo : 4);
}

// With a partial key, AL fits both ALTO and ALBA and the first row wins, while alb without letter
// case fits just ALBA. Partial matching does not reach numbers: 1 finds neither 10 nor 12. Null
// finds the stored null in row 3. Company 2 has no employee 300, so the last case misses although
// each value occurs somewhere in its own column.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locate,
    ::testing::Values(
        LocateCase{"Exact", u"OBS_ERVA", Variant(u"ALBA"), {}, 2},
        LocateCase{"ExactKeepsLetterCase", u"OBS_ERVA", Variant(u"alba"), {}, 0},
        LocateCase{"ExactIsWhole", u"OBS_ERVA", Variant(u"ALB"), {}, 0},
        LocateCase{"CaseInsensitive", u"obs_erva", Variant(u"alba"), {loCaseInsensitive}, 2},
        LocateCase{"PartialTakesTheFirst", u"OBS_ERVA", Variant(u"AL"), {loPartialKey}, 1},
        LocateCase{"PartialKeepsLetterCase", u"OBS_ERVA", Variant(u"al"), {loPartialKey}, 0},
        LocateCase{
            "PartialAndCase", u"OBS_ERVA", Variant(u"alb"), {loPartialKey, loCaseInsensitive}, 2},
        LocateCase{"NumbersAreNeverPartial", u"COD_CONC", Variant(u"1"), {loPartialKey}, 0},
        LocateCase{"NumberFromText", u"COD_CONC", Variant(u"12"), {}, 4},
        LocateCase{"Null", u"COD_CONC", Variant::Null(), {}, 3},
        LocateCase{"TwoFields", u"COD_EMPR;COD_EMPL", pair(int16_t(2), 100.0), {}, 4},
        LocateCase{"TwoFieldsAnyCase", u" cod_empr ; Cod_Empl", pair(1, Variant(u"300")), {}, 3},
        LocateCase{"TwoFieldsNoMatch", u"COD_EMPR;COD_EMPL", pair(2, 300), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementFixture, LocateWithAWrongNumberOfValuesOrAnUnknownFieldRaises)
{
    ds->Open();
    // Two field names with a single value: the counts must agree.
    EXPECT_THROW(ds->Locate(u"COD_EMPR;COD_EMPL", Variant(1), {}), EDatabaseError);
    EXPECT_THROW(ds->Locate(u"NADA", Variant(1), {}), EDatabaseError);
}

TEST_F(MovementFixture, FieldsAreFoundByNameWithoutLetterCase)
{
    EXPECT_EQ(&ds->FieldByName(u"obs_erva"), obsErva);
    EXPECT_EQ(ds->FindField(u"NADA"), nullptr);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName(u"NADA"); }),
              "Campo 'NADA' no encontrado en QryMov");
    EXPECT_EQ(ds->FieldCount(), 7);
    EXPECT_EQ(ds->Fields(6), valTran);
    EXPECT_EQ(valTran->Index(), 6);
}

TEST_F(MovementFixture, EveryPersistentFieldMustBeAmongTheResultsColumns)
{
    // A reference into the server's table, so renaming a column changes what the next opening
    // receives. Index 5 is OBS_ERVA.
    auto& columns = server.tables[kProvider].columns;
    columns[5].Name = u"OTRA";
    std::string message = messageOf<EDatabaseError>([&] { ds->Open(); });
    EXPECT_EQ(message, "Campo 'OBS_ERVA' no encontrado en QryMov");
    EXPECT_FALSE(ds->Active());
    columns[5].Name = u"obs_erva";  // letter case does not matter
    // The failed opening left the dataset closed but usable: it opens with the same fields once
    // the column has a matching name again.
    ds->Open();
    EXPECT_EQ(obsErva->AsString(), u"ALTO");
}

TEST_F(MovementFixture, PersistentFieldsMayBeFewerAndInAnotherOrderThanTheColumns)
{
    // Deleting a field object takes it out of the dataset, which leaves 5 of the 7. FEC_PROC is a
    // key column, so the update must still find its row with no field for that key.
    delete obsErva;
    delete fecProc;
    ds->Open();
    EXPECT_EQ(ds->FieldCount(), 5);
    ds->Last();
    ds->Edit();
    valTran->SetAsFloat(99);
    ds->Post();
    ds->ApplyUpdates(0);
    // Server rows keep the order of the columns whatever the fields are: 6 is VAL_TRAN and 5 is
    // OBS_ERVA.
    const auto& row = server.tables[kProvider].rows[3];
    EXPECT_EQ(row[6], Variant(99.0));
    EXPECT_TRUE(row[5].IsNull());  // the column no field shows keeps its value
}

TEST_F(MovementFixture, WithoutFieldsTheyAreMadeFromTheColumnsAtEachOpening)
{
    // A second dataset on the same server, without persistent fields, so that opening it has to
    // create them.
    auto* cds = new TClientDataSet(&owner);
    cds->ProviderName = kProvider;
    cds->SetRemoteServer(&server);
    cds->Open();
    ASSERT_EQ(cds->FieldCount(), 7);
    EXPECT_NE(dynamic_cast<TSmallintField*>(cds->Fields(0)), nullptr);
    EXPECT_NE(dynamic_cast<TDateTimeField*>(cds->Fields(1)), nullptr);
    EXPECT_NE(dynamic_cast<TFloatField*>(cds->Fields(2)), nullptr);
    auto* obs = dynamic_cast<TStringField*>(cds->Fields(5));
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(obs->Size(), 10);
    EXPECT_EQ(obs->FieldName(), u"OBS_ERVA");
    // The flags of the column are carried over to the field made from it.
    EXPECT_TRUE(cds->FieldByName(u"COD_EMPL").ProviderFlags.Contains(pfInKey));
    cds->Close();
    // Closing removes the fields that opening made, which lets the same dataset open another
    // provider with other columns.
    EXPECT_EQ(cds->FieldCount(), 0);

    // 70000 is beyond 16 bits and needs the integer field. The zero inside the blob shows that its
    // bytes are not cut at a zero as text might be.
    server.tables[u"Otra"] = {
        {{u"cod_enti", ftInteger, 0}, {u"nom_enti", ftString, 40}, {u"foto", ftBlob, 0}},
        {{int32_t(70000), u"Entidad", Variant(ByteBlock{1, 2, 0, 3})}}};
    cds->ProviderName = u"Otra";
    cds->Open();
    ASSERT_EQ(cds->FieldCount(), 3);
    EXPECT_NE(dynamic_cast<TIntegerField*>(cds->Fields(0)), nullptr);
    EXPECT_EQ(cds->Fields(0)->AsInteger(), 70000);
    EXPECT_EQ(dynamic_cast<TBlobField&>(*cds->Fields(2)).AsBytes(), (ByteBlock{1, 2, 0, 3}));
    EXPECT_EQ(cds->RecordCount(), 1);
}

TEST_F(MovementFixture, ParametersGoInOrderAndAreFoundByName)
{
    ds->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    ds->Params.CreateParam(ftFloat, u"codempl", ptInput);
    ds->Params.ParamByName(u"CODEMPL").SetValue(Variant(123.0));
    // Assigning through SetAsInteger also changes the type, from ftSmallint to ftInteger. SetValue
    // with a double leaves the other parameter as ftFloat.
    ds->Params[0].SetAsInteger(5);
    EXPECT_EQ(ds->Params[0].DataType, ftInteger);
    EXPECT_EQ(ds->Params[1].DataType, ftFloat);
    EXPECT_EQ(ds->Params.FindParam(u"nada"), nullptr);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->Params.ParamByName(u"nada"); }),
              "Parámetro 'nada' no encontrado");
    ds->Open();
    // The values reach the server in the order in which the parameters were created, not the order
    // in which they were assigned.
    EXPECT_EQ(server.lastParams, (std::vector<Variant>{Variant(5), Variant(123.0)}));
}

// A control that holds typed text until the dataset asks for it before posting.
class PendingTextLink : public TDataLink {
public:
    TField* field = nullptr;
    UnicodeString pending;
    std::vector<std::string> heard;

protected:
    void UpdateData() override
    {
        // The pending text is emptied before the assignment starts, so a further request writes
        // nothing. The field is used only when text is waiting; it must be set by then.
        if (!pending.empty()) field->SetAsString(std::exchange(pending, UnicodeString()));
    }
    // A null field stands for a change of the whole record.
    void RecordChanged(TField* f) override { heard.push_back(f ? "field" : "record"); }
    void DataSetScrolled(int distance) override
    {
        heard.push_back("scroll " + std::to_string(distance));
    }
    void EditingChanged() override { heard.push_back(Editing() ? "editing" : "browsing"); }
};

TEST_F(MovementFixture, DataLinksWriteTheirPendingTextBeforePostAndHearChanges)
{
    TDataSource source(&owner);
    std::vector<TField*> dataChanges;
    source.OnDataChange = [&](TField* f) { dataChanges.push_back(f); };
    source.SetDataSet(ds);
    PendingTextLink link;
    link.field = obsErva;
    link.SetDataSource(&source);
    ds->Open();
    EXPECT_TRUE(link.Active());
    ds->Edit();
    link.pending = u"tecleado";
    ds->Next();  // posts, after the link wrote its text (a link is not told of its own writing)
    EXPECT_EQ(ds->ChangeCount(), 1);
    ds->Prior();
    EXPECT_EQ(obsErva->AsString(), u"tecleado");
    EXPECT_EQ(link.heard, (std::vector<std::string>{"record", "editing", "record", "browsing", "record",
                                                    "scroll 1", "scroll -1"}));
    // The source's own handler does hear of the write that the link is spared, so the field must
    // be among its changes.
    EXPECT_NE(std::find(dataChanges.begin(), dataChanges.end(), obsErva), dataChanges.end());
    ds->Close();
    EXPECT_FALSE(link.Active());
}

TEST_F(MovementFixture, DisabledControlsHearOneChangeWhenEnabledAgain)
{
    TDataSource source(&owner);
    int changes = 0;
    source.OnDataChange = [&](TField*) { ++changes; };
    source.SetDataSet(ds);
    ds->Open();
    // Drops the notices of the opening, so that the counts below start from zero.
    changes = 0;
    ds->DisableControls();
    // Disabling nests: two calls need two calls of EnableControls. The walk and the first enabling
    // report nothing, and the second sends a single notice however many rows were passed.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {}
    ds->EnableControls();
    EXPECT_EQ(changes, 0);
    ds->EnableControls();
    EXPECT_EQ(changes, 1);
    // The walk ended at Eof, so this Next changes no row and sends no notice; Prior does move and
    // adds one.
    ds->Next();
    EXPECT_EQ(changes, 1) << "at the end already";
    ds->Prior();
    EXPECT_EQ(changes, 2);
}

}  // namespace
