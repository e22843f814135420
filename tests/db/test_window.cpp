// The record buffer window: calculated fields are computed for the rows read into buffers,
// and again after each field change while a record is edited or inserted.
#include "db/data_source.h"
#include "movement_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <map>

namespace {

// Counts how often calculated fields are computed, to show which rows the dataset reads into its
// buffers. A GridLink asks for a number of visible rows; the Window fixture fills the server with
// 1000 rows and tallies each OnCalcFields call, in total and by row. A test acts on the dataset
// and then calls take() for the computations since the last call. Most expectations follow from
// the size of the view and how far the move shifts it.
class GridLink : public TDataLink {
public:
    explicit GridLink(int rows) { SetBufferCount(rows); }
};

class Window : public MovementFixture {
public:
    static constexpr int kRows = 1000;

    Window()
    {
        auto& rows = server.tables[kProvider].rows;
        rows.clear();
        // COD_EMPL equals the row number, which the handler uses as the key for counting and for
        // choosing the row that fails.
        for (int i = 1; i <= kRows; ++i)
            rows.push_back({int16_t(1), TDateTime(45000), double(i), u"N", int16_t(i % 100),
                            UnicodeString(u"OBS") + IntToStr(i), 10.0 * i});
        name = addCalculated(u"DtfNombre", 20);
        ds->OnCalcFields = [this](TDataSet& d) {
            EXPECT_EQ(d.State(), dsCalcFields);
            EXPECT_TRUE(name->IsNull()) << "calculated fields are cleared first";
            // Counted before the possible throw, so a failed computation is included.
            ++computed[codEmpl->AsInteger()];
            ++total;
            if (codEmpl->AsInteger() == failAt) throw EServerError(u"sin conexión");
            name->SetAsString(obsErva->AsString() + u"/" + codConc->AsString());
        };
        source.SetDataSet(ds);
    }

    // Resets the total but not the counts by row, which a test clears itself if it needs to.
    int take() { return std::exchange(total, 0); }

