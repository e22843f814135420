/*
 * Plays a clerk at the maintenance window against a running server, mostly by clicking and typing
 * in the real widgets. A record goes from the edit boxes into the movements data set, and the
 * navigator's post sends it to the server, where a second connection or a direct statement can
 * look at it or change it. Message boxes and modal forms are replaced by a recorder: a test must
 * set its answer or its modal callback before the click that leads to the question. Conflicts, a
 * stopped server, searching, deleting and closing are covered too.
 */
#include "rtl/sysutils.h"
#include "tramec/zsdbqbe_dialog.h"
#include "window_fixture.h"

#include <QDir>
#include <QTest>

namespace {

using ClerkRoad = WindowTest;

void click(TControl* control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
}

void type(TDBEdit* edit, const char* text)
{
    QTest::keyClicks(edit->Widget(), QString::fromUtf8(text));
}

// Rows of NM_MOVDE on the server itself, seen by a second connection.
int countOnServer(const ServerProcess& server, const char16_t* where)
{
    SDCOMConnection other(nullptr);
    other.ServerGUID = gStServerGUID;
    other.ServerName = gStServerName;
    other.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    // Declared after the connection it uses, so it is destroyed first, while that connection still
    // exists.
    SClientDataSet rows(nullptr);
    rows.ProviderName = u"DtsPTemporal";
    rows.SetRemoteServer(&other);
    rows.SQL.Add(UnicodeString(u"select * from nm_movde where ") + where);
    rows.Open();
    return rows.RecordCount();
}

TEST_F(ClerkRoad, InsertsThroughTheWidgetsAndThePostReachesTheServer)
{
    TFrmVexlora& w = window();
    w.Show();
    w.ShowDetail(true);
    click(w.ZNvgdrFrm->Button(nbInsert));
    ASSERT_EQ(movements().State(), dsInsert);
    type(w.DBEdtFEC_PROC, "15/12/2026");
    type(w.DBEdtCOD_EMPL, "1001");
    type(w.DBEdtVAL_TRAN, "4321.5");
    type(w.DBEdtOBS_ERVA, "desde la ventana");
    click(w.ZNvgdrFrm->Button(nbPost));
    ASSERT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    EXPECT_EQ(movements().State(), dsBrowse);
    EXPECT_EQ(movements().ChangeCount(), 0) << "a post goes to the server at once";
    // The job title in nom_carg was not typed. A count of 1 therefore also shows that it was
    // filled in for employee 1001 and sent along with the rest.
    EXPECT_EQ(countOnServer(server,
                            u"val_tran = 4321.5 and cod_empl = 1001 and nom_carg = 'Gerente General'"),
              1);
}

TEST_F(ClerkRoad, ThePasswordIsWipedOnceSignedInAndTheTokenStandsForIt)
{
    // The body takes no sign-in step: it reads what the fixture's own sign-in left in the globals.
    EXPECT_TRUE(gStParPas.empty());
    EXPECT_EQ(gStPassUsua.size(), 64u);
    EXPECT_EQ(gStCodiUsua, u"DEMO");
}

// Another user changes the record the clerk is editing; the clerk's save is refused.
void makeAConflict(ServerProcess& server, TFrmVexlora& w, SClientDataSet& records, const char* mine,
                   const char* theirs = "de otro")
{
    // Amount and employee together pick out the current record on the server. The statement
    // changes that row behind the data set's back, so the clerk's later post starts from values
    // that are out of date.
    const UnicodeString value = FloatToStr(records.FieldByName(u"VAL_TRAN").AsFloat());
    const UnicodeString employee = FloatToStr(records.FieldByName(u"COD_EMPL").AsFloat());
    server.Execute(std::string("UPDATE NM_MOVDE SET OBS_ERVA = '") + theirs + "' WHERE VAL_TRAN = " +
                   UnicodeToUtf8(value) + " AND COD_EMPL = " + UnicodeToUtf8(employee));
    click(w.ZNvgdrFrm->Button(nbEdit));
    w.DBEdtOBS_ERVA->SetFocus();
    // Selects the old text so that the typing replaces it instead of adding to it.
    QTest::keyClick(w.DBEdtOBS_ERVA->Widget(), Qt::Key_A, Qt::ControlModifier);
    type(w.DBEdtOBS_ERVA, mine);
    click(w.ZNvgdrFrm->Button(nbPost));
}

TEST_F(ClerkRoad, AConflictIsShownAndTheClerksChangeStays)
{
    TFrmVexlora& w = window();
    w.Show();
    w.ShowDetail(true);
    makeAConflict(server, w, movements(), "mio");
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
    // The refused change stays pending in the data set, which is what allows it to be saved again
    // or discarded.
    EXPECT_EQ(movements().ChangeCount(), 1);
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"mio");
}

// Tells whether a recorded message contains "Qry", the sign of an internal component name reaching
// the clerk.
bool namesADataSet(const RecordingDialogs& dialogs)
{
    for (const auto& m : dialogs.Messages)
        if (m.Text.find(u"Qry") != UnicodeString::npos) return true;
    return false;
}

