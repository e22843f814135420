// The client dataset's change log, the delta it sends and what it keeps when the server
// refuses part of it; the suite's client dataset's command text.
#include "movement_fixture.h"
#include "rtl/exceptions.h"
#include "tramec/sclient_dataset.h"

#include <algorithm>

namespace {

// Every test starts with the dataset already open on four rows whose remarks are ALTO, ALBA, BAJO
// and an empty one, in that order. The helpers below finish their change with a Post, so each call
// ends in the change log rather than in an open edit.
class ChangeLogTest : public MovementFixture {
public:
    ChangeLogTest()
    {
        // The extra field is added while the dataset is still closed. It is calculated, so it must
        // not show up in the field counts of the deltas checked below.
        addCalculated(u"DtfNombre", 20);
        ds->Open();
    }

    // Appends a row with four fields and the remark filled in and leaves the others null. The
    // first appended row becomes record 5, after the four fetched ones. It stays current after the
    // Post, so a Delete called straight afterwards removes it.
    void insertRow(double employee, const char16_t* remark)
    {
        ds->Append();
        codEmpr->SetAsInteger(1);
        // Day 45100 is 23 June 2023, a hundred days after the 15/03/2023 of the fetched row named
        // in the reconcile test.
        fecProc->SetAsDateTime(TDateTime(45100));
        codEmpl->SetAsFloat(employee);
        valTran->SetAsFloat(1);
        obsErva->SetAsString(remark);
        ds->Post();
    }

    // Record numbers count from 1 and follow the rows as they now stand, inserted ones included.
    // The cursor stays on the edited record, and later steps rely on that.
    void editRow(int recNo, const char16_t* remark)
    {
        ds->SetRecNo(recNo);
        ds->Edit();
        obsErva->SetAsString(remark);
        ds->Post();
    }

    // Throws when the field is absent, so a missing field fails the test by name instead of
    // yielding an empty value. The result refers into the row given, so the row must outlive its
    // use.
    const TDeltaField& fieldOf(const TDeltaRow& row, const char16_t* name)
    {
        for (const TDeltaField& f : row.Fields)
            if (f.FieldName == name) return f;
        throw std::runtime_error("field not in delta");
    }

