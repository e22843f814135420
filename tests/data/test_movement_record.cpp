/*
 * Checks the movement record itself: its field list, the defaults and stamps it receives, the
 * rules that run when a process type or an employee is assigned, and the way changes reach the
 * server. Tests open the movements of company 1 and work through field() on an inserted or edited
 * record, often cancelling it at the end so that nothing is posted. The last test sends its
 * changes with ApplyUpdates and plays a second user over another connection.
 */
#include "data_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <cmath>

namespace {

using MovementRecord = DataModuleTest;

// The order counts: entry i is compared with field i, and the calculated fields follow from index
// 23.
const char16_t* const kStoredNames[] = {u"ACT_USUA", u"ACT_HORA", u"ACT_ESTA", u"COD_EMPR", u"FEC_PROC",
                                        u"TIP_APLI", u"COD_EMPL", u"COD_CONC", u"TIP_NOMI", u"TIP_CONC",
                                        u"COD_CUEN", u"COD_CCOS", u"COD_UNES", u"COD_NIVE", u"NIT_TERC",
                                        u"VAL_TRAN", u"NAT_TRAN", u"OBS_ERVA", u"TIP_REGI", u"COD_CARG",
                                        u"NOM_CARG", u"NIV_CARG", u"TIP_CCOS"};

// Opens the movements of company 1 (the demo has some) with the current one on a record.
void openMovements(SClientDataSet& ds)
{
    ds.Open();
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_GT(ds.RecordCount(), 0);
}

// Fills the required key fields that have no default; COD_EMPR already has its value in a new
// record. The record must be in insert or edit, and assigning the employee also runs the rule that
// looks up the contract.
void fillKey(DataModuleTest& t, double employee, double value)
{
    t.field(u"FEC_PROC").SetAsDateTime(EncodeDate(2026, 11, 30));
    t.field(u"COD_EMPL").SetAsFloat(employee);
    t.field(u"VAL_TRAN").SetAsFloat(value);
}

TEST_F(MovementRecord, TheLayoutHasEveryFieldWithItsFlags)
{
    auto& ds = movements();
    // The 35 fields are the 23 stored ones and the 12 calculated ones.
    ASSERT_EQ(ds.FieldCount(), 35);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(ds.Fields(i)->FieldName(), kStoredNames[i]);
        EXPECT_EQ(ds.Fields(i)->FieldKind(), fkData);
    }
    for (int i = 23; i < 35; ++i) EXPECT_EQ(ds.Fields(i)->FieldKind(), fkCalculated);
    for (const char16_t* key : {u"COD_EMPR", u"FEC_PROC", u"COD_EMPL", u"VAL_TRAN"}) {
        EXPECT_TRUE(field(key).Required) << UnicodeToUtf8(key);
        EXPECT_TRUE(field(key).ProviderFlags.Contains(pfInKey));
    }
    // The time stamp is written but takes no part in finding the row on the server, while the
    // remark does both. That is why a remark changed by someone else leads to a conflict.
    EXPECT_EQ(field(u"ACT_HORA").ProviderFlags, TProviderFlags{pfInUpdate});
    EXPECT_EQ(field(u"OBS_ERVA").ProviderFlags, (TProviderFlags{pfInUpdate, pfInWhere}));
    EXPECT_EQ(DtmVexlora->QryVexloraDtfNmbCCos->Size(), 90);
}

TEST_F(MovementRecord, ANewRecordHasItsDefaultsAndCountsAsUnchanged)
{
    openMovements(movements());
    TDateTime before = Now();
    movements().Insert();
    EXPECT_EQ(field(u"ACT_USUA").AsString(), u"DEMO");
    // The tolerance is in days: 1e-6 of a day is about 0.09 seconds.
    EXPECT_GE(field(u"ACT_HORA").AsDateTime().Val, before.Val - 1e-6);
    EXPECT_EQ(field(u"ACT_ESTA").AsString(), u"A");
    EXPECT_EQ(field(u"COD_EMPR").AsInteger(), 1);
    EXPECT_EQ(field(u"TIP_APLI").AsString(), u"N");
    EXPECT_EQ(field(u"TIP_NOMI").AsString(), u"N");
    EXPECT_EQ(field(u"NAT_TRAN").AsString(), u"D");
    EXPECT_EQ(field(u"TIP_REGI").AsString(), u"P");
    for (const char16_t* empty : {u"FEC_PROC", u"COD_EMPL", u"VAL_TRAN", u"COD_CONC", u"TIP_CONC",
                                  u"COD_CARG", u"OBS_ERVA", u"TIP_CCOS"})
        EXPECT_TRUE(field(empty).IsNull()) << UnicodeToUtf8(empty);
    // The defaults must not mark the record as modified, otherwise moving away would try to post
    // it without its key values.
    EXPECT_FALSE(movements().Modified());

    movements().Next();  // moving away discards the untouched record silently
    EXPECT_EQ(movements().State(), dsBrowse);
}