// After a conflict the clerk is never stuck: the change can be saved again or discarded,
// refresh and Consulta offer to discard it, and the messages speak the clerk's language.
TEST_F(ClerkRoad, AfterAConflictTheChangeCanBeSavedAgainOrDiscarded)
{
    TFrmVexlora& w = window();
    TZNavegador& nav = *w.ZNvgdrFrm;
    w.Show();
    w.ShowDetail(true);
    // Taken before the conflict, as the window displays it, because the message must show the date
    // in that form and without a time of midnight.
    const UnicodeString date = movements().FieldByName(u"FEC_PROC").DisplayText();
    makeAConflict(server, w, movements(), "mio");
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    const UnicodeString conflict = dialogs->Messages[0].Text;
    EXPECT_NE(conflict.find(date), UnicodeString::npos) << UnicodeToUtf8(conflict);
    EXPECT_EQ(conflict.find(u"00:00:00"), UnicodeString::npos) << UnicodeToUtf8(conflict);
    ASSERT_EQ(movements().ChangeCount(), 1);
    EXPECT_TRUE(nav.ButtonEnabled(nbPost));
    EXPECT_TRUE(nav.ButtonEnabled(nbCancel));

    dialogs->Messages.clear();
    // Both commands below ask before discarding, and both get No. That makes two confirmations,
    // one each, and the callback that would note an opened criteria form must not run.
    dialogs->Answer = mrNo;
    click(nav.Button(nbRefresh));
    bool criteriaShown = false;
    dialogs->OnModal = [&](TCustomForm&) { criteriaShown = true; };
    w.DBQbe1->Click();
    ASSERT_EQ(dialogs->Messages.size(), 2u) << dialogs->MessagesUtf8();
    for (const auto& m : dialogs->Messages) EXPECT_EQ(m.Type, TMsgDlgType::mtConfirmation);
    EXPECT_NE(dialogs->Messages[0].Text.find(u"cambios del registro"), UnicodeString::npos);
    EXPECT_FALSE(criteriaShown) << "kept: nothing is queried over it";
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"mio");

    dialogs->Messages.clear();
    click(nav.Button(nbPost));  // saved again: the other user's change is still there
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, conflict);
    EXPECT_EQ(movements().ChangeCount(), 1);

    dialogs->Answer = mrYes;  // refresh, and discard
    click(nav.Button(nbRefresh));
    EXPECT_EQ(movements().ChangeCount(), 0);
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"de otro");
    EXPECT_FALSE(nav.ButtonEnabled(nbPost));

    // The record now holds "de otro" on both sides, so the other user has to write a different
    // text for the save to conflict again.
    makeAConflict(server, w, movements(), "otra vez", "de otro más");  // edit, then cancel
    EXPECT_EQ(movements().ChangeCount(), 1);
    click(nav.Button(nbEdit));
    // Cancel drops the new edit together with the change left from the refused save, and it brings
    // in the server's text without a refresh.
    click(nav.Button(nbCancel));
    EXPECT_EQ(movements().ChangeCount(), 0);
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"de otro más") << "the server's record";
    EXPECT_FALSE(nav.ButtonEnabled(nbCancel));
    EXPECT_FALSE(namesADataSet(*dialogs)) << dialogs->MessagesUtf8();
}

// With the server gone, a Consulta or a refresh that cannot reach it leaves the grid open on
// the rows it had, and says so once, in the connection's words.
TEST_F(ClerkRoad, AReopenThatCannotReachTheServerKeepsTheRows)
{
    TFrmVexlora& w = window();
    w.Show();
    // Moves off the first row; otherwise a data set reopened at its start would pass for one that
    // kept its place.
    movements().Next();
    const int rows = movements().RecordCount();
    const int at = movements().RecNo();
    const UnicodeString title = w.DBGFrm->Columns()[0].TitleCaption();
    server.Stop();
    // Fills in and accepts the criteria form while it is open, so the click on Consulta comes back
    // with the form already answered. Refresh opens no such form.
    dialogs->OnModal = [](TCustomForm& form) {
        auto& criteria = dynamic_cast<TZSDBQbeDialog&>(form);
        criteria.EntryFor(u"OBS_ERVA")->SetText(u"x");
        criteria.BtnAceptar->Click();
    };
    for (TControl* command :
         {static_cast<TControl*>(w.DBQbe1), static_cast<TControl*>(w.ZNvgdrFrm->Button(nbRefresh))}) {
        SCOPED_TRACE(UnicodeToUtf8(command->Name()));
        // Emptied for each command, so that one message means one per command and not one in all.
        dialogs->Messages.clear();
        click(command);
        ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
        EXPECT_NE(dialogs->Messages[0].Text.find(u"conexión"), UnicodeString::npos)
            << dialogs->MessagesUtf8();
        EXPECT_TRUE(movements().Active());
        EXPECT_EQ(movements().RecordCount(), rows);
        EXPECT_EQ(movements().RecNo(), at);
        EXPECT_EQ(w.DBGFrm->Columns()[0].TitleCaption(), title);
        EXPECT_TRUE(w.ZNvgdrFrm->ButtonEnabled(nbInsert));
    }
    server.Restart();
    dialogs->Messages.clear();
    // The callback is still set, so this Consulta is answered in the same way; it must now succeed
    // without the test signing in again.
    click(w.DBQbe1);
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    EXPECT_TRUE(movements().Active());
}

