/*
 * Exercises Variant, a value that carries its own type code, through conversion, comparison and
 * array handling. VarCast is strict and throws EVariantTypeCastError when the target type has no
 * such value, while readings such as AsInteger are lenient toward Null. Equality compares numbers
 * by value across numeric types but keeps texts, dates and booleans apart from them. The array
 * tests share a fixture whose nested array shows whether copies and assignments reach the inner
 * level.
 */
#include "format_settings_guard.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(Variant, EachValueReportsItsTypeCode)
{
    const std::pair<Variant, TVarType> cases[] = {
        {Variant(), varEmpty},
        {Variant::Null(), varNull},
        {Variant(int16_t(1)), varSmallint},
        {Variant(int32_t(1)), varInteger},
        {Variant(int64_t(1)), varInt64},
        {Variant(1.5), varDouble},
        {Variant(true), varBoolean},
        {Variant(TDateTime(1)), varDate},
        {Variant(u"x"), varUString},
        {Variant::OleStr(u"x"), varOleStr},
        {Variant(ByteBlock{1, 2}), varArray | varByte},
        {Variant::Array(0, 1), varArray | varVariant},
    };
    for (const auto& [value, type] : cases) EXPECT_EQ(VarType(value), type) << type;
}

struct CastCase {
    Variant from;
    TVarType to;
    Variant expected;
};

TEST(VarCast, ConvertsBetweenTheTypes)
{
    FormatSettingsGuard guard;
    // Dates are read day first, so 07/03/2026 is 7 March, and count days from 30 December 1899,
    // which makes that day 46088. True becomes -1 as an integer but the word True as text. Empty
    // converts to 0 or blank text, unlike Null, which the next test expects to be refused for both
    // types.
    const CastCase cases[] = {
        {Variant(u"12"), varInteger, Variant(int32_t(12))},
        {Variant(u" -7 "), varSmallint, Variant(int16_t(-7))},
        {Variant(u"-32768"), varSmallint, Variant(int16_t(-32768))},
        {Variant(u"1.5"), varDouble, Variant(1.5)},
        {Variant(u"12"), varDouble, Variant(12.0)},
        {Variant(u"07/03/2026"), varDate, Variant(EncodeDate(2026, 3, 7))},
        {Variant(u"true"), varBoolean, Variant(true)},
        {Variant(u"0"), varBoolean, Variant(false)},
        {Variant(int32_t(5)), varUString, Variant(u"5")},
        {Variant(1.5), varUString, Variant(u"1.5")},
        {Variant(true), varUString, Variant(u"True")},
        {Variant(EncodeDate(2026, 3, 7)), varUString, Variant(u"07/03/2026")},
        {Variant(true), varInteger, Variant(int32_t(-1))},
        {Variant(2.5), varInteger, Variant(int32_t(2))},  // ties go to even
        {Variant(3.5), varInteger, Variant(int32_t(4))},
        {Variant(-2.6), varSmallint, Variant(int16_t(-3))},
        {Variant(int16_t(7)), varDate, Variant(TDateTime(7))},
        {Variant(EncodeDate(2026, 3, 7)), varDouble, Variant(46088.0)},
        {Variant(), varInteger, Variant(int32_t(0))},
        {Variant(), varUString, Variant(u"")},
        {Variant(u"x"), varNull, Variant::Null()},
        {Variant::Null(), varNull, Variant::Null()},
        {Variant(u"x"), varEmpty, Variant()},
        {Variant(int64_t(1) << 40), varDouble, Variant(1099511627776.0)},
    };
    for (const CastCase& c : cases) {
        const Variant result = VarCast(c.from, c.to);
        // The type is checked by itself because == treats 5 and 5.0 as equal, so a result of the
        // wrong numeric type would pass the next check.
        EXPECT_EQ(VarType(result), c.to) << UnicodeToUtf8(VarToStr(c.from)) << " to " << c.to;
        EXPECT_TRUE(result == c.expected) << UnicodeToUtf8(VarToStr(c.from)) << " to " << c.to
                                          << " gave " << UnicodeToUtf8(VarToStr(result));
    }
    EXPECT_EQ(VarType(VarCast(Variant(u"x"), varOleStr)), varOleStr);
    EXPECT_EQ(VarCast(Variant::OleStr(u"x"), varUString).AsString(), u"x");
}