    // Reads the remarks through a second dataset with its own fetch, so it sees what the server
    // stores and none of the pending changes of ds. They come in the order the server returns
    // them.
    std::vector<UnicodeString> remarksOnServer()
    {
        TClientDataSet other(nullptr);
        other.ProviderName = kProvider;
        other.SetRemoteServer(&server);
        other.Open();
        std::vector<UnicodeString> seen;
        for (; !other.Eof(); other.Next()) seen.push_back(other.FieldByName(u"OBS_ERVA").AsString());
        return seen;
    }
};

// Makes one change of each kind. The delta follows the order of the changes, not of the rows:
// record 1 modified, then the new record 5, then record 3 deleted, which is the row with BAJO.
TEST_F(ChangeLogTest, TheDeltaHoldsEachChangedRowOnceWithOldAndNewValues)
{
    editRow(1, u"PRIMERO");
    insertRow(900, u"NUEVO");
    ds->SetRecNo(3);
    ds->Delete();
    EXPECT_EQ(ds->ChangeCount(), 3);
    TDelta delta = ds->Delta();
    ASSERT_EQ(delta.size(), 3u);

    EXPECT_EQ(delta[0].UpdateKind, ukModify);
    EXPECT_EQ(delta[0].Fields.size(), 7u) << "calculated fields are never sent";
    EXPECT_EQ(fieldOf(delta[0], u"OBS_ERVA").OldValue, Variant(u"ALTO"));
    EXPECT_EQ(fieldOf(delta[0], u"OBS_ERVA").NewValue, Variant(u"PRIMERO"));
    // An empty Variant means that side has nothing to say, here that the value did not change. The
    // old value still travels, because the server needs it to find the row.
    EXPECT_TRUE(fieldOf(delta[0], u"VAL_TRAN").NewValue.IsEmpty()) << "unchanged";
    EXPECT_EQ(fieldOf(delta[0], u"VAL_TRAN").OldValue, Variant(1500.0));
    EXPECT_TRUE(fieldOf(delta[0], u"VAL_TRAN").ProviderFlags.Contains(pfInKey));
    EXPECT_FALSE(fieldOf(delta[0], u"OBS_ERVA").ProviderFlags.Contains(pfInKey));

    EXPECT_EQ(delta[1].UpdateKind, ukInsert);
    EXPECT_EQ(fieldOf(delta[1], u"COD_EMPL").NewValue, Variant(900.0));
    // Null differs from empty: the new row does carry this field, without a value, since insertRow
    // never set it. Its old side is empty because there was no row before.
    EXPECT_TRUE(fieldOf(delta[1], u"COD_CONC").NewValue.IsNull());
    EXPECT_TRUE(fieldOf(delta[1], u"COD_EMPL").OldValue.IsEmpty());

    EXPECT_EQ(delta[2].UpdateKind, ukDelete);
    EXPECT_EQ(fieldOf(delta[2], u"OBS_ERVA").OldValue, Variant(u"BAJO"));
    EXPECT_TRUE(fieldOf(delta[2], u"OBS_ERVA").NewValue.IsEmpty());
}

// With pfInUpdate alone a field cannot help to find the row, so it travels just when there is
// something to write: in a modified row if it changed, in an inserted row regardless, in a deleted
// row not at all.
TEST_F(ChangeLogTest, FieldsThatNeitherFindTheRowNorChangeStayOutOfTheDelta)
{
    tipApli->ProviderFlags = {pfInUpdate};  // written, never used to find the row, like a stamp
    editRow(1, u"PRIMERO");
    ds->SetRecNo(2);
    ds->Edit();
    tipApli->SetAsString(u"P");
    ds->Post();
    ds->SetRecNo(3);
    ds->Delete();
    insertRow(900, u"NUEVO");
    TDelta delta = ds->Delta();
    ASSERT_EQ(delta.size(), 4u);
    // Searches by hand because fieldOf throws when the field is absent, and absence is one of the
    // expected answers here.
    auto has = [&](const TDeltaRow& row) {
        return std::any_of(row.Fields.begin(), row.Fields.end(),
                           [](const TDeltaField& f) { return f.FieldName == u"TIP_APLI"; });
    };
    EXPECT_FALSE(has(delta[0])) << "an unchanged stamp of a changed row";
    EXPECT_TRUE(has(delta[1])) << "a changed stamp";
    EXPECT_EQ(fieldOf(delta[1], u"TIP_APLI").NewValue, Variant(u"P"));
    EXPECT_FALSE(has(delta[2])) << "a deleted row";
    EXPECT_TRUE(has(delta[3])) << "a new row";
    // One fewer than the seven fields in the first test, as TIP_APLI drops out.
    EXPECT_EQ(delta[0].Fields.size(), 6u);
}

// A row has at most one entry, telling the way from its fetched state to its present one. ALTO to
// UNO to DOS becomes one modify from ALTO to DOS, and an insert that is edited stays an insert
// with the later value.
TEST_F(ChangeLogTest, RepeatedChangesOfARowMergeIntoOne)
{
    editRow(1, u"UNO");
    editRow(1, u"DOS");
    insertRow(900, u"NUEVO");
    editRow(5, u"NUEVO2");
    insertRow(901, u"EFIMERO");
    // Deletes the row just appended. Insert and delete cancel out, so employee 901 leaves no entry
    // and the server never hears of it.
    ds->Delete();
    editRow(2, u"BORRAR");
    // The edit gives way to the delete, whose old value is the fetched ALBA and not BORRAR, since
    // the server has never seen BORRAR.
    ds->Delete();
    TDelta delta = ds->Delta();
    ASSERT_EQ(delta.size(), 3u);
    EXPECT_EQ(delta[0].UpdateKind, ukModify);
    EXPECT_EQ(fieldOf(delta[0], u"OBS_ERVA").OldValue, Variant(u"ALTO"));
    EXPECT_EQ(fieldOf(delta[0], u"OBS_ERVA").NewValue, Variant(u"DOS"));
    EXPECT_EQ(delta[1].UpdateKind, ukInsert);
    EXPECT_EQ(fieldOf(delta[1], u"OBS_ERVA").NewValue, Variant(u"NUEVO2"));
    EXPECT_EQ(delta[2].UpdateKind, ukDelete);
    EXPECT_EQ(fieldOf(delta[2], u"OBS_ERVA").OldValue, Variant(u"ALBA"));
}

TEST_F(ChangeLogTest, AppliedChangesLeaveTheLogAndASecondClientSeesThem)
{
    editRow(1, u"PRIMERO");
    insertRow(900, u"NUEVO");
    ds->SetRecNo(2);
    ds->Delete();
    // The argument is the number of errors to tolerate and the result the number that occurred.
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_FALSE(ds->UpdatesPending());
    EXPECT_EQ(remarksOnServer(), (std::vector<UnicodeString>{u"PRIMERO", u"BAJO", u"", u"NUEVO"}));
    editRow(1, u"OTRA VEZ");  // the applied values are the new originals
    EXPECT_EQ(fieldOf(ds->Delta()[0], u"OBS_ERVA").OldValue, Variant(u"PRIMERO"));
}

// A freshly opened dataset stands on its first record, so the edit lands on row 0 of the server.
// Without the implicit Post the typed value would not be in the log and would be left out of the
// apply.
TEST_F(ChangeLogTest, ApplyPostsTheRecordBeingEditedFirst)
{
    ds->Edit();
    obsErva->SetAsString(u"SIN POST");
    ds->ApplyUpdates(0);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(remarksOnServer()[0], u"SIN POST");
}

TEST_F(ChangeLogTest, AReconcileErrorRaisesTheServersMessageAndKeepsTheChange)
{
    editRow(1, u"PRIMERO");
    editRow(2, u"SEGUNDO");
    // The key is the position in the delta, counted from 0, so this refuses the second change.
    // With -1 as the error limit the first change is still stored.
    server.refuse[1] = u"[COD_EMPR=1, FEC_PROC=2023-03-15 00:00:00] cambió";
    // Named by its key as the record shows it, not as the server stores it.
    const std::string message = messageOf<EReconcileError>([&] { ds->ApplyUpdates(-1); });
    EXPECT_NE(message.find("(Empresa: 1, Fecha Proceso: 15/03/2023, Identificación: 200, Valor: 2500) "
                           "fue modificado o borrado por otro usuario"),
              std::string::npos)
        << message;
    EXPECT_EQ(ds->ChangeCount(), 1);
    EXPECT_EQ(fieldOf(ds->Delta()[0], u"OBS_ERVA").NewValue, Variant(u"SEGUNDO"));
    // The cursor is left on the refused record, still showing the user's value, so it can be
    // corrected or sent again.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(obsErva->AsString(), u"SEGUNDO");
    EXPECT_EQ(remarksOnServer()[0], u"PRIMERO");
    // Sending again needs no new edit, because the refused change is still in the log.
    ds->ApplyUpdates(-1);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(remarksOnServer()[1], u"SEGUNDO");
}

// With a handler assigned, refusals no longer raise: each is passed to the handler with its kind
// of change, and ApplyUpdates returns how many there were. Entries 1 and 2 are the edit of
// employee 200 and the delete of employee 300.
TEST_F(ChangeLogTest, AReconcileHandlerHearsEachFailureAndTheApplyCountsThem)
{
    editRow(1, u"PRIMERO");
    editRow(2, u"SEGUNDO");
    ds->SetRecNo(3);
    ds->Delete();
    server.refuse[1] = u"cambió";
    server.refuse[2] = u"borrado";
    std::vector<std::pair<std::string, TUpdateKind>> heard;
    ds->OnReconcileError = [&](TClientDataSet& d, const EReconcileError& e, TUpdateKind kind) {
        EXPECT_EQ(&d, ds);
        heard.emplace_back(e.what(), kind);
    };
    EXPECT_EQ(ds->ApplyUpdates(-1), 2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].first.find("Identificación: 200"), std::string::npos) << heard[0].first;
    EXPECT_EQ(heard[0].second, ukModify);
    EXPECT_NE(heard[1].first.find("Identificación: 300"), std::string::npos) << heard[1].first;
    EXPECT_EQ(heard[1].second, ukDelete);
    EXPECT_EQ(ds->ChangeCount(), 2);
    EXPECT_EQ(remarksOnServer()[0], u"PRIMERO");

