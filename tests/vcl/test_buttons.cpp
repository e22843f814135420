/*
 * Drives buttons with simulated mouse and keyboard input and checks the order of events around a
 * modal form: a click sets the form's result, then runs the handler, and the result ends the modal
 * run. The fixture builds a dialog with an edit, a default button and a cancel button, and
 * runModal lets a test act as the user while ShowModal is running. Separate tests cover glyph
 * images that hold several pictures side by side.
 */
#include "form_fixture.h"
#include "rtl/exceptions.h"
#include "vcl/buttons.h"
#include "vcl/stdctrls.h"

#include <QPushButton>
#include <QToolButton>

namespace {

// A dialog like the lookup's: an edit, Aceptar (default, mrOk), Cancelar (cancel, mrCancel).
class DialogButtonsTest : public FormTest {
protected:
    DialogButtonsTest()
    {
        edit = make<TEdit>(u"edt", {10, 10, 120, 21});
        ok = make<TBitBtn>(u"BitBtnAceptar", {10, 40, 92, 29});
        ok->SetCaption(u"Aceptar");
        ok->SetModalResult(mrOk);
        ok->SetDefault(true);
        ok->OnClick = [this](TComponent*) {
            ++okClicks;
            // Copies the form's result as the handler sees it, since the result must already be
            // set by then.
            resultInHandler = form->ModalResult();
        };
        cancel = make<TBitBtn>(u"BitBtn2", {110, 40, 92, 29});
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        cancel->OnClick = [this](TComponent*) { ++cancelClicks; };
    }

    // Runs the form modally; `user` plays the user inside it.
    TModalResult runModal(std::function<void()> user)
    {
        // Captures user by reference, which holds because ShowModal runs the handler before
        // runModal returns.
        dialogs->OnModal = [&](TCustomForm&) { user(); };
        return form->ShowModal();
    }

    TEdit* edit;
    TBitBtn* ok;
    TBitBtn* cancel;
    int okClicks = 0, cancelClicks = 0;
    // Starts at -1 so that a handler that did not run cannot be mistaken for one that saw mrNone
    // or mrOk.
    TModalResult resultInHandler = -1;
};

TEST_F(DialogButtonsTest, AClickSetsTheModalResultBeforeTheHandlerRuns)
{
    TModalResult result = runModal([&] { QTest::mouseClick(ok->Widget(), Qt::LeftButton); });
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(resultInHandler, mrOk);
    EXPECT_EQ(result, mrOk);
}

// The exception must not get out of the click: it ends up as a message, and the result set before
// the handler still closes the form.
TEST_F(DialogButtonsTest, TheFormClosesWithTheResultAlsoWhenTheHandlerFails)
{
    ok->OnClick = [](TComponent*) { throw Exception(u"error al copiar"); };
    TModalResult result = runModal([&] { QTest::mouseClick(ok->Widget(), Qt::LeftButton); });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"error al copiar");
}

// An error raised while the form is being shown ends the modal run as any other way out does,
// in the real service and in the tests' driver alike: the form is no longer modal nor on the
// screen, and a later click on it reaches no run that is gone.
TEST_F(DialogButtonsTest, AnErrorWhileTheFormIsShownEndsTheModalRun)
{
    // FormTest has already shown the form; it must be hidden for ShowModal to show it again and so
    // raise OnShow's error.
    form->Hide();
    form->OnShow = [](TComponent*) { throw Exception(u"se perdió la conexión"); };
    std::unique_ptr<TDialogService> services[] = {std::make_unique<TQtDialogService>(),
                                                  std::make_unique<RecordingDialogs>()};
    for (auto& service : services) {
        SCOPED_TRACE(typeid(*service).name());
        EXPECT_THROW(service->ShowModal(*form), Exception);
        EXPECT_FALSE(form->Modal());
        EXPECT_FALSE(form->ModalResultChanged);
        EXPECT_FALSE(form->Widget()->isVisible());
        // This button would normally end a modal run with mrCancel. With the run gone it only
        // calls its handler, once for each service, which makes the two clicks counted below.
        cancel->Click();
        EXPECT_FALSE(form->Widget()->isVisible());
    }
    EXPECT_EQ(cancelClicks, 2);
}

