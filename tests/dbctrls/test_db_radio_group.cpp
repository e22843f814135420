/*
 * Checks a TDBRadioGroup in both directions: the field's text selects the button with the matching
 * value, and a mouse click enters edit state and writes the button's value to the field. The
 * constructor builds the same group for every test while the dataset is closed, and clicks counts
 * OnClick calls, so changes that come from the data can be told from the user's.
 */
#include "data_controls_fixture.h"
#include "dbctrls/db_radio_group.h"
#include "rtl/exceptions.h"

#include <QRadioButton>

namespace {

class DBRadioGroupTest : public DataControlsTest {
protected:
    DBRadioGroupTest()
    {
        group = make<TDBRadioGroup>(u"DBRGTIP_APLI", {127, 3, 546, 33});
        group->SetCaption(u"  Tipo Proceso  ");
        group->SetColumns(4);
        for (const char16_t* item : {u"Normal", u"Ajuste", u"Provisión", u"Saldo"})
            group->Items().Add(item);
        // Values pair with Items by position: button 2 shows Provisión and stores P.
        for (const char16_t* value : {u"N", u"A", u"P", u"S"}) group->Values().Add(value);
        group->SetDataSource(&source);
        group->SetDataField(u"TIP_APLI");
        group->OnClick = [this](TComponent*) { ++clicks; };
    }
    void choose(int item) { QTest::mouseClick(group->Button(item), Qt::LeftButton); }

    TDBRadioGroup* group;
    int clicks = 0;
};

TEST_F(DBRadioGroupTest, ShowsTheItemWhoseValueIsTheFieldsTextAndNoneForAnyOther)
{
    EXPECT_EQ(group->ItemIndex(), -1) << "closed";
    ds->Open();
    EXPECT_EQ(group->ItemIndex(), 0);
    ds->Next();
    EXPECT_EQ(group->ItemIndex(), 1);
    ds->Last();
    EXPECT_EQ(group->ItemIndex(), 3);
    ds->Edit();
    // X matches no value, so the selection is cleared instead of staying on item 3.
    tipApli->SetAsString(u"X");
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0) << "what the field shows is no click";
}

TEST_F(DBRadioGroupTest, ChoosingAnItemEntersEditStateAndWritesItsValue)
{
    ds->Open();
    choose(2);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(tipApli->AsString(), u"P");
    EXPECT_EQ(group->Value(), u"P");
    EXPECT_EQ(clicks, 1);
    ds->Post();
    ds->First();
    EXPECT_EQ(tipApli->AsString(), u"P");
    EXPECT_EQ(group->ItemIndex(), 2);
}

TEST_F(DBRadioGroupTest, AFieldThatCannotChangeKeepsTheChoice)
{
    tipApli->ReadOnly = true;
    ds->Open();
    choose(3);
    // A QRadioButton checks itself when clicked, so the group has to move the mark back; the
    // buttons are compared as well as the index.
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(group->Button(0)->isChecked());
    EXPECT_FALSE(group->Button(3)->isChecked());
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DBRadioGroupTest, AValueTheFieldRefusesIsShownAndTheGroupShowsTheFieldAgain)
{
    tipApli->OnValidate = [](TField& f) {
        // The field already reads as the new text during validation; the throw must bring N back.
        if (f.AsString() == u"S") throw EDatabaseError(u"Tipo no permitido");
    };
    ds->Open();
    choose(3);
    EXPECT_EQ(tipApli->AsString(), u"N");
    EXPECT_EQ(group->ItemIndex(), 0);
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"Tipo no permitido");
}

TEST_F(DBRadioGroupTest, ItemsWithoutAValueStandForTheirOwnText)
{
    // Without values the captions are what is stored, so they are replaced by the codes
    // themselves.
    group->Values().Clear();
    group->Items().Clear();
    for (const char16_t* item : {u"N", u"A"}) group->Items().Add(item);
    ds->Open();
    EXPECT_EQ(group->ItemIndex(), 0);
    choose(1);
    EXPECT_EQ(tipApli->AsString(), u"A");
}

}  // namespace