    server.failNext = u"Conexión perdida";  // a server that cannot answer is no reconcile error
    EXPECT_THROW(ds->ApplyUpdates(-1), EServerError);
    // The handler was not called again: the whole request failed, so there is no single record to
    // report. The two refused changes stay in the log and the next apply sends them.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ds->ApplyUpdates(-1), 0);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

// When the request itself fails, nothing is known to be stored, so the log must stay whole for the
// retry, inserted rows included.
TEST_F(ChangeLogTest, AFailedApplyKeepsEveryChange)
{
    editRow(1, u"PRIMERO");
    insertRow(900, u"NUEVO");
    server.failNext = u"Conexión perdida";
    EXPECT_THROW(ds->ApplyUpdates(0), EServerError);
    EXPECT_EQ(ds->ChangeCount(), 2);
    ds->ApplyUpdates(0);
    EXPECT_EQ(remarksOnServer().back(), u"NUEVO");
}

TEST_F(ChangeLogTest, CancelUpdatesRestoresTheRowsAsFetched)
{
    editRow(1, u"PRIMERO");
    insertRow(900, u"NUEVO");
    ds->SetRecNo(2);
    ds->Delete();
    // The first delete moved BAJO up to record 2, so the same number now removes a different row.
    // Cancelling has to bring both back in their old places and drop the appended one.
    ds->SetRecNo(2);
    ds->Delete();
    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    std::vector<UnicodeString> remarks;
    for (ds->First(); !ds->Eof(); ds->Next()) remarks.push_back(obsErva->AsString());
    EXPECT_EQ(remarks, (std::vector<UnicodeString>{u"ALTO", u"ALBA", u"BAJO", u""}));
}

// Merging makes the local values the new originals without telling the server. It still holds
// ALTO, while the next delta gives PRIMERO as the old value.
TEST_F(ChangeLogTest, MergedChangesAreNotSent)
{
    editRow(1, u"PRIMERO");
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(obsErva->AsString(), u"PRIMERO");
    ds->ApplyUpdates(0);
    EXPECT_TRUE(server.lastDelta.empty());
    editRow(1, u"DESPUES");
    EXPECT_EQ(fieldOf(ds->Delta()[0], u"OBS_ERVA").OldValue, Variant(u"PRIMERO"));
}

TEST_F(ChangeLogTest, ClosingDropsTheRowsAndTheLog)
{
    editRow(1, u"PRIMERO");
    // Closing with a pending change neither sends it nor raises an error. The field object
    // outlives the close and reads the newly fetched row afterwards.
    ds->Close();
    ds->Open();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(obsErva->AsString(), u"ALTO");
}

TEST_F(ChangeLogTest, RefreshFetchesAgainAtTheSamePositionButNotOverPendingChanges)
{
    ds->SetRecNo(2);
    // Changes the server behind the dataset's back: rows[1] is record 2 and column 5 is OBS_ERVA.
    server.tables[kProvider].rows[1][5] = Variant(u"CAMBIADO");
    ds->Refresh();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(obsErva->AsString(), u"CAMBIADO");
    editRow(1, u"PENDIENTE");
    EXPECT_THROW(ds->Refresh(), EDatabaseError);
    EXPECT_EQ(ds->ChangeCount(), 1);
}

// Uses the base fixture directly, where the dataset is still closed and the test can choose what
// Open finds.
TEST_F(MovementFixture, OpeningNeedsAServerAndReportsItsErrors)
{
    ds->SetRemoteServer(nullptr);
    EXPECT_THROW(ds->Open(), EDatabaseError);
    ds->SetRemoteServer(&server);
    server.failNext = u"Proveedor desconocido";
    EXPECT_EQ(messageOf<EServerError>([&] { ds->Open(); }), "Proveedor desconocido");
    EXPECT_FALSE(ds->Active());
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 4);
}

