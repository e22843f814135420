/*
 * Drives the visual controls on a form supplied by the fixture and checks both what the program
 * reads back and what Qt holds underneath. Mouse and key events are sent to the real widgets, and
 * handlers append lines to an event list, so a single comparison covers which events came, in what
 * order and with what values. Writes made by the program are checked apart from the user's input,
 * because the same change may raise an event in one case and none in the other. Geometry, focus,
 * scroll ranges and colours are read straight from the widgets.
 */
#include "form_fixture.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

using ControlsTest = FormTest;
using Events = std::vector<std::string>;

// Renders the widget into an image and samples its middle, so the result is what was painted there
// and not the stored property. QImage::pixel returns the alpha in the top byte; the mask drops it
// and leaves the three colour bytes that are compared with ColorToRGB.
QRgb centrePixel(TControl& control)
{
    QImage shot = control.Widget()->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
}

TEST_F(ControlsTest, WindowAndInactiveBorderColoursShowDistinctOnScreen)
{
    auto* code = make<TEdit>(u"DBEdtCOD_NIVE", {10, 10, 64, 22});
    auto* name = make<TEdit>(u"DBEdtDtfNmbNivel", {80, 10, 200, 22});
    name->SetColor(clInactiveBorder);
    EXPECT_EQ(code->Color(), clWindow) << "an edit's own colour is the window colour";
    EXPECT_EQ(centrePixel(*code), ColorToRGB(clWindow));
    EXPECT_EQ(centrePixel(*name), ColorToRGB(clInactiveBorder));
    EXPECT_NE(centrePixel(*code), centrePixel(*name));

    name->SetColor(clWindow);
    EXPECT_EQ(centrePixel(*name), ColorToRGB(clWindow)) << "colours switch both ways";
}

TEST_F(ControlsTest, TabOrderDecidesTheFocusChainNotCreationOrder)
{
    auto* a = make<TEdit>(u"a", {10, 10, 50, 21});
    auto* b = make<TEdit>(u"b", {10, 40, 50, 21});
    auto* c = make<TEdit>(u"c", {10, 70, 50, 21});
    // The orders run against creation: b has 0, c has 1 and a has 2, so the chain must read b, c,
    // a. Following creation would give a, b, c.
    a->SetTabOrder(2);
    b->SetTabOrder(0);
    c->SetTabOrder(1);
    EXPECT_EQ(b->Widget()->nextInFocusChain(), c->Widget());
    EXPECT_EQ(c->Widget()->nextInFocusChain(), a->Widget());
}

