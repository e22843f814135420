/*
 * Clicks the navigator's real buttons with Qt mouse events and checks the dataset behind them,
 * then asks the grid for the colours of cells made by hand. The navigator tests share a form that
 * is shown while the dataset is closed, so a test that needs records opens it first. From then on
 * the dataset's state decides which buttons are enabled, and a click goes back through the
 * navigator to the dataset. Message boxes are recorded and answered by the fixture's dialogs
 * object, so no test waits for a user.
 */
#include "rtl/exceptions.h"
#include "tramec/pruvia_dbgrid.h"
#include "tramec/znavegador.h"
#include "tramec_fixture.h"
#include "vcl/forms.h"
#include "vcl/layout.h"

#include <QTest>

#include <memory>

namespace {

class NavigatorTest : public SourceFixture {
protected:
    NavigatorTest() : form(std::make_unique<TForm>(nullptr))
    {
        form->SetBounds(0, 0, 400, 100);
        // The form is passed as both owner and parent, so nav is a plain pointer that is not
        // deleted here.
        nav = MakeControl<TZNavegador>(form.get(), form.get(), u"ZNvgdrFrm", {10, 10, 300, 28});
        nav->SetDataSource(&source);
        form->Show();
    }

    // One digit per button, in button order: first, prior, next, last, insert, delete, edit,
    // post, cancel, refresh.
    std::string enabled() const
    {
        std::string out;
        for (int i = 0; i < kNavigateBtnCount; ++i)
            out += nav->ButtonEnabled(TNavigateBtn(i)) ? '1' : '0';
        return out;
    }

    // Goes through the widget rather than a method of the navigator, so a disabled button ignores
    // it just as it would for a user.
    void click(TNavigateBtn button)
    {
        QTest::mouseClick(nav->Button(button)->Widget(), Qt::LeftButton);
    }

    std::unique_ptr<TForm> form;
    TZNavegador* nav = nullptr;
};

TEST_F(NavigatorTest, ButtonsFollowTheDatasetState)
{
    EXPECT_EQ(enabled(), "0000000000") << "closed";
    ds->Open();
    // Read by position: first and prior off, next to edit on, post and cancel off, refresh on.
    EXPECT_EQ(enabled(), "0011111001") << "on the first record";
    ds->Next();
    EXPECT_EQ(enabled(), "1111111001") << "in the middle";
    ds->Last();
    EXPECT_EQ(enabled(), "1100111001") << "on the last record";
    ds->Edit();
    // Editing swaps the last group: edit goes off while post and cancel come on. The move buttons
    // still follow the position, here the last record.
    EXPECT_EQ(enabled(), "1100110111") << "editing";
    ds->Cancel();
    nav->SetEnabled(false);
    EXPECT_EQ(enabled(), "0000000000") << "navigator disabled";
    nav->SetEnabled(true);
    EXPECT_EQ(enabled(), "1100111001");

    server.tables[kProvider].rows.clear();
    // The rows are already in the client, so emptying the server's table shows only after a new
    // fetch.
    ds->Close();
    ds->Open();
    EXPECT_EQ(enabled(), "0000101001") << "open without records: editing one inserts it";
}

TEST_F(NavigatorTest, ClicksMoveInsertPostCancelAndDelete)
{
    ds->Open();
    click(nbPrior);
    EXPECT_EQ(ds->RecNo(), 1) << "a disabled button does nothing";
    click(nbNext);
    EXPECT_EQ(ds->RecNo(), 2);
    click(nbLast);
    EXPECT_EQ(ds->RecNo(), 4);
    click(nbFirst);
    EXPECT_EQ(ds->RecNo(), 1);

    click(nbInsert);
    ASSERT_EQ(ds->State(), dsInsert);
    click(nbCancel);
    EXPECT_EQ(ds->State(), dsBrowse);
    // Cancelling an insert takes the unfinished row away again, so the count is back at the four
    // fetched rows.
    EXPECT_EQ(ds->RecordCount(), 4);

    click(nbInsert);
    codEmpr->SetAsInteger(1);
    fecProc->SetAsDateTime(TDateTime(45001.0));
    codEmpl->SetAsFloat(400);
    valTran->SetAsFloat(10);
    click(nbPost);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 5);

    click(nbEdit);
    EXPECT_EQ(ds->State(), dsEdit);
    click(nbCancel);

    // Deletes without a question because ConfirmDelete has not been switched on.
    click(nbDelete);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_TRUE(dialogs->Messages.empty()) << "the master form asks, not the navigator";
}

// There are two ways to stop a delete: the user's answer to the question, and an exception raised
// in BeforeAction.
TEST_F(NavigatorTest, ConfirmationAndBeforeActionCanStopADelete)
{
    ds->Open();
    nav->ConfirmDelete = true;
    dialogs->Answer = mrCancel;
    click(nbDelete);
    EXPECT_EQ(ds->RecordCount(), 4);
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"¿Borrar el registro?");

    nav->ConfirmDelete = false;
    std::vector<TNavigateBtn> heard;
    nav->BeforeAction = [](TComponent*, TNavigateBtn b) {
        // Abort raises the silent exception, which ends the click before the dataset is touched
        // and before OnNavClick. That is why only nbNext is heard, and why the message count stays
        // at the one from the first half.
        if (b == nbDelete) Abort();
    };
    nav->OnNavClick = [&](TComponent*, TNavigateBtn b) { heard.push_back(b); };
    click(nbDelete);
    click(nbNext);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(heard, std::vector<TNavigateBtn>{nbNext});
    EXPECT_EQ(dialogs->Messages.size(), 1u) << "an abort is silent";
}