// Reopening on another text fetches before the old rows go: a fetch that fails leaves the
// dataset open on them, where it stood, with its text.
TEST_F(MovementFixture, ARequeryThatFailsKeepsTheRowsAndTheText)
{
    ds->SetCommandText(u"antes");
    ds->Open();
    // Moves off the first record so that a kept position (2) can be told from a fresh opening (1).
    ds->Next();
    server.failNext = u"Se perdió la conexión";
    EXPECT_EQ(messageOf<EServerError>([&] { ds->Requery(u"despues"); }), "Se perdió la conexión");
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->CommandText(), u"antes");
    ds->Requery(u"despues");
    EXPECT_EQ(server.lastCommandText, u"despues");
    EXPECT_EQ(ds->RecNo(), 1);
}

// Sending each change at once is the dataset's own: events assigned later do not undo it.
TEST(SClientDataSet, OnRowChangeSendsEachPostAndDeleteWhateverItsEventsAre)
{
    FakeAppServer server;
    server.tables[kProvider] = movementTable();
    SClientDataSet cds(nullptr);
    cds.ProviderName = kProvider;
    cds.SetRemoteServer(&server);
    cds.Open();
    cds.Edit();
    cds.FieldByName(u"OBS_ERVA").SetAsString(u"GUARDADO");
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 1);  // manual submit by default
    // Empties the log so that the counts below speak only of the changes made under the new
    // strategy.
    cds.CancelUpdates();

    cds.EditStrategy = SClientDataSet::esOnRowChange;
    std::string heard;
    // Assigned after the strategy on purpose: if sending hung on these events, the assignments
    // would replace it and the changes would stay pending.
    cds.AfterPost = [&](TDataSet&) { heard += "post,"; };
    cds.AfterDelete = [&](TDataSet&) { heard += "delete,"; };
    cds.Edit();
    cds.FieldByName(u"OBS_ERVA").SetAsString(u"GUARDADO");
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(server.tables[kProvider].rows[0][5], Variant(u"GUARDADO"));
    cds.Last();
    cds.Delete();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(server.tables[kProvider].rows.size(), 3u);
    EXPECT_EQ(heard, "post,delete,");

    // Each post sends a delta of one change, so the refused one is at position 0. The row is
    // already posted locally when the refusal arrives, hence the browse state with one change
    // pending.
    server.refuse[0] = u"cambió";  // a refused change stays pending and the post says so
    cds.First();
    cds.Edit();
    cds.FieldByName(u"OBS_ERVA").SetAsString(u"OTRO");
    EXPECT_THROW(cds.Post(), EReconcileError);
    EXPECT_EQ(cds.State(), dsBrowse);
    EXPECT_EQ(cds.ChangeCount(), 1);
}