TEST_F(ClerkRoad, ADeleteIsConfirmedFirst)
{
    const int before = movements().RecordCount();
    dialogs->Answer = mrNo;
    click(window().ZNvgdrFrm->Button(nbDelete));
    EXPECT_EQ(movements().RecordCount(), before);
    dialogs->Answer = mrYes;
    click(window().ZNvgdrFrm->Button(nbDelete));
    EXPECT_EQ(movements().RecordCount(), before - 1);
    // Nothing is left pending, so the deletion was sent without a separate save. The refused
    // attempt and the accepted one asked once each, hence two messages.
    EXPECT_EQ(movements().ChangeCount(), 0);
    EXPECT_EQ(dialogs->Messages.size(), 2u) << dialogs->MessagesUtf8();
}

TEST_F(ClerkRoad, ACriteriaSearchWithAQuoteFindsExactlyTheMatchingRows)
{
    // A doubled quote in SQL stands for one quote. The first two rows match whatever the letter
    // case, the third lacks the quote, and the fourth belongs to company 2, so two rows are left.
    server.Execute(
        "UPDATE NM_MOVDE SET OBS_ERVA = 'O''Brien' WHERE rowid IN (SELECT rowid FROM NM_MOVDE WHERE COD_EMPR = 1 LIMIT 1);"
        "UPDATE NM_MOVDE SET OBS_ERVA = 'o''brien y cía' WHERE rowid IN (SELECT rowid FROM NM_MOVDE WHERE COD_EMPR = 1 LIMIT 1 OFFSET 1);"
        "UPDATE NM_MOVDE SET OBS_ERVA = 'OBrien' WHERE rowid IN (SELECT rowid FROM NM_MOVDE WHERE COD_EMPR = 1 LIMIT 1 OFFSET 2);"
        "UPDATE NM_MOVDE SET OBS_ERVA = 'O''Brien' WHERE rowid IN (SELECT rowid FROM NM_MOVDE WHERE COD_EMPR = 2 LIMIT 1);");
    dialogs->OnModal = [](TCustomForm& form) {
        auto& criteria = dynamic_cast<TZSDBQbeDialog&>(form);
        criteria.EntryFor(u"OBS_ERVA")->SetText(u"O'Brien");
        criteria.BtnAceptar->Click();
    };
    window().DBQbe1->Click();
    ASSERT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    EXPECT_EQ(movements().RecordCount(), 2) << "prefix, any letter case, this company only";
    // O'BRIEN has seven characters, so only the start of each text is compared, and "o'brien y
    // cía" passes.
    for (movements().First(); !movements().Eof(); movements().Next())
        EXPECT_EQ(UpperCase(movements().FieldByName(u"OBS_ERVA").AsString()).substr(0, 7), u"O'BRIEN");
}

TEST_F(ClerkRoad, ClosingWhileEditingAsksWhetherToSave)
{
    movements().Edit();
    movements().FieldByName(u"OBS_ERVA").SetAsString(u"al cerrar");
    // Close asks its question before it returns, so the answer has to be in place first.
    dialogs->Answer = mrYes;
    window().Close();
    EXPECT_EQ(movements().State(), dsBrowse);
    EXPECT_EQ(countOnServer(server, u"obs_erva = 'al cerrar'"), 1);
}

TEST_F(ClerkRoad, APictureOfTheWindowWithDemoData)
{
    TFrmVexlora& w = window();
    w.Show();
    // Saving does not create folders, so the path is made first; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(PRUVIA_ARTIFACTS_DIR);
    EXPECT_TRUE(w.Widget()->grab().save(PRUVIA_ARTIFACTS_DIR "/maintenance-window.png"));
    w.ShowDetail(true);
    EXPECT_TRUE(w.Widget()->grab().save(PRUVIA_ARTIFACTS_DIR "/maintenance-window-detail.png"));
}

}  // namespace

namespace {

TEST_F(ClerkRoad, OpeningComputesNamesOnlyForTheRowsInView)
{
    TFrmVexlora& w = window();
    w.Show();
    const int rowsInView = w.DBGFrm->VisibleRowCount();
    ASSERT_GT(rowsInView, 0);
    // With no more records than visible rows, the limit below would hold even if names were
    // computed for every record.
    ASSERT_GT(movements().RecordCount(), rowsInView);
    movements().Close();
    const uint64_t before = requests();
    movements().Open();
    // One request for the opening and at most seven for each visible row: ten rows in view would
    // allow 1 + 7 * 10 = 71, however many records there are.
    EXPECT_LE(requests() - before, 1u + 7u * static_cast<uint64_t>(rowsInView));
}

}  // namespace
