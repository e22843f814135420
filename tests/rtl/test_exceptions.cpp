/*
 * Checks that an exception gives the same text in UTF-16 and UTF-8.
 */
#include "rtl/exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(Exceptions, WhatIsTheMessageInUtf8AndFollowsSetMessage)
{
    EConvertError e(u"año");
    EXPECT_STREQ(e.what(), "a\xC3\xB1o");
    e.SetMessage(u"€");
    EXPECT_EQ(e.Message(), u"€");
    // SetMessage must renew the UTF-8 text too, or this would still read "año".
    EXPECT_STREQ(e.what(), "\xE2\x82\xAC");
}

TEST(Exceptions, AbortRaisesTheSilentExceptionWithItsText)
{
    try {
        Abort();
        FAIL() << "Abort returned";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), u"Operación abortada");
    }
}

}  // namespace