TEST_F(NavigatorTest, RefreshFetchesTheRowsAgainKeepingThePlace)
{
    ds->Open();
    ds->Next();
    // Record 2 on the server, column 5 being OBS_ERVA. The call count then shows that the new
    // value came with exactly one fetch.
    server.tables[kProvider].rows[1][5] = UnicodeString(u"CAMBIADO");
    const int calls = server.getCalls;
    click(nbRefresh);
    EXPECT_EQ(server.getCalls, calls + 1);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(obsErva->AsString(), u"CAMBIADO");
}

TEST_F(NavigatorTest, HintsAreSpanishUnlessTheFormGivesItsOwn)
{
    const char16_t* defaults[] = {u"Primero", u"Anterior", u"Siguiente", u"Último",   u"Insertar",
                                  u"Borrar",  u"Editar",   u"Guardar",   u"Cancelar", u"Refrescar"};
    nav->SetHints(TStringList());
    for (int i = 0; i < kNavigateBtnCount; ++i)
        EXPECT_EQ(nav->Button(TNavigateBtn(i))->Hint(), defaults[i]);
    // Two lines for ten buttons: the lines go to the buttons in order, and buttons past the end of
    // the list keep their default.
    TStringList own;
    own.Add(u"Inicio");
    own.Add(u"");
    nav->SetHints(own);
    EXPECT_EQ(nav->Button(nbFirst)->Hint(), u"Inicio");
    EXPECT_EQ(nav->Button(nbPrior)->Hint(), u"Anterior") << "an empty line keeps the default";
    EXPECT_EQ(nav->Button(nbRefresh)->Hint(), u"Refrescar");
}

TEST_F(NavigatorTest, OnlyTheVisibleButtonsShareTheWidth)
{
    nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    nav->SetWidth(268);
    // Walks the visible buttons from the left: each must begin where the one before ended, and
    // together they must fill the 268 pixels without a gap.
    int left = 0;
    for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast}) {
        EXPECT_TRUE(nav->Button(b)->Visible());
        EXPECT_EQ(nav->Button(b)->Left(), left);
        left += nav->Button(b)->Width();
    }
    EXPECT_EQ(left, 268);
    EXPECT_FALSE(nav->Button(nbInsert)->Visible());
}

// The grid's colour hook, open to the test.
class ProbeGrid : public TPruviaDBgrid {
public:
    using TPruviaDBgrid::TPruviaDBgrid;
    std::pair<TColor, TColor> colors(const TGridCell& cell) const
    {
        TColor background = 0, text = 0;
        GetCellColors(cell, background, text);
        return {background, text};
    }
};

TEST(PruviaGrid, RowsAlternateByRecordAndTheFocusedCellTakesTheFocusColour)
{
    TComponent owner(nullptr);
    auto* grid = new ProbeGrid(&owner);
    grid->SetColorFilaA(clWhite);
    grid->SetColorFilaB(clInfoBk);
    grid->SetColorFoco(clNavy);
    struct Case {
        TGridCell cell;
        TColor background;
        const char* why;
    };
    // Odd record numbers take colour A and even ones colour B, whatever row they are drawn in. A
    // record not yet posted has number 0 and falls back on its row counted from 0, so row 2 gets
    // the colour record 3 would have.
    const Case cases[] = {
        {{.Row = 0, .RecNo = 1}, clWhite, "first record"},
        {{.Row = 1, .RecNo = 2}, clInfoBk, "second record"},
        {{.Row = 0, .RecNo = 2}, clInfoBk, "scrolled: the colour stays with the record"},
        {{.Row = 2, .RecNo = 0}, clWhite, "a new record takes its row's place"},
        {{.Row = 0, .RecNo = 1, .Current = true, .Selected = true, .Focused = true},
         clNavy,
         "focused cell"},
        {{.Row = 0, .RecNo = 1, .Current = true, .Selected = true}, clWhite, "no focus, no highlight"},
    };
    for (const Case& c : cases) EXPECT_EQ(grid->colors(c.cell).first, c.background) << c.why;
    // Index 4 is the focused case in the table above, so keep its place when adding cases.
    EXPECT_EQ(grid->colors(cases[4].cell).second, clHighlightText);

    grid->SetOptions({dgTitles, dgRowSelect, dgAlwaysShowSelection});
    // Record 2 would otherwise be clInfoBk. With dgRowSelect any column of the current row counts
    // as selected, and dgAlwaysShowSelection drops the need for focus.
    EXPECT_EQ(grid->colors({.Row = 1, .Column = 3, .RecNo = 2, .Current = true}).first, clNavy)
        << "a selected row, shown without focus";
}

}  // namespace