TEST(VarCast, FailsWithATypeCastErrorWhenThereIsNoSuchValue)
{
    FormatSettingsGuard guard;
    // A number out of range fails instead of being cut down: 40000 is refused for varSmallint both
    // as text and as integer, since the limit is 32767. varByte serves as an array element type,
    // but a scalar cast to it is refused.
    const std::pair<Variant, TVarType> cases[] = {
        {Variant(u"12a"), varInteger},
        {Variant(u""), varInteger},
        {Variant(u" "), varSmallint},
        {Variant(u"1.5"), varInteger},  // a decimal text is no whole number
        {Variant(u"2147483648"), varInteger},
        {Variant(u"40000"), varSmallint},
        {Variant(int32_t(40000)), varSmallint},
        {Variant(-32769.0), varSmallint},
        {Variant(int64_t(1) << 40), varInteger},
        {Variant(1e300), varInteger},
        {Variant(u"x"), varDouble},
        {Variant(u"1,5"), varDouble},
        {Variant(u"31/02/2026"), varDate},
        {Variant(u"abc"), varDate},
        {Variant(u"maybe"), varBoolean},
        {Variant::Null(), varInteger},
        {Variant::Null(), varUString},
        {Variant(ByteBlock{1}), varInteger},
        {Variant::Array(0, 0), varUString},
        {Variant(int32_t(1)), varArray | varVariant},
        {Variant(int32_t(1)), varByte},
    };
    for (const auto& [value, type] : cases) {
        EXPECT_THROW(VarCast(value, type), EVariantTypeCastError) << type;
        // Callers tell a failed conversion apart by catching the variant family.
        EXPECT_THROW(VarCast(value, type), EVariantError) << type;
    }
}

TEST(Variant, TextReadingsFollowTheSettingsRules)
{
    FormatSettingsGuard guard;
    EXPECT_EQ(VarToStr(Variant::Null()), u"");
    EXPECT_EQ(Variant(0.1 + 0.2).AsString(), u"0.30000000000000004");
    // Half a day is 12:00:00; a date without a fraction is written without a time, as in the
    // VarCast table.
    EXPECT_EQ(Variant(TDateTime(EncodeDate(2026, 3, 7).Val + 0.5)).AsString(), u"07/03/2026 12:00:00");
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(Variant(2.5).AsString(), u"2,5");
    EXPECT_DOUBLE_EQ(Variant(u"2,5").AsFloat(), 2.5);
    // Null reads as 0 here, where VarCast to varInteger throws.
    EXPECT_EQ(Variant::Null().AsInteger(), 0);
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_THROW(Variant(u"1").AsBytes(), EVariantTypeCastError);
}

TEST(Variant, EqualityIsTypeAware)
{
    // Integers must not be compared through double: INT64_MAX would round up to 2^63 and wrongly
    // match. A date does not equal a plain number, nor true the integer -1, even though VarCast
    // turns one into the other. Null equals Null but not Empty.
    const std::tuple<Variant, Variant, bool> cases[] = {
        {Variant(int32_t(5)), Variant(5.0), true},
        {Variant(int16_t(5)), Variant(int64_t(5)), true},
        {Variant(int32_t(5)), Variant(5.5), false},
        {Variant(int64_t(INT64_MAX)), Variant(9223372036854775807.0), false},  // that double is 2^63
        {Variant(u"a"), Variant(u"A"), false},
        {Variant(u"5"), Variant(int32_t(5)), false},
        {Variant(u"x"), Variant::OleStr(u"x"), true},
        {Variant::Null(), Variant::Null(), true},
        {Variant::Null(), Variant(), false},
        {Variant(), Variant(u""), false},
        {Variant(TDateTime(5)), Variant(5.0), false},
        {Variant(TDateTime(5)), Variant(TDateTime(5)), true},
        {Variant(true), Variant(int32_t(-1)), false},
        {Variant(ByteBlock{1, 2}), Variant(ByteBlock{1, 2}), true},
        {Variant(ByteBlock{1, 2}), Variant(ByteBlock{1, 3}), false},
    };
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(a == b, equal) << UnicodeToUtf8(VarToStr(a)) << " vs " << UnicodeToUtf8(VarToStr(b));
        EXPECT_EQ(b == a, equal);
    }
}

