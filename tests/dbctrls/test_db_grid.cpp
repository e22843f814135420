/*
 * Checks that a TDBGrid reads just the rows in view, keeps its selection and the dataset's current
 * record in step both ways, and takes titles, widths, editability and colours from its columns,
 * fields and overrides. Cost is measured with the fixture's counter: one computation of the
 * calculated name stands for one row read, and take() returns the count and resets it, so a check
 * covers the steps since the previous take(). Cells are read from the Qt view's model, whose rows
 * are positions in the visible window, not record numbers.
 */
#include "data_controls_fixture.h"
#include "dbctrls/db_grid.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {

class DBGridTest : public DataControlsTest {
protected:
    // Replaces the server's rows, so call it before the dataset opens. Row i carries the employee
    // code i, which makes the calculated name \"Empleado i\" tell which record a cell shows.
    void manyRows(int count)
    {
        auto& rows = server.tables[kProvider].rows;
        rows.clear();
        for (int i = 1; i <= count; ++i)
            rows.push_back({int16_t(1), TDateTime(45000), double(i), u"N", int16_t(i % 100),
                            UnicodeString(u"OBS") + IntToStr(i), 10.0 * i});
    }
    // The column order fixes the indexes used in the tests: 0 the code, 1 the calculated name, 2
    // the note. The code column gets no width, so it falls back to the default one.
    TDBGrid* grid(TBounds b = {13, 50, 546, 327})
    {
        auto* g = make<TDBGrid>(u"DBGFrm", b);
        g->Columns().Add(u"COD_EMPL");
        g->Columns().Add(u"DtfNmbEmple", 64);
        g->Columns().Add(u"OBS_ERVA", 80);
        g->SetDataSource(&source);
        return g;
    }
    // The row counts from the top of the view: with one row scrolled off, row 0 is record 2.
    QString cell(TDBGrid* g, int row, int column)
    {
        return g->View()->model()->index(row, column).data().toString();
    }
    int take() { return std::exchange(computed, 0); }
};