TEST_F(ControlsTest, AMouseDownOnALabelReachesTheLabelOnlyWithButtonAndPlace)
{
    auto* panel = make<TPanel>(u"panel", {0, 0, 300, 200});
    // The width and height of zero rely on the label growing to fit the caption set next; the
    // click points below must fall inside it.
    auto* label = make<TLabel>(u"Label2", {20, 30, 0, 0}, panel);
    label->SetCaption(u"Identificación");
    Events events;
    // The shift set carries the pressed button as well as the modifier keys, which is why the
    // right press with Shift is expected as ssRight | ssShift and a plain left press as ssLeft.
    label->OnMouseDown = [&](TComponent* sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, label);
        events.push_back("label " + std::to_string(int(button)) + " " + std::to_string(shift) + " " +
                         std::to_string(x) + "," + std::to_string(y));
    };
    label->OnDblClick = [&](TComponent*) { events.push_back("label dbl"); };
    // This handler is here to catch a press that passes through the label to its parent: a "panel"
    // entry would break the exact comparison below.
    panel->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) {
        events.push_back("panel");
    };

    QTest::mousePress(label->Widget(), Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseRelease(label->Widget(), Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mousePress(label->Widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(1, 2));
    QTest::mouseRelease(label->Widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(1, 2));
    // A double-click as the platform delivers it: a press, and a second press that is the
    // double-click.
    QTest::mouseClick(label->Widget(), Qt::LeftButton, {}, QPoint(3, 4));
    QPointF at(3, 4);
    // The constructor wants the same point twice, in the widget's coordinates and in the screen's,
    // hence the mapping.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, label->Widget()->mapToGlobal(at),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label->Widget(), &second);
    const std::string left = std::to_string(ssLeft), right = std::to_string(ssRight | ssShift);
    const std::string dbl = std::to_string(ssLeft | ssDouble);
    // Releases add nothing. The double-click event adds two entries, in this order: a mouse down
    // with ssDouble joined to ssLeft, then the double-click itself. Three presses and that event
    // therefore give five entries.
    EXPECT_EQ(events, (Events{"label 0 " + left + " 3,4", "label 1 " + right + " 1,2",
                              "label 0 " + left + " 3,4", "label 0 " + dbl + " 3,4", "label dbl"}));

    events.clear();
    QTest::mousePress(panel->Widget(), Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_EQ(events, Events{"panel"});

    events.clear();
    label->SetEnabled(false);
    QTest::mousePress(label->Widget(), Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_TRUE(events.empty()) << "a disabled label takes no press, nor does its parent";
}

TEST_F(ControlsTest, ALabelSizesItselfToItsTextUnlessToldNot)
{
    auto* label = make<TLabel>(u"Label3", {13, 7, 0, 0});
    label->SetCaption(u"Campo");
    // The expected size is the widget's own hint and not fixed numbers, so the check holds for
    // whatever font is in use.
    QSize hint = label->Widget()->sizeHint();
    EXPECT_EQ(label->Width(), hint.width());
    EXPECT_EQ(label->Height(), hint.height());

    auto* version = make<TLabel>(u"LblVersion", {39, 83, 67, 12});
    version->SetAutoSize(false);
    // The label may have resized itself while AutoSize was still on, so the bounds are written
    // again once it is off. The caption set afterwards must then leave 67 by 12 alone.
    version->SetBounds(39, 83, 67, 12);
    version->SetAlignment(TAlignment::taCenter);
    version->SetCaption(u"Versión 26.0 2026");
    EXPECT_EQ(version->Width(), 67);
    EXPECT_EQ(version->Height(), 12);
    EXPECT_TRUE(static_cast<QLabel*>(version->Widget())->alignment() & Qt::AlignHCenter);
}

// Gives each test a combo box with three entries and handlers that log the event with ItemIndex as
// read inside the handler. An entry such as "change -1" thus also shows that the index was already
// up to date when the event came. The handlers are attached after the entries are added, so
// filling the list logs nothing.
class ComboTest : public FormTest {
protected:
    ComboTest()
    {
        combo = make<TComboBox>(u"CmbCampos", {13, 23, 190, 21});
        for (const char16_t* s : {u"Código", u"Nombre", u"Tipo"}) combo->Items().Add(s);
        combo->OnClick = [this](TComponent*) { events.push_back("click " + index()); };
        combo->OnChange = [this](TComponent*) { events.push_back("change " + index()); };
    }
    std::string index() const { return std::to_string(combo->ItemIndex()); }

    TComboBox* combo;
    Events events;
};

TEST_F(ComboTest, APickByTheUserRaisesClickThenChangeWritingTheIndexNothing)
{
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), u"Código");
    EXPECT_TRUE(events.empty());

    // Down moves the choice from 0 to 1, and both handlers already read 1.
    QTest::keyClick(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(events, (Events{"click 1", "change 1"}));
    EXPECT_EQ(combo->Text(), u"Nombre");
}

TEST_F(ComboTest, WritingADifferentTextRaisesChangeAndClearingTheItemsLeavesNoEntry)
{
    combo->SetItemIndex(2);
    // "Tipo" is the text of entry 2, already chosen, so this write is silent. "otro" matches no
    // entry: the index falls to -1 and one change is raised, without a click.
    combo->SetText(u"Tipo");
    EXPECT_TRUE(events.empty());
    combo->SetText(u"otro");
    EXPECT_EQ(events, Events{"change -1"});

    combo->Items().Clear();
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), u"");
}

TEST_F(ComboTest, ItemsKeepTheChosenEntryAndDropDownCountLimitsTheList)
{
    combo->SetItemIndex(1);
    // Adding an entry must reach the Qt widget, 3 + 1 = 4, without moving the choice.
    combo->Items().Add(u"Cuarto");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(static_cast<QComboBox*>(combo->Widget())->count(), 4);
    combo->SetDropDownCount(15);
    EXPECT_EQ(static_cast<QComboBox*>(combo->Widget())->maxVisibleItems(), 15);
}

class RadioGroupTest : public FormTest {
protected:
    // Builds a group of count items called item0, item1 and so on. The suffix is the single
    // character u'0' + i, so it is a digit only for up to ten items.
    TRadioGroup* group(int columns, int count, TBounds b)
    {
        auto* g = make<TRadioGroup>(u"DBRGTIP_APLI", b);
        g->SetCaption(u"  Tipo Proceso  ");
        g->SetColumns(columns);
        g->Items().BeginUpdate();
        for (int i = 0; i < count; ++i) g->Items().Add(u"item" + UnicodeString(1, u'0' + i));
        g->Items().EndUpdate();
        return g;
    }
};

TEST_F(RadioGroupTest, ItemsFillColumnsTopToBottom)
{
    // Five items over two columns need three rows: items 0 to 2 fill the first column, items 3 and
    // 4 the second.
    TRadioGroup* g = group(2, 5, {0, 0, 210, 100});
    QRect first = g->Button(0)->geometry(), fourth = g->Button(3)->geometry();
    EXPECT_EQ(g->Button(1)->geometry().left(), first.left());
    EXPECT_GT(g->Button(1)->geometry().top(), first.top());
    EXPECT_EQ(fourth.top(), first.top()) << "three to a column: the fourth opens column two";
    EXPECT_EQ(fourth.left(), first.left() + first.width());
    // Ten pixels of the group's width stay outside the columns, and the rest is shared equally:
    // 200 / 2 = 100 each.
    EXPECT_EQ(first.width(), (210 - 10) / 2);

    TRadioGroup* row = group(4, 4, {0, 110, 546, 33});
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(row->Button(i)->geometry().top(), row->Button(0)->geometry().top());
}