// The command text has two sources, the SQL lines and a text set directly, and the one changed
// last wins. The line end after the last line counts too, as the server receives the text exactly
// so.
TEST(SClientDataSet, SendsTheLinesOfSqlEachEndedByCrLf)
{
    FakeAppServer server;
    server.tables[u"DtsPTemporal"] = {{{u"cod_empl", ftFloat, 0}}, {{1.0}, {2.0}}};
    SClientDataSet cds(nullptr);
    cds.ProviderName = u"DtsPTemporal";
    cds.SetRemoteServer(&server);
    cds.SQL.Add(u"select cod_empl");
    cds.SQL.Add(u"  from bi_emple");
    EXPECT_EQ(cds.CommandText(), u"select cod_empl\r\n  from bi_emple\r\n");
    cds.Open();
    EXPECT_EQ(server.lastCommandText, u"select cod_empl\r\n  from bi_emple\r\n");
    EXPECT_EQ(cds.RecordCount(), 2);
    cds.Close();

    cds.SetCommandText(u"select 1 WHERE 1=0");  // a text set directly goes as it is
    EXPECT_EQ(cds.CommandText(), u"select 1 WHERE 1=0");
    cds.SQL.Clear();
    cds.SQL.Add(u"select 2");  // until SQL changes again
    EXPECT_EQ(cds.CommandText(), u"select 2\r\n");
}

}  // namespace