TEST_F(MovementRecord, PostingWithoutAKeyValueNamesItsLabel)
{
    openMovements(movements());
    struct {
        const char16_t* left;
        const char16_t* label;
    } cases[] = {
        {u"FEC_PROC", u"Fecha Proceso"}, {u"COD_EMPL", u"Identificación"}, {u"VAL_TRAN", u"Valor"}};
    for (auto& c : cases) {
        movements().Insert();
        fillKey(*this, 1001, 1.25);
        // The key is filled completely and one value is then removed, so the message can only be
        // about that field.
        field(c.left).Clear();
        try {
            movements().Post();
            ADD_FAILURE() << "posted without " << UnicodeToUtf8(c.left);
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.label), UnicodeString::npos) << UnicodeToUtf8(e.Message());
        }
        // A refused post leaves the record in insert, so it has to be cancelled before the next
        // case inserts its own.
        EXPECT_EQ(movements().State(), dsInsert);
        movements().Cancel();
    }
}

TEST_F(MovementRecord, EditingStampsTheRecordAtTheMomentEditingBegins)
{
    openMovements(movements());
    UnicodeString storedUser = field(u"ACT_USUA").AsString();
    TDateTime storedMoment = field(u"ACT_HORA").AsDateTime();

    // The user changes after the stored stamps were read, so a stamp written by Edit can be told
    // from the stored one.
    gStCodiUsua = u"OTRO";
    movements().Edit();
    EXPECT_TRUE(movements().Modified()) << "the stamps count as a change";
    movements().Cancel();
    EXPECT_EQ(field(u"ACT_USUA").AsString(), storedUser);
    EXPECT_EQ(field(u"ACT_HORA").AsDateTime(), storedMoment);

    movements().Edit();
    // Read right after Edit and compared again after the post, which proves that the stamp holds
    // the start of editing and not the moment of posting.
    TDateTime began = field(u"ACT_HORA").AsDateTime();
    movements().Next();  // moving away posts the stamps
    movements().Prior();
    EXPECT_EQ(field(u"ACT_ESTA").AsString(), u"M");
    EXPECT_EQ(field(u"ACT_USUA").AsString(), u"OTRO");
    EXPECT_EQ(field(u"ACT_HORA").AsDateTime(), began);
    EXPECT_EQ(movements().ChangeCount(), 1);
}

TEST_F(MovementRecord, AUserCodeKeepsItsFirstEightCharacters)
{
    openMovements(movements());
    // The code has 12 characters, of which "USUARIOL" are the first 8.
    gStCodiUsua = u"USUARIOLARGO";
    movements().Insert();
    EXPECT_EQ(field(u"ACT_USUA").AsString(), u"USUARIOL");
    movements().Cancel();
}

TEST_F(MovementRecord, EveryProcessTypeAssignmentEmptiesTheConcept)
{
    openMovements(movements());
    movements().Insert();
    // The second "S" assigns the value the field already has, and the concept must still be
    // emptied. The concept is filled again in each round so that there is something to empty.
    for (const char16_t* type : {u"S", u"S", u"N"}) {
        field(u"COD_CONC").SetAsInteger(101);
        field(u"TIP_CONC").SetAsString(u"EPS");
        field(u"TIP_APLI").SetAsString(type);
        EXPECT_TRUE(field(u"COD_CONC").IsNull()) << UnicodeToUtf8(type);
        EXPECT_TRUE(field(u"TIP_CONC").IsNull()) << UnicodeToUtf8(type);
        EXPECT_EQ(field(u"TIP_APLI").AsString(), type);
    }
    movements().Cancel();
}

struct PositionCase {
    double employee;
    const char16_t* cargo;
    const char16_t* nombre;
    const char16_t* nivel;
};

