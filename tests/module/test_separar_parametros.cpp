/*
 * These tests fix how SepararParametros splits a text. Spaces separate items, quotes hold a phrase
 * together, and the first item beginning with AND, in either case, is written back into the
 * caller's text instead of the list. The remaining items land in the global gSlParams, so a test
 * reads it right after its own parse. A table covers the grammar, and two further tests cover the
 * list's lifetime and long input.
 */
#include "basilon/globals.h"
#include "rtl/sysutils.h"
#include "separar_parametros.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* input;
    const char16_t* items;  // joined with "; "
    const char16_t* hpv;
};

// The separator goes before each item but the first, so an empty item stays visible: a, empty, b
// gives "a; ; b".
UnicodeString joined(const TStringList& list)
{
    UnicodeString out;
    for (int i = 0; i < list.Count(); ++i) out += (i ? u"; " : u"") + list[i];
    return out;
}

class SepararParametrosTable : public ::testing::TestWithParam<Case> {};

TEST_P(SepararParametrosTable, ItemsAndFirstAndItem)
{
    const Case& c = GetParam();
    UnicodeString text = c.input;
    SepararParametros(text);
    ASSERT_TRUE(gSlParams);
    EXPECT_EQ(UnicodeToUtf8(joined(*gSlParams)), UnicodeToUtf8(c.items)) << UnicodeToUtf8(c.input);
    EXPECT_EQ(UnicodeToUtf8(text), UnicodeToUtf8(c.hpv)) << UnicodeToUtf8(c.input);
}

// AND matches as a prefix, so ANDES counts too. When two items match, the first goes to the text
// and the second is dropped from both results. A tab inside a word does not separate, though
// trailing tabs and line ends are trimmed, as are blanks at the ends of a phrase.
INSTANTIATE_TEST_SUITE_P(
    Grammar, SepararParametrosTable,
    ::testing::Values(Case{u"a b", u"a; b", u""}, Case{u"a     b", u"a; b", u""},
                      Case{u"\"x y\" AND c=1", u"x y; c=1", u"AND"},
                      Case{u"\"AND COD_EMPL = 5\" z", u"z", u"AND COD_EMPL = 5"},
                      Case{u"z \"and a\" \"AND b\"", u"z", u"and a"}, Case{u"ANDES x", u"x", u"ANDES"},
                      Case{u"\"  a b  \"c", u"a b; c", u""}, Case{u"a \"\" b", u"a; ; b", u""},
                      Case{u"a\tb", u"a\tb", u""}, Case{u"a b\t\r\n", u"a; b", u""},
                      // The readings chosen where the grammar leaves room:
                      Case{u" a b", u"a; b", u""},       // a leading blank makes no empty item
                      Case{u"a \"b c", u"a; b c", u""},  // an unclosed phrase runs to the end
                      Case{u"ab\"cd ef\" g", u"ab; cd ef; g",
                           u""}),  // a quote inside a word opens a phrase
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SepararParametros, EachParseMakesANewListAndAnEarlierHolderKeepsItsOwn)
{
    UnicodeString first = u"uno dos";
    SepararParametros(first);
    // This copy shares ownership, so the first list survives the second parse and its two items
    // can still be counted.
    std::shared_ptr<TStringList> held = gSlParams;
    UnicodeString second = u"tres";
    SepararParametros(second);
    EXPECT_NE(held, gSlParams);
    EXPECT_EQ(held->Count(), 2);
    EXPECT_EQ(gSlParams->Count(), 1);
    EXPECT_EQ(UnicodeToUtf8((*gSlParams)[0]), "tres");
}

TEST(SepararParametros, TextsOverTheHostLimitAreParsedWhole)
{
    UnicodeString text;
    // The 6000 items take 30000 characters for "item" and the blank plus 22890 digits, 52890 in
    // all, well over the limit checked below.
    for (int i = 0; i < 6000; ++i) text += u"item" + IntToStr(i) + u" ";
    text += u"ANDFIN";
    ASSERT_GT(text.size(), 32767u);
    SepararParametros(text);
    EXPECT_EQ(gSlParams->Count(), 6000);
    EXPECT_EQ(UnicodeToUtf8(text), "ANDFIN");
}

}  // namespace