class VariantArray : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test may change or replace paths without
    // affecting the next.
    void SetUp() override
    {
        paths = VarArrayCreate(1, 3);
        paths[1] = Variant(u"uno");
        paths[2] = Variant(int32_t(2));
        paths[3] = VarArrayCreate(0, 0);
        // Indexing must yield a reference to the stored element; with a copy, this write would
        // vanish.
        paths[3][0] = Variant(u"dentro");
    }
    Variant paths;
};

TEST_F(VariantArray, BoundsAreCheckedOnBothSides)
{
    EXPECT_TRUE(VarIsArray(paths));
    EXPECT_EQ(VarArrayLowBound(paths), 1);
    EXPECT_EQ(VarArrayHighBound(paths), 3);
    EXPECT_EQ(paths[1].AsString(), u"uno");
    EXPECT_THROW(paths[0], EVariantBadIndexError);
    EXPECT_THROW(paths[4], EVariantBadIndexError);
    EXPECT_THROW(VarArrayLowBound(paths, 2), EVariantError);
    EXPECT_THROW(Variant(u"x")[0], EVariantError);
    EXPECT_THROW(VarArrayHighBound(Variant(int32_t(1))), EVariantError);
}

TEST_F(VariantArray, CopiesOwnTheirElementsAtEveryDepth)
{
    Variant copy = paths;
    copy[1] = Variant(u"cambiado");
    // The nested write is the telling one: a copy that shared inner arrays would turn dentro into
    // fuera in the original too.
    copy[3][0] = Variant(u"fuera");
    EXPECT_EQ(paths[1].AsString(), u"uno");
    EXPECT_EQ(paths[3][0].AsString(), u"dentro");
    EXPECT_FALSE(copy == paths);

    Variant assigned;
    assigned = paths;
    EXPECT_TRUE(assigned == paths);
    assigned[2] = Variant(int32_t(3));
    EXPECT_EQ(paths[2].AsInteger(), 2);
}

TEST_F(VariantArray, AssigningAnElementToItsOwnArrayIsSafe)
{
    // The source lives inside the target. Releasing the old array before taking the element out
    // would read freed memory, so the element has to be secured first.
    paths = paths[3];
    EXPECT_EQ(VarArrayHighBound(paths), 0);
    EXPECT_EQ(paths[0].AsString(), u"dentro");
    paths = paths[0];
    EXPECT_EQ(paths.AsString(), u"dentro");
}

TEST(VariantArrayCreate, BoundsAndElementTypes)
{
    // An empty array has its high bound one below the low; 0 to -2 goes further and is refused.
    const Variant empty = VarArrayCreate(0, -1);
    EXPECT_EQ(VarArrayHighBound(empty), -1);
    EXPECT_THROW(VarArrayCreate(0, -2), EVariantError);
    EXPECT_THROW(VarArrayCreate(0, 1, varNull), EVariantError);

    // Elements of a typed array start as that type's zero, not as Empty.
    const Variant numbers = VarArrayCreate(-1, 1, varInteger);
    EXPECT_EQ(VarType(numbers[-1]), varInteger);
    EXPECT_EQ(numbers[1].AsInteger(), 0);

    // Bounds 0 to 3 give four zero bytes, which AsBytes reads as one block.
    const Variant bytes = VarArrayCreate(0, 3, varByte);
    EXPECT_EQ(VarType(bytes), varArray | varByte);
    EXPECT_EQ(bytes.AsBytes(), ByteBlock(4, 0));
    EXPECT_EQ(VarArrayHighBound(bytes), 3);
}

}  // namespace