TEST_F(DBGridTest, OverTenThousandRowsOnlyTheRowsInViewAreComputed)
{
    manyRows(10000);
    TDBGrid* g = grid();
    int rows = g->VisibleRowCount();
    ASSERT_GT(rows, 5);
    EXPECT_LT(rows, 20);
    ds->Open();
    EXPECT_EQ(take(), rows);
    EXPECT_EQ(g->View()->model()->rowCount(), rows);
    EXPECT_EQ(cell(g, rows - 1, 1), "Empleado " + QString::number(rows));

    // With 12 rows in view, 11 presses go from record 1 to record 12, the last visible one, so the
    // next press has to scroll.
    for (int i = 1; i < rows; ++i) QTest::keyClick(g->View(), Qt::Key_Down);
    EXPECT_EQ(take(), 0) << "moving inside the view computes nothing";
    QTest::keyClick(g->View(), Qt::Key_Down);
    EXPECT_EQ(take(), 1) << "one row scrolled into view";
    EXPECT_EQ(cell(g, rows - 1, 1), "Empleado " + QString::number(rows + 1));

    QTest::keyClick(g->View(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(take(), rows);
    EXPECT_EQ(ds->RecNo(), 10000);
    // The bar counts records from zero, so 10000 records span 0 to 9999 and its value follows the
    // current record, not the top row.
    EXPECT_EQ(g->ScrollBar()->value(), 9999);
    EXPECT_EQ(g->ScrollBar()->maximum(), 9999);
}

TEST_F(DBGridTest, AGridThatGrowsReadsTheRowsThatComeIntoView)
{
    manyRows(100);
    TDBGrid* g = grid({0, 0, 546, 120});
    ds->Open();
    int before = g->VisibleRowCount();
    // Drops the computations of the opening, so the count below is that of the growth alone.
    take();
    g->SetBounds(0, 0, 546, 240);
    int after = g->VisibleRowCount();
    ASSERT_GT(after, before);
    // Rows already in view are kept; with 4 rows before and 10 after, 6 are computed.
    EXPECT_EQ(take(), after - before);
    EXPECT_EQ(g->View()->model()->rowCount(), after);
}

TEST_F(DBGridTest, TheSelectionFollowsTheCurrentRecordAndAClickOnARowMovesIt)
{
    TDBGrid* g = grid();
    g->SetReadOnly(true);
    int dbl = 0;
    g->OnDblClick = [&](TComponent*) { ++dbl; };
    ds->Open();
    ds->Next();
    EXPECT_EQ(g->View()->currentIndex().row(), 1);

    QTableView* view = g->View();
    // Row 2, column 2 is the third record's OBS_ERVA cell, hence the RecNo and SelectedField
    // expected below. The point is in viewport coordinates, so the clicks go to the viewport.
    QPoint third = view->visualRect(view->model()->index(2, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(g->SelectedField(), obsErva);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(ds->State(), dsBrowse) << "a double-click on a read-only grid edits nothing";
}

// A dataset whose count fails once when told to.
class CountFailsOnce : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // Mutable because RecordCount is const and still has to clear it.
    mutable bool fail = false;
    int RecordCount() const override
    {
        // The flag is cleared before the throw, so a single call fails, and a flag still set
        // afterwards means that nobody asked for the count.
        if (std::exchange(fail, false)) throw EDatabaseError(u"Sin cuenta");
        return TClientDataSet::RecordCount();
    }
};

// The grid tells its own moves from the user's by a flag; one that fails midway must not
// leave it set, or the grid would stop following the clerk's clicks.
TEST_F(DBGridTest, AMoveThatFailsMidwayStillLetsAClickMoveTheRecord)
{
    CountFailsOnce rows(nullptr);
    rows.ProviderName = kProvider;
    rows.SetRemoteServer(&server);
    source.SetDataSet(&rows);
    TDBGrid* g = make<TDBGrid>(u"DBGFrm", {13, 50, 546, 327});
    g->SetDataSource(&source);
    rows.Open();
    // Set after Open, so the failure falls inside the grid's handling of the move and not in the
    // opening.
    rows.fail = true;
    try {
        rows.Next();
    } catch (const EDatabaseError&) {}
    EXPECT_FALSE(rows.fail) << "the grid did not ask for the count";

    QTableView* view = g->View();
    // Row 2 is the third record. A grid still taking selection changes for its own would leave the
    // dataset where it was.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 1)).center());
    EXPECT_EQ(rows.RecNo(), 3);
    // The fixture's source outlives this local dataset, so it must let go of it before rows is
    // destroyed.
    source.SetDataSet(nullptr);
}

TEST_F(DBGridTest, ColumnsTakeTheirTitleAndWidthOrTheFieldsLabelAndDefaultWidth)
{
    TDBGrid* g = grid();
    g->Columns()[2].SetTitleCaption(u"Notas");
    ds->Open();
    QHeaderView* titles = g->View()->horizontalHeader();
    auto title = [&](int c) { return titles->model()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(title(0), QString("Identificación"));
    EXPECT_EQ(title(1), QString("DtfNmbEmple"));
    EXPECT_EQ(title(2), QString("Notas"));
    EXPECT_EQ(g->View()->columnWidth(1), 64);
    EXPECT_EQ(g->View()->columnWidth(2), 80);
    // Column 0 was added without a width, so it takes the one worked out from the field and its
    // title.
    EXPECT_EQ(g->View()->columnWidth(0), g->DefaultColumnWidth(*codEmpl, u"Identificación"));
    EXPECT_GT(g->DefaultColumnWidth(*obsErva, u""), g->DefaultColumnWidth(*tipApli, u""))
        << "ten characters take more room than one";

    g->Columns().Clear();
    EXPECT_EQ(g->View()->model()->columnCount(), ds->FieldCount()) << "no columns: every field";
}

TEST_F(DBGridTest, AnEditableGridWritesTheCellIntoTheFieldAReadOnlyOneRefuses)
{
    TDBGrid* g = grid();
    ds->Open();
    QAbstractItemModel* model = g->View()->model();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable) << "calculated";
    ASSERT_TRUE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);
    // Writing to row 1 first moves the dataset to record 2 and enters edit state; without the move
    // the text would land in the current first record.
    EXPECT_TRUE(model->setData(model->index(1, 2), "NUEVO"));
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(obsErva->AsString(), u"NUEVO");
    EXPECT_EQ(cell(g, 1, 2), "NUEVO");

    ds->Cancel();
    g->SetReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);
    // Clearing ReadOnly is not enough to edit: the options must hold dgEditing as well.
    g->SetOptions({dgTitles, dgIndicator});
    g->SetReadOnly(false);
    EXPECT_FALSE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable) << "no dgEditing";
}

// Alternating row colours by record, as a derived grid draws them.
class StripedGrid : public TDBGrid {
public:
    using TDBGrid::TDBGrid;

protected:
    // Uses the record number rather than the row in view, so a stripe stays with its record when
    // the grid scrolls. The current record comes before the stripes.
    void GetCellColors(const TGridCell& cell, TColor& background, TColor& text) const override
    {
        // The base sets both colours first; the text colour is left as it chose it.
        TDBGrid::GetCellColors(cell, background, text);
        background = cell.Current ? clHighlight : cell.RecNo % 2 ? clWhite : clInfoBk;
    }
};

TEST_F(DBGridTest, ADerivedGridChoosesTheColoursOfItsCells)
{
    auto* g = make<StripedGrid>(u"DBGrid1", {13, 50, 546, 327});
    g->SetDataSource(&source);
    ds->Open();
    ds->Next();
    auto colour = [&](int row) {
        QVariant brush = g->View()->model()->index(row, 0).data(Qt::BackgroundRole);
        // QRgb carries alpha in its top byte, which is masked off before comparing.
        return brush.value<QBrush>().color().rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(colour(0), ColorToRGB(clWhite));
    EXPECT_EQ(colour(1), ColorToRGB(clHighlight));
    // The rows are records 1 to 4 with 2 current: odd ones are white, 4 takes clInfoBk, and 2
    // would too if it were not highlighted.
    EXPECT_EQ(colour(2), ColorToRGB(clWhite));
    EXPECT_EQ(colour(3), ColorToRGB(clInfoBk));
}

}  // namespace
