/*
 * Drives a TDBEdit with simulated keys and focus changes and checks where the value stands at each
 * step: in the box's text, in the field, or in the posted record. The field reaches the box when
 * the dataset opens, moves, cancels or changes state; the box reaches the field on losing the
 * focus or on Post, not per key. The tests create their controls first and open the dataset
 * afterwards, so the opening is what first fills the box.
 */
#include "data_controls_fixture.h"
#include "dbctrls/db_edit.h"
#include "rtl/exceptions.h"

#include <string>
#include <vector>

namespace {

class DBEditTest : public DataControlsTest {
protected:
    // The name comes from the field, as in DBEdtOBS_ERVA, so a second box on the same field would
    // repeat it within the form.
    TDBEdit* bound(const char16_t* field, TBounds b = {23, 15, 120, 22})
    {
        auto* e = make<TDBEdit>(UnicodeString(u"DBEdt") + field, b);
        e->SetDataSource(&source);
        e->SetDataField(field);
        return e;
    }
    // Another control to move the focus to.
    TEdit* elsewhere() { return make<TEdit>(u"otro", {300, 15, 60, 22}); }
    void type(TControl* c, const char* keys) { QTest::keyClicks(c->Widget(), keys); }
};

TEST_F(DBEditTest, BrowsingShowsTheDisplayTextEditingTheEditText)
{
    // The format belongs to the display text alone: 1500 reads 1,500.00 while browsing and plain
    // 1500 in edit state.
    valTran->DisplayFormat = u"#,##0.00";
    TDBEdit* edit = bound(u"VAL_TRAN");
    ds->Open();
    EXPECT_EQ(edit->Text(), u"1,500.00");
    ds->Edit();
    EXPECT_EQ(edit->Text(), u"1500");
    ds->Cancel();
    EXPECT_EQ(edit->Text(), u"1,500.00");
    ds->Next();
    EXPECT_EQ(edit->Text(), u"2,500.00");
    ds->Close();
    EXPECT_EQ(edit->Text(), u"");
}

TEST_F(DBEditTest, TypingEntersEditStateAndLeavingTheBoxWritesTheField)
{
    TDBEdit* edit = bound(u"OBS_ERVA");
    TEdit* other = elsewhere();
    ds->Open();
    edit->SetFocus();
    // Puts the caret after ALTO, so the S is appended whatever caret or selection the focus left.
    QTest::keyClick(edit->Widget(), Qt::Key_End);
    type(edit, "S");
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(edit->Text(), u"ALTOS");
    EXPECT_EQ(obsErva->AsString(), u"ALTO") << "the field is written on leaving, not per key";

    other->SetFocus();
    EXPECT_EQ(obsErva->AsString(), u"ALTOS");
    EXPECT_TRUE(ds->Modified());
    ds->Post();
    ds->First();
    EXPECT_EQ(obsErva->AsString(), u"ALTOS");
}

TEST_F(DBEditTest, PostingWritesTheTextOfTheBoxThatStillHasTheFocus)
{
    TDBEdit* edit = bound(u"OBS_ERVA");
    ds->Open();
    edit->SetFocus();
    // Turns ALTO into ALT, then ALTA; this counts on the caret being at the end with nothing
    // selected after SetFocus.
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    type(edit, "A");
    // The focus never leaves the box, so Post has to collect the pending text itself or ALTO would
    // be posted.
    ds->Post();
    EXPECT_EQ(obsErva->AsString(), u"ALTA");
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(DBEditTest, AChangeWithoutACharacterKeyAlsoEntersEditAndKeepsTheText)
{
    TDBEdit* edit = bound(u"OBS_ERVA");
    ds->Open();
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_Home);
    // Delete brings no character, so a box that entered edit state on typed characters alone would
    // miss it. Entering edit state also refreshes the box from the field, which must not bring
    // ALTO back over LTO.
    QTest::keyClick(edit->Widget(), Qt::Key_Delete);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(edit->Text(), u"LTO");
    ds->Post();
    EXPECT_EQ(obsErva->AsString(), u"LTO");
}

TEST_F(DBEditTest, AnEditBoundToACalculatedFieldCannotBeTypedInto)
{
    TDBEdit* edit = bound(u"DtfNmbEmple", {136, 55, 152, 22});
    ds->Open();
    EXPECT_EQ(edit->Text(), u"Empleado 100");
    edit->SetFocus();
    type(edit, "xy");
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    QTest::keyClick(edit->Widget(), Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), u"Empleado 100");
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->Edit();
    // A new code runs the fixture's OnCalcFields again, and the box picks up the recomputed name.
    codEmpl->SetAsFloat(300);
    EXPECT_EQ(edit->Text(), u"Empleado 300") << "it follows the field it cannot change";
}

TEST_F(DBEditTest, EscShowsTheFieldAgain)
{
    TDBEdit* edit = bound(u"OBS_ERVA");
    ds->Open();
    edit->SetFocus();
    type(edit, "ZZ");
    // Esc drops the pending ZZ, so the Post below finds nothing to write.
    QTest::keyClick(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), u"ALTO");
    ds->Post();
    EXPECT_EQ(obsErva->AsString(), u"ALTO");
}

TEST_F(DBEditTest, AFieldThatRefusesTheTextKeepsTheFocusInTheBoxAndShowsTheError)
{
    TDBEdit* edit = bound(u"VAL_TRAN");
    TEdit* other = elsewhere();
    ds->Open();
    edit->SetFocus();
    edit->SelectAll();
    type(edit, "abc");
    // Leaving tries to write abc into a numeric field. The focus comes back with the text kept for
    // correction, and the error is reported once, not again for the returning focus.
    other->SetFocus();
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), u"abc");
    EXPECT_EQ(valTran->AsFloat(), 1500.0);
    ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
}

TEST_F(DBEditTest, KeyPressAndChangeComeAsFromAnEditBox)
{
    TDBEdit* edit = bound(u"OBS_ERVA");
    std::vector<std::string> events;
    edit->OnKeyPress = [&](TComponent*, char16_t& key) {
        events.push_back("key " + std::string(1, char(key)) + " " + UnicodeToUtf8(edit->Text()));
    };
    edit->OnChange = [&](TComponent*) { events.push_back("change " + UnicodeToUtf8(edit->Text())); };
    ds->Open();
    ds->Next();
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_End);
    events.clear();
    type(edit, "S");
    // The key event still sees the old text; the change event sees the new one.
    EXPECT_EQ(events, (std::vector<std::string>{"key S ALBA", "change ALBAS"}));
    events.clear();
    ds->Cancel();
    ds->Next();
    // Changes made by the dataset raise OnChange too: Cancel restores ALBA, then Next shows the
    // third record's BAJO.
    EXPECT_EQ(events, (std::vector<std::string>{"change ALBA", "change BAJO"}));
}

}  // namespace