TEST_F(RadioGroupTest, AUserChoiceRaisesClickWritingTheIndexDoesNot)
{
    TRadioGroup* g = group(4, 4, {0, 0, 546, 33});
    int clicks = 0;
    g->OnClick = [&](TComponent*) { ++clicks; };
    g->SetItemIndex(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(g->Button(2)->isChecked());

    QTest::mouseClick(g->Button(0), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g->ItemIndex(), 0);
    EXPECT_FALSE(g->Button(2)->isChecked());

    QTest::mouseClick(g->Button(0), Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "choosing the chosen item again changes nothing";
    EXPECT_TRUE(g->Button(0)->isChecked());

    // A Qt radio button in an exclusive set ignores a plain request to uncheck the checked one, so
    // going back to no choice is a case of its own.
    g->SetItemIndex(-1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(g->Button(i)->isChecked());
}

// A radio group is one stop of the tab order, at its own place in it: Tab reaches its chosen
// item (the first when none is chosen) and leaves it; the arrow keys move between the items
// and choose them, round the ends.
TEST_F(RadioGroupTest, TheGroupIsOneTabStopAndTheArrowsMoveWithinIt)
{
    auto* before = make<TEdit>(u"before", {0, 120, 50, 21});
    auto* after = make<TEdit>(u"after", {60, 120, 50, 21});
    TRadioGroup* g = group(4, 4, {0, 0, 546, 33});
    // The group takes order 1, between two edits created before it, so Tab can reach it in the
    // middle only by following the orders.
    before->SetTabOrder(0);
    after->SetTabOrder(2);
    g->SetTabOrder(1);
    int clicks = 0;
    g->OnClick = [&](TComponent*) { ++clicks; };
    // The key goes to whichever widget has the focus, not to the argument, so each call carries on
    // from where the last one left it.
    auto tabFrom = [](TControl*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    // Qt reports a focus widget only within an active window. The assertion below stops the test
    // when the focus did not arrive, since tabFrom needs a widget to send its key to.
    QApplication::setActiveWindow(form->Widget());
    before->SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), before->Widget());
    EXPECT_EQ(tabFrom(before), g->Button(0)) << "none chosen: the first item";
    EXPECT_EQ(tabFrom(g), after->Widget()) << "one stop for the whole group";

    g->SetItemIndex(2);
    before->SetFocus();
    EXPECT_EQ(tabFrom(before), g->Button(2));
    QTest::keyClick(g->Button(2), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), g->Button(3));
    EXPECT_EQ(g->ItemIndex(), 3);
    QTest::keyClick(g->Button(3), Qt::Key_Right);
    EXPECT_EQ(g->ItemIndex(), 0) << "round the end";
    QTest::keyClick(g->Button(0), Qt::Key_Up);
    EXPECT_EQ(g->ItemIndex(), 3);
    // The arrows moved the choice from 2 to 3, 3 to 0 and 0 to 3, one click each; tabbing and
    // writing the index added none.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(tabFrom(g), after->Widget());
}

TEST_F(ControlsTest, AScrollBoxScrollsToChildrenBeyondItsBounds)
{
    auto* box = make<TScrollBox>(u"ScBFrm", {0, 0, 200, 150});
    // The edit ends at 24 + 465 = 489 across and 407 + 22 = 429 down, outside a box of 200 by 150,
    // so both bars need a range.
    auto* far = make<TEdit>(u"DBEdtOBS_ERVA", {24, 407, 465, 22}, box);
    EXPECT_EQ(far->Widget()->parentWidget(), box->ClientWidget());
    QScrollArea* area = box->ScrollArea();
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);

    far->SetBounds(10, 10, 50, 22);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the range follows the children";
}

TEST_F(ControlsTest, AnImageShowsPictureBytesStretchedToItsBoundsWhenAsked)
{
    auto* image = make<TImage>(u"ImgPruvia", {3, 15, 138, 48});
    // The picture is 2:1 while the bounds are wider in proportion, so a pixmap of exactly 138 by
    // 48 shows that stretching does not keep the proportions.
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(image->LoadPicture(imageFile(logo, "PNG")));
    EXPECT_EQ(image->Picture().size(), QSize(20, 10));
    auto* label = static_cast<QLabel*>(image->Widget());
    EXPECT_EQ(label->pixmap().size(), QSize(20, 10));

    image->SetStretch(true);
    EXPECT_EQ(label->pixmap().size(), QSize(138, 48));
    // Two bytes that form no image make the load fail, and a failed load keeps the earlier
    // picture. That picture still has its own 20 by 10, because stretching changes only the pixmap
    // on the label.
    EXPECT_FALSE(image->LoadPicture(ByteBlock{'n', 'o'}));
    EXPECT_EQ(image->Picture().size(), QSize(20, 10));
}

}  // namespace