// The employees share one record, so the empty results for 1002 must overwrite the position that
// 1001 brought. The contract query has to be closed again once the rule is done.
TEST_F(MovementRecord, TheEmployeeBringsThePositionOfTheActiveContract)
{
    openMovements(movements());
    movements().Insert();
    const PositionCase cases[] = {
        {1001, u"GER01", u"Gerente General", u"01"},    // one active contract
        {1002, u"", u"", u""},                          // only inactive ones
        {1004, u"", u"", u""},                          // no contract
        {424242, u"", u"", u""},                        // no such employee
        {1003, u"AUX01", u"Auxiliar Contable", u"03"},  // several active: the latest
    };
    for (const auto& c : cases) {
        field(u"COD_EMPL").SetAsFloat(c.employee);
        EXPECT_EQ(field(u"COD_EMPL").AsFloat(), c.employee);
        EXPECT_EQ(field(u"COD_CARG").AsString(), c.cargo) << c.employee;
        EXPECT_EQ(field(u"NOM_CARG").AsString(), c.nombre) << c.employee;
        EXPECT_EQ(field(u"NIV_CARG").AsString(), c.nivel) << c.employee;
        EXPECT_FALSE(field(u"COD_CARG").IsNull()) << "the rule writes the empty text";
    }
    // Brings a position back first, so the empty text after Clear comes from the rule and not from
    // an earlier case.
    field(u"COD_EMPL").SetAsFloat(1001);
    field(u"COD_EMPL").Clear();  // the rule runs with 0
    EXPECT_EQ(field(u"COD_CARG").AsString(), u"");
    EXPECT_FALSE(DtmVexlora->QryNmContr->Active());
    movements().Cancel();
}

TEST_F(MovementRecord, AServerErrorInTheEmployeeRuleAbandonsTheAssignment)
{
    openMovements(movements());
    movements().Insert();
    // Gives the record known values before the server goes away; the failed assignment must leave
    // both the employee and the position at these.
    field(u"COD_EMPL").SetAsFloat(1001);
    server.Kill();
    EXPECT_THROW(field(u"COD_EMPL").SetAsFloat(1003), EConnectionError);
    EXPECT_EQ(field(u"COD_EMPL").AsFloat(), 1001);
    EXPECT_EQ(field(u"COD_CARG").AsString(), u"GER01");
    EXPECT_FALSE(DtmVexlora->QryNmContr->Active());
    // The row shown again after the cancel computes its names, which needs the server too.
    EXPECT_THROW(movements().Cancel(), EConnectionError);
    // The cancel itself has taken effect although it raised while computing the names.
    EXPECT_EQ(movements().State(), dsBrowse);
}

TEST_F(MovementRecord, ChangesTravelThroughApplyUpdatesAndConflictsKeepTheChange)
{
    openMovements(movements());
    movements().Insert();
    // The unusual amount serves as the mark by which the second user finds this row again.
    fillKey(*this, 1001, 7777.77);
    field(u"OBS_ERVA").SetAsString(u"ida y vuelta");
    movements().Post();
    EXPECT_EQ(movements().ApplyUpdates(0), 0);

    // Declared before the dataset that uses it, so it is destroyed after it.
    SDCOMConnection other(nullptr);
    connect(other);
    SClientDataSet theirs(nullptr);
    theirs.ProviderName = u"DtsPVexlora";
    theirs.SetRemoteServer(&other);
    theirs.SQL.Add(u"SELECT * FROM NM_MOVDE WHERE VAL_TRAN = 7777.77");
    theirs.Open();
    ASSERT_EQ(theirs.RecordCount(), 1);
    EXPECT_EQ(theirs.FieldByName(u"OBS_ERVA").AsString(), u"ida y vuelta");

    // The other user saves first. The movements dataset still holds "ida y vuelta" as the old
    // remark, which no longer matches the server when its own change is applied.
    theirs.Edit();
    theirs.FieldByName(u"OBS_ERVA").SetAsString(u"cambio de otro");
    theirs.Post();
    theirs.ApplyUpdates(0);

    movements().Edit();
    field(u"OBS_ERVA").SetAsString(u"cambio mío");
    movements().Post();
    EXPECT_THROW(movements().ApplyUpdates(0), EReconcileError);
    // The rejected change stays pending with its new text, so it is not lost.
    EXPECT_EQ(movements().ChangeCount(), 1);
    EXPECT_EQ(field(u"OBS_ERVA").AsString(), u"cambio mío");

    // Reopening fetches the current row before it is deleted, and the second reopening asks the
    // server whether it is really gone.
    theirs.Close();
    theirs.Open();
    theirs.Delete();
    theirs.ApplyUpdates(0);
    theirs.Close();
    theirs.Open();
    EXPECT_EQ(theirs.RecordCount(), 0);
}

}  // namespace
