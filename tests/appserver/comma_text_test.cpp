/*
 * Checks how comma text splits into items and how items are joined so that they split back the
 * same.
 */
#include "appserver/comma_text.h"

#include <gtest/gtest.h>

namespace {

using appserver::formatCommaText;
using appserver::parseCommaText;
using Items = std::vector<std::string>;

TEST(CommaText, ParsesTheSuitesRule)
{
    struct Case {
        const char* text;
        Items items;
    };
    // Outside quotes a blank separates items just as a comma does, and a doubled quote stands for
    // one. A trailing comma adds an empty item, while blank text has none.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"ZBiEmple\",\"ZNmConce\"", {"ZBiEmple", "ZNmConce"}},
        {"a, b ,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"\"con blanco\",\"con \"\"comillas\"\"\",\"x,y\"", {"con blanco", "con \"comillas\"", "x,y"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"\"", {""}},
        {"\t\"a\"\r\n,b", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, FormattedItemsParseBackUnchanged)
{
    const Items samples[] = {
        {"/a/b", "/c d/e", "", "f,g", "h\"i"},
        {""},
        {"uno"},
    };
    // The list with one empty item matters: unquoted, it would read back as no items.
    for (const Items& items : samples) EXPECT_EQ(parseCommaText(formatCommaText(items)), items);
    EXPECT_EQ(formatCommaText({"/a/b", "c d"}), "/a/b,\"c d\"");
}

}  // namespace
