/*
 * Exercises three small controls without building a window for them: a button that edits a date
 * field through a calendar, a lookup button that finds the connection of its dataset, and a combo
 * box with a code behind each line. The date tests arrange the user's answer first and click
 * afterwards, since the dialog runs and closes inside the click.
 */
#include "tramec/sclient_dataset.h"
#include "tramec/zpfield.h"
#include "tramec/zs_cmb_codigo.h"
#include "tramec/zs_fecha.h"
#include "tramec/zs_fecha_dialog.h"
#include "tramec_fixture.h"
#include "vcl/application.h"

#include <QCalendarWidget>
#include <QTest>

namespace {

class DateButtonTest : public SourceFixture {
protected:
    DateButtonTest()
    {
        button = new TZsFecha(&owner);
        button->DatField = u"FEC_PROC";
        button->SetDataSource(&source);
        ds->Open();
    }

    // Plays the user: notes the day the calendar opened on, picks `day`, presses `press`.
    void answer(QDate day, bool accept)
    {
        // Runs later, inside the click, so the day and the choice are captured by value. Any other
        // form makes the cast throw.
        dialogs->OnModal = [this, day, accept](TCustomForm& form) {
            auto& calendar = dynamic_cast<TZsFechaDialog&>(form);
            // Read before the new day is set, or it would show the test's choice instead of the
            // date the calendar opened on.
            shownOn = calendar.Calendar()->selectedDate();
            calendar.Calendar()->setSelectedDate(day);
            (accept ? calendar.BtnAceptar : calendar.BtnCancelar)->Click();
        };
    }

    TZsFecha* button = nullptr;
    QDate shownOn;
};

TEST_F(DateButtonTest, AcceptingWritesTheDayAndEditsTheBrowsedRecord)
{
    answer(QDate(2026, 3, 15), true);
    // Taken before the click, which overwrites the field.
    const TDateParts before = DecodeDateTime(fecProc->AsDateTime());
    button->Click();
    EXPECT_EQ(shownOn, QDate(before.Year, before.Month, before.Day)) << "opens on the field's date";
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(fecProc->AsDateTime(), EncodeDate(2026, 3, 15));
}

TEST_F(DateButtonTest, CancellingChangesNothing)
{
    const TDateTime before = fecProc->AsDateTime();
    answer(QDate(2026, 3, 15), false);
    button->Click();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(fecProc->AsDateTime(), before);
}

TEST_F(DateButtonTest, ANewRecordWithoutADateOpensOnTodayAndStaysInserted)
{
    ds->Insert();
    answer(QDate(2027, 1, 1), true);
    button->Click();
    const TDateParts today = DecodeDateTime(Date());
    EXPECT_EQ(shownOn, QDate(today.Year, today.Month, today.Day));
    // Accepting puts a browsed record into edit, but one being inserted must stay so, or it would
    // no longer be posted as new.
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(fecProc->AsDateTime(), EncodeDate(2027, 1, 1));
}

TEST(LookupFieldButton, ConexionIsTheRemoteServerOfItsDataset)
{
    TComponent owner(nullptr);
    auto* button = new TZPField(&owner);
    EXPECT_EQ(button->Conexion(), nullptr) << "no dataset";

    // The window's datasets name the connection by its path, before they first open.
    auto* window = new TComponent(Application);
    window->SetName(u"FrmPruebaLupa");
    auto* connection = new SDCOMConnection(window);
    connection->SetName(u"DCOMCnction");
    auto* named = new SClientDataSet(&owner);
    named->RemoteServerPath = u"FrmPruebaLupa.DCOMCnction";
    button->SetDataSet(named);
    EXPECT_EQ(button->Conexion(), connection);

    FakeAppServer other;
    auto* direct = new TClientDataSet(&owner);
    direct->SetRemoteServer(&other);
    button->SetDataSet(direct);
    EXPECT_EQ(button->Conexion(), &other);

    // The button holds only a reference to the dataset, so it must let go when the dataset is
    // freed elsewhere.
    delete direct;
    EXPECT_EQ(button->DataSet(), nullptr) << "a freed dataset is forgotten";
    EXPECT_EQ(button->Conexion(), nullptr);
    delete window;
}

TEST(CodeCombo, TheSelectedCodeIsTheParallelLine)
{
    TComponent owner(nullptr);
    auto* combo = new TZsCmbCodigo(&owner);
    for (const char16_t* name : {u"Identificación", u"Nombres", u"Apellidos"}) combo->Items().Add(name);
    combo->Codigos.Add(u"cod_empl");
    combo->Codigos.Add(u"nom_empl");
    EXPECT_EQ(combo->SelectedCodigo(), u"") << "nothing chosen";
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->SelectedCodigo(), u"nom_empl");
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->SelectedCodigo(), u"") << "past the end of the codes";
}

}  // namespace