    TDataSource source{&owner};
    TStringField* name = nullptr;
    std::map<int, int> computed;
    int total = 0;
    // Rows are numbered from 1, so -1 makes none fail.
    int failAt = -1;
};

TEST_F(Window, AGridComputesOnlyTheRowsItShows)
{
    GridLink grid(20);
    grid.SetDataSource(&source);
    ds->Open();
    EXPECT_EQ(take(), 20);
    EXPECT_EQ(grid.RecordCount(), 20);
    // Goes from row 1 to row 20, the last slot of the view. One more Next shifts the view to rows
    // 2 to 21 and reads just row 21.
    for (int i = 0; i < 19; ++i) ds->Next();
    EXPECT_EQ(take(), 0) << "moving within the view reads nothing";
    EXPECT_EQ(grid.ActiveRecord(), 19);
    ds->Next();
    EXPECT_EQ(take(), 1);
    EXPECT_EQ(grid.ActiveRecord(), 19);
    // From row 21 back to row 1: the view shifts by one, to rows 1 to 20, and row 1 alone is read
    // again.
    ds->MoveBy(-20);
    EXPECT_EQ(take(), 1) << "only the row scrolled into view";
    EXPECT_EQ(grid.ActiveRecord(), 0);
    // Row 501 is so far away that no buffered row can be kept, and all 20 are read.
    ds->MoveBy(500);
    EXPECT_EQ(take(), 20);
    ds->Last();
    EXPECT_EQ(take(), 20);
    EXPECT_EQ(grid.ActiveRecord(), 19);
    for (const auto& [row, times] : computed) EXPECT_LE(times, 2) << row;
}

TEST_F(Window, AGridReadsTheRowsOfItsViewFromTheBuffers)
{
    GridLink grid(5);
    grid.SetDataSource(&source);
    ds->Open();
    ds->MoveBy(2);
    take();
    std::vector<UnicodeString> shown;
    int current = grid.ActiveRecord();
    for (int i = 0; i < grid.RecordCount(); ++i) {
        grid.SetActiveRecord(i);
        shown.push_back(name->AsString());
    }
    // Fields read the row that the link has made active, so the loop must put the former one back.
    // Otherwise they would go on reading row 5 instead of row 3.
    grid.SetActiveRecord(current);
    EXPECT_EQ(shown,
              (std::vector<UnicodeString>{u"OBS1/1", u"OBS2/2", u"OBS3/3", u"OBS4/4", u"OBS5/5"}));
    EXPECT_EQ(codEmpl->AsInteger(), 3);
    EXPECT_EQ(take(), 0);
}

TEST_F(Window, WritesGoToTheEditedRecordWhileALinkReadsAnotherRow)
{
    GridLink grid(5);
    grid.SetDataSource(&source);
    ds->Open();
    ds->MoveBy(2);
    ds->Edit();
    // Row 3 is being edited in slot 2 while the link reads slot 0. The write lands in row 3, and
    // reading shows it once slot 2 is active again.
    grid.SetActiveRecord(0);
    obsErva->SetAsString(u"EDITADO");
    EXPECT_EQ(obsErva->AsString(), u"OBS1") << "the row being read";
    grid.SetActiveRecord(2);
    EXPECT_EQ(obsErva->AsString(), u"EDITADO");
}

TEST_F(Window, LinksAddedOrWidenedReadTheRowsTheyBringIntoView)
{
    ds->Open();
    // Without a grid a single row is buffered. Ten slots then add 9 rows and fifteen add 5 more,
    // while those already read are kept.
    EXPECT_EQ(take(), 1);
    GridLink grid(10);
    grid.SetDataSource(&source);
    EXPECT_EQ(take(), 9);
    grid.SetBufferCount(15);
    EXPECT_EQ(take(), 5);
}

TEST_F(Window, AWalkFromFirstToLastComputesEveryRowOnce)
{
    ds->Open();
    // Drops the computation made by opening. First reads row 1 again, so the walk itself accounts
    // for one computation of each row.
    computed.clear();
    int rows = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(computed.size(), static_cast<size_t>(kRows));
    for (const auto& [row, times] : computed) ASSERT_EQ(times, 1) << row;
}

TEST_F(Window, EditingComputesAfterEachChangeOfADataField)
{
    ds->Open();
    ds->Edit();
    take();
    codConc->SetAsInteger(77);
    EXPECT_EQ(take(), 1);
    EXPECT_EQ(name->AsString(), u"OBS1/77");
    name->SetAsString(u"a mano");  // a calculated field changing is no reason to compute
    EXPECT_EQ(take(), 0);
    // Discards both the changed code and the text written by hand; the name is computed anew from
    // the stored values, OBS1 and 1.
    ds->Cancel();
    EXPECT_EQ(name->AsString(), u"OBS1/1");
    EXPECT_EQ(take(), 1) << "the cancelled record is read again";
}

TEST_F(Window, InsertingComputesAfterEachChangeOfADataField)
{
    ds->Open();
    take();
    ds->Insert();
    // Starting an insert computes nothing, so the name stays null until a data field is assigned.
    // The two assignments then cause one computation each.
    EXPECT_EQ(take(), 0);
    EXPECT_TRUE(name->IsNull());
    obsErva->SetAsString(u"NUEVO");
    codConc->SetAsInteger(3);
    EXPECT_EQ(take(), 2);
    EXPECT_EQ(name->AsString(), u"NUEVO/3");
}

TEST_F(Window, OnlyCalculatedFieldsMayBeWrittenWhileComputing)
{
    ds->OnCalcFields = [this](TDataSet&) {
        // The refusal is caught inside the handler, so the computation goes on and can still write
        // the calculated field.
        EXPECT_THROW(obsErva->SetAsString(u"x"), EDatabaseError);
        name->SetAsString(u"ok");
    };
    ds->Open();
    EXPECT_EQ(name->AsString(), u"ok");
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(Window, AFailedComputationReachesTheCallerAndTheMoveStands)
{
    ds->Open();
    failAt = 2;
    // The error comes from computing row 2, after the move to it. The dataset stays on row 2 in
    // browse state, and the next move works as usual.
    EXPECT_THROW(ds->Next(), EServerError);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->State(), dsBrowse);
    failAt = -1;
    ds->Next();
    EXPECT_EQ(name->AsString(), u"OBS3/3");
}

}  // namespace
