/*
 * Checks the string list as an indexed container and as text in two forms, lines and comma text.
 * The setters are run on a list that already holds an item, to show that they replace the
 * contents. The comma text getter is then tied to its setter by a round trip.
 */
#include "rtl/exceptions.h"
#include "rtl/string_list.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Items = std::vector<UnicodeString>;

TEST(StringList, EditsKeepOrderAndCheckIndexes)
{
    TStringList list;
    EXPECT_EQ(list.Add(u"b"), 0);
    EXPECT_EQ(list.Add(u"b"), 1);  // duplicates allowed
    list.Insert(0, u"a");
    list.Insert(3, u"c");  // at Count appends
    EXPECT_EQ(list.Items(), (Items{u"a", u"b", u"b", u"c"}));
    list.Delete(1);
    list.Put(0, u"A");
    EXPECT_EQ(list.Items(), (Items{u"A", u"b", u"c"}));
    // The search ignores case: "C" finds the "c" at index 2.
    EXPECT_EQ(list.IndexOf(u"C"), 2);
    EXPECT_EQ(list.IndexOf(u"d"), -1);

    // With three items, 3 is already too far for reading and deleting, though Insert would take it
    // as an append.
    EXPECT_THROW(list[3], EListError);
    EXPECT_THROW(list[-1], EListError);
    EXPECT_THROW(list.Delete(3), EListError);
    EXPECT_THROW(list.Insert(5, u"x"), EListError);
    EXPECT_THROW(list.Insert(-1, u"x"), EListError);
    // None of the refused calls may have changed the list.
    EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, TextEndsEveryLineWithCrLf)
{
    TStringList list;
    EXPECT_EQ(list.Text(), u"");
    list.Add(u"a");
    list.Add(u"");
    list.Add(u"b");
    // An empty item still gets its own line end, while an empty list gives no text at all.
    EXPECT_EQ(list.Text(), u"a\r\n\r\nb\r\n");
}

TEST(StringList, SetTextSplitsAtAnyLineBreak)
{
    // Carriage return and line feed make one break in that order alone; "\n\r" is two breaks with
    // an empty line between them.
    const std::pair<const char16_t*, Items> cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},  // the last break ends a line, it opens none
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc", {u"a", u"b", u"c"}},
        {u"a\r\n\r\nb", {u"a", u"", u"b"}},
        {u"\r\n", {u""}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u" x \t", {u" x \t"}},
    };
    for (const auto& [text, expected] : cases) {
        TStringList list;
        list.Add(u"old");
        list.SetText(text);
        EXPECT_EQ(list.Items(), expected) << UnicodeToUtf8(text);
    }
}

TEST(CommaText, SetterFollowsTheClassLibrarysRule)
{
    // A single comma separates two empty items. In a quoted item a doubled quote stands for one
    // quote, the closing quote ends the item even without a comma, and a missing closing quote
    // lets the item run to the end of the text.
    const std::pair<const char16_t*, Items> cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"a,b,c", {u"a", u"b", u"c"}},
        {u"a,b,", {u"a", u"b", u""}},  // a comma at the very end adds one empty item
        {u"a, ", {u"a"}},              // ...but not when blanks follow it
        {u",", {u"", u""}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"  a", {u"a"}},
        {u"\t\x01 a , b", {u"a", u"b"}},
        {u"a b", {u"a", u"b"}},  // a blank ends an unquoted item
        {u"a\tb", {u"a", u"b"}},
        {u"a  ,  b", {u"a", u"b"}},
        {u"\"x, y\",z", {u"x, y", u"z"}},
        {u"\" lead\",\"\"", {u" lead", u""}},
        {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
        {u"\"a\"b", {u"a", u"b"}},
        {u"a\"b", {u"a\"b"}},  // a quote inside an unquoted item is an ordinary character
        {u"\"open, x", {u"open, x"}},
        {u"C:\\Prog\\a.exe,\"C:\\Program Files\\b.exe\"",
         {u"C:\\Prog\\a.exe", u"C:\\Program Files\\b.exe"}},
    };
    for (const auto& [text, expected] : cases) {
        TStringList list;
        list.Add(u"old");
        list.SetCommaText(text);
        EXPECT_EQ(list.Items(), expected) << UnicodeToUtf8(text);
    }
}

TEST(CommaText, GetterQuotesWhatTheSetterWouldSplitAndRoundTrips)
{
    TStringList list;
    for (const char16_t* s : {u"plain", u"b c", u"", u"d,e", u"q\"x", u"t\tu", u"\"", u"ñ"})
        list.Add(s);
    // Blanks, tabs, commas, quotes and emptiness each force quoting. A lone quote becomes four:
    // two around it and the quote itself doubled.
    EXPECT_EQ(list.CommaText(), u"plain,\"b c\",\"\",\"d,e\",\"q\"\"x\",\"t\tu\",\"\"\"\",ñ");
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.Items(), list.Items());
    // No text means no items; a single empty item would be written as a pair of quotes.
    EXPECT_EQ(TStringList().CommaText(), u"");
}

}  // namespace