TEST_F(DialogButtonsTest, EnterClicksTheDefaultButtonOnlyWhileItIsEnabledAndEscTheCancelButton)
{
    struct Case {
        const char* what;
        Qt::Key key;
        bool okEnabled;
        bool okVisible;
        int okClicks, cancelClicks;
        TModalResult result;
    };
    // When no button reacts, the driver ends the form with mrCancel, the same result as Esc; the
    // click counts tell the two apart.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, true, true, 1, 0, mrOk},
        {"keypad Enter", Qt::Key_Enter, true, true, 1, 0, mrOk},
        {"Enter, Aceptar disabled", Qt::Key_Return, false, true, 0, 0, mrCancel},
        {"Enter, Aceptar hidden", Qt::Key_Return, true, false, 0, 0, mrCancel},
        {"Esc", Qt::Key_Escape, true, true, 0, 1, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handlers add to the same counters in every round, so they start again from zero.
        okClicks = cancelClicks = 0;
        ok->SetEnabled(c.okEnabled);
        ok->SetVisible(c.okVisible);
        // The key goes to the edit, so the button is reached through the form and not through its
        // own focus.
        TModalResult result = runModal([&] { QTest::keyClick(edit->Widget(), c.key); });
        EXPECT_EQ(okClicks, c.okClicks);
        EXPECT_EQ(cancelClicks, c.cancelClicks);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DialogButtonsTest, EnterTakenByTheDefaultButtonIsNoCharacterOfTheEdit)
{
    int keys = 0;
    edit->OnKeyPress = [&](TComponent*, char16_t&) { ++keys; };
    runModal([&] { QTest::keyClick(edit->Widget(), Qt::Key_Return); });
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(keys, 0);
}

// Enter would otherwise go to Aceptar as the default button; the focused Cancelar must win and the
// default must not fire as well.
TEST_F(DialogButtonsTest, AButtonWithTheFocusTakesEnterItself)
{
    TModalResult result = runModal([&] {
        cancel->Widget()->setFocus();
        QTest::keyClick(cancel->Widget(), Qt::Key_Return);
    });
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(result, mrCancel);
}

TEST_F(DialogButtonsTest, DisabledButtonsTakeNoClick)
{
    int speedClicks = 0;
    auto* speed = make<TSpeedButton>(u"SpeedButton1", {210, 40, 28, 28});
    speed->OnClick = [&](TComponent*) { ++speedClicks; };
    ok->SetEnabled(false);
    speed->SetEnabled(false);
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    QTest::mouseClick(speed->Widget(), Qt::LeftButton);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(speedClicks, 0);

    // The same click now counts, which shows that the zero before came from the disabled state and
    // not from a missed target.
    speed->SetEnabled(true);
    QTest::mouseClick(speed->Widget(), Qt::LeftButton);
    EXPECT_EQ(speedClicks, 1);
}

TEST_F(DialogButtonsTest, AButtonWithoutModalResultLeavesTheFormOpen)
{
    auto* help = make<TBitBtn>(u"BitBtn3", {210, 80, 92, 29});
    int helpClicks = 0;
    help->OnClick = [&](TComponent*) { ++helpClicks; };
    TModalResult result = runModal([&] {
        QTest::mouseClick(help->Widget(), Qt::LeftButton);
        // Checked while the form is still running, before the driver supplies its own result.
        EXPECT_EQ(form->ModalResult(), mrNone);
    });
    EXPECT_EQ(helpClicks, 1);
    EXPECT_EQ(result, mrCancel) << "the driver ends an unanswered form with mrCancel";
}

// A 2-part glyph: up part red, disabled part grey, each with a white bottom-left corner.
ByteBlock twoPartGlyph()
{
    QImage image(32, 16, QImage::Format_RGB32);
    // White is the background that stays in row 15 and in columns 0 and 16, because the loops
    // cover only rows 0 to 14 and columns 1 to 15 of each part. The corners at (0,15) and (16,15)
    // are therefore white.
    image.fill(Qt::white);
    for (int y = 0; y < 15; ++y)
        for (int x = 1; x < 16; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
            image.setPixel(x + 16, y, qRgb(128, 128, 128));
        }
    return imageFile(image, "BMP");
}

TEST(ButtonGlyph, TwoPartsGiveTheUpAndDisabledPicturesWithTheCornerColourSeeThrough)
{
    TButtonGlyph glyph;
    ASSERT_TRUE(glyph.LoadFromBytes(twoPartGlyph()));
    // Splits the 32-pixel image into two parts of 16, which is why Size gives 16 by 16.
    glyph.SetNumGlyphs(2);
    EXPECT_EQ(glyph.Size(), QSize(16, 16));
    QImage up = glyph.Icon().pixmap(16, 16, QIcon::Normal).toImage();
    QImage disabled = glyph.Icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(up.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(disabled.pixel(5, 5), qRgb(128, 128, 128));
    // RGB32 pixels carry no alpha, so the transparency seen here has to come from the corner
    // colour.
    EXPECT_EQ(qAlpha(up.pixel(0, 15)), 0);

    // Three bytes are no image: the load must report failure and leave the picture and its number
    // of parts alone.
    EXPECT_FALSE(glyph.LoadFromBytes(ByteBlock{1, 2, 3}));
    EXPECT_EQ(glyph.Size(), QSize(16, 16)) << "a failed load keeps the glyph";
}

TEST(ButtonGlyph, ASpeedButtonTakesNoFocusAndShowsItsGlyphBesideItsCaption)
{
    TSpeedButton button(nullptr);
    ASSERT_TRUE(button.LoadGlyph(twoPartGlyph()));
    button.SetNumGlyphs(2);
    button.SetCaption(u"Query     ");
    auto* tool = static_cast<QToolButton*>(button.Widget());
    EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tool->iconSize(), QSize(16, 16));
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The blanks at the end of the caption have to reach the widget untrimmed.
    EXPECT_EQ(tool->text(), QString("Query     "));
}

}  // namespace
