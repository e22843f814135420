// The clerk's formats from a locale, through the money and date fields as the window has
// them: what a field shows, in a comma-decimal and a point-decimal locale, reads back.
#include "movement_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "vcl/desktop.h"

#include <QLocale>

namespace {

struct LocaleCase {
    const char* locale;
    const char16_t* shown;   // 162000 in the money display format
    const char16_t* edited;  // the same in the edit format
    const char16_t* date;    // 5 January 2024
    const char16_t* wrong;   // what a clerk of the other locale would write: no number here
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << c.locale;
}

class LocaleFormats : public MovementFixture, public ::testing::WithParamInterface<LocaleCase> {
protected:
    void SetUp() override
    {
        saved_ = FormatSettings;
        FormatSettings = vcl::LocaleFormatSettings(QLocale(QString::fromLatin1(GetParam().locale)));
        valTran->DisplayFormat = u"#,##0.00";
        valTran->EditFormat = u"0.00";
        ds->Open();
        ds->Edit();
    }
    void TearDown() override { FormatSettings = saved_; }

private:
    TFormatSettings saved_;
};

TEST_P(LocaleFormats, WhatAFieldShowsIsWhatItReadsBack)
{
    const LocaleCase& c = GetParam();
    valTran->SetAsFloat(162000);
    EXPECT_EQ(valTran->DisplayText(), c.shown);
    EXPECT_EQ(valTran->Text(), c.edited);
    for (const char16_t* typed : {c.shown, c.edited}) {
        valTran->SetAsFloat(1);
        valTran->SetText(typed);
        EXPECT_DOUBLE_EQ(valTran->AsFloat(), 162000) << UnicodeToUtf8(typed);
    }
    EXPECT_THROW(valTran->SetText(c.wrong), EConvertError);
    EXPECT_DOUBLE_EQ(valTran->AsFloat(), 162000);

    const TDateTime day = EncodeDate(2024, 1, 5);
    fecProc->SetAsDateTime(day);
    EXPECT_EQ(fecProc->Text(), c.date);
    fecProc->SetText(fecProc->Text());
    EXPECT_EQ(fecProc->AsDateTime(), day);
}

INSTANTIATE_TEST_SUITE_P(
    CommaAndPointDecimals, LocaleFormats,
    ::testing::Values(LocaleCase{"es_CO", u"162.000,00", u"162000,00", u"5/01/2024", u"162,000.00"},
                      LocaleCase{"en_US", u"162,000.00", u"162000.00", u"1/5/2024", u"162.000,00"}));

TEST(LocaleFormatSettings, TheCLocaleKeepsTheBuiltInFormats)
{
    const TFormatSettings c = vcl::LocaleFormatSettings(QLocale::c());
    const TFormatSettings builtIn;
    EXPECT_EQ(c.ShortDateFormat, builtIn.ShortDateFormat);
    EXPECT_EQ(c.DecimalSeparator, builtIn.DecimalSeparator);
    EXPECT_EQ(c.ThousandSeparator, builtIn.ThousandSeparator);
}

}  // namespace
