/*
 * Drives the report preview from outside, through its window, its toolbar and its page view. The
 * window tests share one path: fill the fixture's report, prepare it, build the window on it, then
 * look widgets up by type or object name. Search text and messages pass through the recording
 * dialogs instead of a real prompt. The page view test needs no fixture and feeds the view a
 * report of blank pages.
 */
#include "preview_window.h"
#include "recording_dialogs.h"
#include "report_fixture.h"

#include <QAction>
#include <QSpinBox>
#include <QToolBar>

namespace {

using Preview = ReportFixture;

TEST_F(Preview, ShowsTheTemplatesButtonsInTheirOrderInSpanishWithEditDisabled)
{
    report->PreviewButtons = {u"pbPrint", u"pbLoad", u"pbSave",      u"pbExport",
                              u"pbZoom",  u"pbFind", u"pbOutline",   u"pbPageSetup",
                              u"pbTools", u"pbEdit", u"pbNavigator", u"pbExportQuick"};
    fill(5);
    report->PrepareReport();
    PreviewWindow window(*report);
    QToolBar* bar = window.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<UnicodeString> order;
    for (QAction* a : bar->actions()) {
        const UnicodeString name = a->objectName().toStdU16String();
        // Neighbouring actions with the same object name count as one button, so a button may be
        // built from several actions.
        if (order.empty() || order.back() != name) order.push_back(name);
    }
    EXPECT_EQ(order, report->PreviewButtons);
    auto action = [&](const char* name) { return bar->findChild<QAction*>(QString::fromLatin1(name)); };
    EXPECT_EQ(action("pbPrint")->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(action("pbPageSetup")->text(), QStringLiteral("Configurar página"));
    EXPECT_EQ(action("pbExportQuick")->text(), QStringLiteral("Exportación rápida"));
    EXPECT_FALSE(action("pbEdit")->isEnabled());
    EXPECT_TRUE(action("pbPrint")->isEnabled());
}

TEST_F(Preview, FindAsksThroughTheSeamAndGoesToThePageOfTheHit)
{
    DialogScope dialogs;
    fill(5);
    report->PrepareReport();
    PreviewWindow window(*report);
    // Plays the user: the text put in value is what was typed, and true accepts the prompt.
    dialogs->OnInput = [](UnicodeString& value) {
        value = u"fila 4";
        return true;
    };
    window.findChild<QAction*>(QStringLiteral("pbFind"))->trigger();
    EXPECT_EQ(window.findChild<QSpinBox*>()->value(), 2) << "the fourth row prints on the second page";
    dialogs->OnInput = [](UnicodeString& value) {
        value = u"no está";
        return true;
    };
    window.findChild<QAction*>(QStringLiteral("pbFind"))->trigger();
    // One message in total also shows that the first search, which had a hit, reported nothing.
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"No se encontró «no está».");
}

TEST(PreviewView, ThousandsOfPagesKeepTheLastOneWithinReach)
{
    PreparedReport r;
    r.Pages.resize(20000);
    PageView view(nullptr);
    view.SetReport(&r);
    view.SetZoom(4.0);
    // A Qt widget is at most 16777215 pixels tall, which leaves about 838 for each of 20000 pages,
    // so the view must settle for less than the zoom asked for.
    EXPECT_LT(view.Zoom(), 4.0);
    EXPECT_LE(view.PageTop(19999) + int(r.PageHeight * view.Zoom()), view.height());
    EXPECT_EQ(view.PageAt(view.PageTop(19999) + 5), 19999);
}

}  // namespace
