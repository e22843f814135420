/*
 * Plays a user inside the lookup dialog and checks which row its search box, column list and value
 * box lead to. The fixture points a lookup button at a small table and hooks the modal dialog, so
 * AbrirLupa runs the test's play function while the dialog is open. A test must therefore assign
 * play before it opens the lookup. Checks on the dialog sit inside play, and those on the accepted
 * result follow AbrirLupa.
 */
#include "captura.h"
#include "window_fixture.h"

#include <QTest>

namespace {

// The row order matters: ALTO stands before ALBA and 120 before 12, so a search that stopped too
// early would land on the wrong row.
ServerProcess::Options WithWords()
{
    ServerProcess::Options options;
    options.SqlFixtures = {"CREATE TABLE ZZ_BUSCA (NOMBRE VARCHAR(10), NUMERO INTEGER)",
                           "INSERT INTO ZZ_BUSCA VALUES ('ALTO', 120), ('ALBA', 12), ('BAJO', 7)"};
    return options;
}

// A lookup over three rows with a text and an integer column; the test plays the user
// inside the dialog.
class LookupSearch : public WindowTest {
protected:
    LookupSearch() : WindowTest(WithWords()) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        button = new TZPField(&window());
        button->SetDataSet(&movements());
        button->SQL.Add(u"select nombre, numero from zz_busca");
        button->Variables.Add(u"nombre");
        button->Destino.Add(u"OBS_ERVA");
        // Reads play at call time, so a test may assign a new one between two openings. The cast
        // to a reference throws if the modal form is not a TCaptura.
        dialogs->OnModal = [this](TCustomForm& form) { play(dynamic_cast<TCaptura&>(form)); };
    }

    static UnicodeString current(const TCaptura& c)
    {
        return c.CdsTmp->FieldByName(u"nombre").AsString();
    }
    // Sends real key events that add to the text already there: "al" and then "b" search for
    // "alb". SetText, in contrast, changes the text without a key.
    static void type(const TCaptura& c, const char* keys)
    {
        QTest::keyClicks(c.edtBusqueda->Widget(), QString::fromUtf8(keys));
    }
    // The index is set before the click, so the click handler finds the new column already chosen.
    static void chooseColumn(TCaptura& c, int index)
    {
        c.CmbCampos->SetItemIndex(index);
        c.CmbCampos->Click();
    }

    TZPField* button = nullptr;
    std::function<void(TCaptura&)> play;
};

TEST_F(LookupSearch, TypingMovesToTheFirstRowThatBeginsWithTheText)
{
    play = [](TCaptura& c) {
        type(c, "al");
        EXPECT_EQ(current(c), u"ALTO");
        type(c, "b");
        EXPECT_EQ(current(c), u"ALBA");
        type(c, "x");
        EXPECT_EQ(current(c), u"ALBA") << "no match leaves the row";
        EXPECT_EQ(c.edtBusqueda->Text(), u"albx");
        c.edtBusqueda->SetText(u"");
        EXPECT_EQ(current(c), u"ALBA") << "an empty text leaves the row";

        // Filled beforehand to show that choosing a column empties both boxes yet keeps the row.
        c.edtValor->SetText(u"zz");
        chooseColumn(c, 0);
        EXPECT_TRUE(c.edtBusqueda->Text().empty());
        EXPECT_TRUE(c.edtValor->Text().empty());
        EXPECT_EQ(current(c), u"ALBA");

        QTest::keyClick(c.edtBusqueda->Widget(), Qt::Key_Return);
    };
    EXPECT_TRUE(AbrirLupa(*button)) << "Enter in the search box accepts";
    EXPECT_EQ(button->Valores.Text(), u"ALBA\r\n");
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(LookupSearch, ANumberMatchesWholeAndAKeyThatBreaksItIsUndone)
{
    play = [](TCaptura& c) {
        chooseColumn(c, 1);
        type(c, "12");
        EXPECT_EQ(current(c), u"ALBA") << "12, not 120";
        c.edtValor->SetText(u"7");
        // "12x" is no number, so the box returns to "12", the value box is emptied and the row
        // stays.
        type(c, "x");
        EXPECT_EQ(c.edtBusqueda->Text(), u"12");
        EXPECT_TRUE(c.edtValor->Text().empty());
        EXPECT_EQ(current(c), u"ALBA");
        // A change without a key goes back to the text kept at the last key.
        c.edtBusqueda->SetText(u"7");
        EXPECT_EQ(current(c), u"BAJO");
        c.edtBusqueda->SetText(u"7a");
        EXPECT_EQ(c.edtBusqueda->Text(), u"12");
    };
    AbrirLupa(*button);
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(LookupSearch, TheValueBoxHandsAWholeValueToTheSearch)
{
    play = [](TCaptura& c) {
        c.edtValor->SetText(u"bajo");
        c.SpeedButton1->Click();
        EXPECT_EQ(current(c), u"BAJO");
        EXPECT_EQ(c.edtValor->Text(), u"bajo");

        chooseColumn(c, 1);
        // No row holds exactly 1, so BAJO, found through the text column, stays current.
        type(c, "1");
        // A word is no value for the integer column: the search keeps its "1" and the value box is
        // emptied.
        c.edtValor->SetText(u"doce");
        c.SpeedButton1->Click();
        EXPECT_EQ(c.edtBusqueda->Text(), u"1");
        EXPECT_TRUE(c.edtValor->Text().empty());
        EXPECT_EQ(current(c), u"BAJO");
    };
    AbrirLupa(*button);
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

// Each opening puts the focus where the clerk types, also after a lookup accepted with the
// mouse, so Enter accepts the row found; on an empty result Enter accepts nothing.
TEST_F(LookupSearch, EachOpeningPutsTheFocusInTheSearchBoxAndEnterAccepts)
{
    // Accepting writes the chosen name into OBS_ERVA, so the record must be in edit state; Cancel
    // at the end drops the change.
    movements().Edit();
    play = [](TCaptura& c) { QTest::mouseClick(c.BitBtnAceptar->Widget(), Qt::LeftButton); };
    ASSERT_TRUE(AbrirLupa(*button));
    play = [](TCaptura& c) {
        EXPECT_EQ(c.Widget()->focusWidget(), c.edtBusqueda->Widget());
        type(c, "ba");
        QTest::keyClick(c.edtBusqueda->Widget(), Qt::Key_Return);
    };
    EXPECT_TRUE(AbrirLupa(*button));
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"BAJO");

    // Extends the fixture's select with a condition that none of the three rows meets.
    button->SQL.Add(u"where numero < 0");
    play = [](TCaptura& c) {
        EXPECT_EQ(c.Widget()->focusWidget(), c.edtBusqueda->Widget());
        QTest::keyClick(c.edtBusqueda->Widget(), Qt::Key_Return);
        EXPECT_EQ(c.ModalResult(), mrNone) << "nothing to accept";
    };
    EXPECT_FALSE(AbrirLupa(*button));
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"BAJO");
    movements().Cancel();
}

}  // namespace
