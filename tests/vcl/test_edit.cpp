/*
 * Types into a real edit box and checks which events it raises, in what order, and what text
 * results. A character key passes through the key press handler first, which sees the old text and
 * may alter or drop the character; only then does the text change and the change event follow. The
 * tests also cover writes by the program and handlers that throw, whose errors end up in the
 * recorded dialogs.
 */
#include "form_fixture.h"
#include "rtl/exceptions.h"
#include "vcl/stdctrls.h"

#include <string>
#include <vector>

namespace {

// What an edit box reported, in order: "change:<text>" and "key:<code>:<text before>".
class EditTest : public FormTest {
protected:
    EditTest()
    {
        edit = make<TEdit>(u"edt", {10, 10, 120, 21});
        edit->OnChange = [this](TComponent*) { events.push_back("change:" + text()); };
        edit->OnKeyPress = [this](TComponent*, char16_t& key) {
            events.push_back("key:" + std::to_string(int(key)) + ":" + text());
        };
    }
    std::string text() const { return UnicodeToUtf8(edit->Text()); }
    QWidget* box() const { return edit->Widget(); }

    TEdit* edit;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(EditTest, WritingADifferentTextRaisesTheChangeBeforeTheWriteReturnsTheSameTextNothing)
{
    edit->SetText(u"AL");
    EXPECT_EQ(events, Events{"change:AL"});
    edit->SetText(u"AL");
    edit->SetText(u"AL");
    EXPECT_EQ(events, Events{"change:AL"});
    edit->SetText(u"");
    EXPECT_EQ(events, (Events{"change:AL", "change:"}));
}

TEST_F(EditTest, ACharacterKeyIsReportedWithTheTextFromBeforeItThenTheChange)
{
    edit->SetText(u"A");
    events.clear();
    // Key_L without Shift gives a lower-case l, code 108, and Backspace counts as character 8.
    // Each key entry holds the text before the key took effect, and each change entry the text
    // after it.
    QTest::keyClick(box(), Qt::Key_L);
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(events, (Events{"key:108:A", "change:Al", "key:8:Al", "change:A"}));
}

TEST_F(EditTest, KeysThatMakeNoCharacterRaiseNoKeyPress)
{
    edit->SetText(u"ab");
    // Home puts the cursor before the a. Right then moves it past the a, so Delete removes the b;
    // only that deletion leaves an entry.
    QTest::keyClick(box(), Qt::Key_Home);
    events.clear();
    QTest::keyClick(box(), Qt::Key_Right);
    QTest::keyClick(box(), Qt::Key_Delete);
    EXPECT_EQ(events, Events{"change:a"});
}

TEST_F(EditTest, TheKeyPressHandlerCanSwallowOrReplaceTheCharacter)
{
    edit->OnKeyPress = [](TComponent*, char16_t& key) {
        // The character is passed by reference, so what the handler leaves in it is what gets
        // typed, and 0 means nothing. From "axb" the a becomes A, the x is dropped and the b
        // passes: "Ab".
        if (key == u'x') key = 0;
        if (key == u'a') key = u'A';
    };
    QTest::keyClicks(box(), "axb");
    EXPECT_EQ(edit->Text(), u"Ab");
}

TEST_F(EditTest, AKeyPressHandlerThatFailsKeepsTheKeyFromTheTextAndShowsTheError)
{
    edit->OnKeyPress = [](TComponent*, char16_t& key) {
        if (key == u'!') throw Exception(u"no se admite");
    };
    // The error costs only its own key: the b after it is still typed.
    QTest::keyClicks(box(), "a!b");
    EXPECT_EQ(edit->Text(), u"ab");
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"no se admite");
}

// A change handler that writes the text back runs once more inside itself, and an error it
// raises goes to the application's handler rather than to the code that wrote the text.
TEST_F(EditTest, AChangeHandlerMayWriteTheTextBackAndItsAbortStaysSilent)
{
    int runs = 0;
    edit->OnChange = [&](TComponent*) {
        ++runs;
        if (edit->Text() != u"12x") return;
        // This write runs the handler a second time from inside the first. That inner run finds
        // "12" and returns at once, then the outer one aborts, which makes two runs.
        edit->SetText(u"12");
        Abort();
    };
    edit->SetText(u"12x");
    EXPECT_EQ(edit->Text(), u"12");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();

    edit->OnChange = [](TComponent*) { throw Exception(u"falla"); };
    EXPECT_NO_THROW(edit->SetText(u"otro"));
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
}

TEST_F(EditTest, ReadOnlyRefusesTypingAndMaxLengthCutsIt)
{
    edit->SetText(u"fijo");
    edit->SetReadOnly(true);
    QTest::keyClicks(box(), "zz");
    EXPECT_EQ(edit->Text(), u"fijo");
    edit->SetText(u"puede");  // the program still writes it
    EXPECT_EQ(edit->Text(), u"puede");

    edit->SetReadOnly(false);
    edit->SetText(u"");
    edit->SetMaxLength(3);
    QTest::keyClicks(box(), "abcdef");
    EXPECT_EQ(edit->Text(), u"abc");
}

TEST_F(EditTest, EnterAndEscAreCharactersWhenNoButtonTakesThem)
{
    QTest::keyClick(box(), Qt::Key_Return);
    QTest::keyClick(box(), Qt::Key_Escape);
    // Nothing follows the last colon because the box is empty.
    EXPECT_EQ(events, (Events{"key:13:", "key:27:"}));
}

}  // namespace
