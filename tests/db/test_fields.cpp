// Fields: conversions and their errors, text cut to size, null readings, formats, validation.
#include "movement_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <functional>

namespace {

// Exercises the typed fields of the movement dataset through assignment and reading: conversions,
// ranges, cutting to size, formats and the validation events. The Fields fixture opens the dataset
// and starts editing its first row, so a test can assign at once and compare with that row's
// values, such as 10 in COD_CONC and 100 in COD_EMPL. Refused assignments run as a table of cases,
// each checked for its kind of error, its message and the untouched values. The last two tests use
// the plain fixture, because they need the dataset closed, browsing or empty.
class Fields : public MovementFixture {
protected:
    void SetUp() override
    {
        ds->Open();
        ds->Edit();
    }
};

struct BadAssignment {
    const char* name;
    // Takes the fixture as an argument because the cases are built before any test object exists.
    std::function<void(MovementFixture&)> assign;
    bool conversion;          // EConvertError; otherwise a range error (EDatabaseError)
    const char* mentions[2];  // fragments the message must hold
};

void PrintTo(const BadAssignment& c, std::ostream* os)
{
    *os << c.name;
}

// Gets the open, editing dataset from Fields and the case from GoogleTest's parameter interface.
class FieldsRefuse : public Fields, public ::testing::WithParamInterface<BadAssignment> {};

TEST_P(FieldsRefuse, WithAClearErrorAndKeepTheOldValue)
{
    const BadAssignment& c = GetParam();
    // Remembers the three fields that the cases assign to, so one comparison serves whichever of
    // them a case uses.
    UnicodeString concBefore = codConc->AsString(), valBefore = valTran->AsString(),
                  fecBefore = fecProc->AsString();
    // The flag picks the exception type to wait for. messageOf() records a failure when nothing is
    // raised, and the empty text it then returns fails the fragment checks too.
    std::string message = c.conversion ? messageOf<EConvertError>([&] { c.assign(*this); })
                                       : messageOf<EDatabaseError>([&] { c.assign(*this); });
    for (const char* fragment : c.mentions)
        EXPECT_NE(message.find(fragment), std::string::npos) << message;
    EXPECT_EQ(codConc->AsString(), concBefore);
    EXPECT_EQ(valTran->AsString(), valBefore);
    EXPECT_EQ(fecProc->AsString(), fecBefore);
    // A refused assignment must not mark the record as modified, or moving away would post it.
    EXPECT_FALSE(ds->Modified());
}

// COD_CONC holds 16 bits, from -32768 to 32767, so 40000 and -40000 are range errors while 12a is
// a conversion error. 1e12 does not fit in 32 bits either, so the range has to be checked before
// the float is narrowed. The text 1.5 is refused as an integer, although a float with a fraction
// is accepted. 31/02/2024 is well formed but names a day that February lacks.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldsRefuse,
    ::testing::Values(BadAssignment{"IntegerOutsideInt16",
                                    [](MovementFixture& f) { f.codConc->SetAsInteger(40000); },
                                    false,
                                    {"40000", "-32768 a 32767"}},
                      BadAssignment{"TextOutsideInt16",
                                    [](MovementFixture& f) { f.codConc->SetAsString(u"-40000"); },
                                    false,
                                    {"-40000", "'Código'"}},
                      BadAssignment{"FloatOutsideInt16",
                                    [](MovementFixture& f) { f.codConc->SetAsFloat(1e12); },
                                    false,
                                    {"'Código'", "32767"}},
                      BadAssignment{"TextIntoFloat",
                                    [](MovementFixture& f) { f.valTran->SetAsString(u"abc"); },
                                    true,
                                    {"'abc'", "'Valor'"}},
                      BadAssignment{"TextIntoInteger",
                                    [](MovementFixture& f) { f.codConc->SetAsString(u"12a"); },
                                    true,
                                    {"'12a'", "'Código'"}},
                      BadAssignment{"FractionIntoInteger",
                                    [](MovementFixture& f) { f.codConc->SetAsString(u"1.5"); },
                                    true,
                                    {"'1.5'", "'Código'"}},
                      BadAssignment{"VariantTextIntoInteger",
                                    [](MovementFixture& f) { f.codConc->SetAsVariant(Variant(u"x")); },
                                    true,
                                    {"'x'", "'Código'"}},
                      BadAssignment{"NoDate",
                                    [](MovementFixture& f) { f.fecProc->SetAsString(u"31/02/2024"); },
                                    true,
                                    {"'31/02/2024'", "'Fecha Proceso'"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fields, NumbersConvertBetweenTypesWithinRange)
{
    // The fraction is dropped before the upper limit is applied: 32767.4 becomes 32767 and fits.
    codConc->SetAsFloat(32767.4);
    EXPECT_EQ(codConc->AsInteger(), 32767);
    // Spaces around the number are ignored, and the lowest 16-bit value is still accepted.
    codConc->SetAsString(u" -32768 ");
    EXPECT_EQ(codConc->AsInteger(), -32768);
    valTran->SetAsInteger(7);
    EXPECT_EQ(valTran->AsFloat(), 7.0);
    EXPECT_TRUE(ds->Modified());
}

TEST_F(Fields, EmptyTextEmptiesNumbersButIsAValueOfStrings)
{
    // A number has no empty value, so empty text becomes null. A string field keeps the two apart,
    // and its empty text is not null.
    codConc->SetAsString(u"");
    EXPECT_TRUE(codConc->IsNull());
    obsErva->SetAsString(u"");
    EXPECT_FALSE(obsErva->IsNull());
    EXPECT_EQ(obsErva->AsString(), u"");
}

TEST_F(Fields, StringsAreEightBitTextCutToSize)
{
    // The text has 20 characters and the field holds 10, so it is cut after the l of los. In code
    // page 1252 the ñ takes one byte, F1, and the cut falls at the same place in bytes and in
    // characters.
    obsErva->SetAsString(u"Señor de los anillos");
    EXPECT_EQ(obsErva->AsString(), u"Señor de l");
    EXPECT_EQ(obsErva->AsAnsiString(), std::string("Se\xF1or de l"));
    obsErva->SetAsString(u"€ 5");  // a character that code page 1252 holds in one byte
    EXPECT_EQ(obsErva->AsAnsiString(), std::string("\x80 5"));
    obsErva->SetAsString(u"Ω");  // one it cannot hold
    // The replacement happens on assignment, so the original character cannot be read back.
    EXPECT_EQ(obsErva->AsString(), u"?");
}

TEST_F(Fields, VariantsAreTypedAsTheField)
{
    EXPECT_EQ(VarType(codConc->AsVariant()), varSmallint);
    EXPECT_EQ(VarType(valTran->AsVariant()), varDouble);
    EXPECT_EQ(VarType(fecProc->AsVariant()), varDate);
    EXPECT_EQ(VarType(obsErva->AsVariant()), varUString);
    // The type of the variant follows the value too: a cleared field gives a null variant, not a
    // smallint zero.
    codConc->Clear();
    EXPECT_EQ(VarType(codConc->AsVariant()), varNull);
    // Text in a variant is converted to the type of the field, as SetAsString does.
    codConc->SetAsVariant(Variant(u"15"));
    EXPECT_EQ(codConc->AsInteger(), 15);
}

TEST_F(Fields, DisplayAndEditFormats)
{
    valTran->DisplayFormat = u"#,##0.00";
    valTran->EditFormat = u"0.00";
    valTran->SetAsFloat(1234567.5);
    // The three readings differ on purpose: DisplayText uses the display format, Text the edit
    // format, and AsString neither, so it shows no thousands separators or padding zeros.
    EXPECT_EQ(valTran->DisplayText(), u"1,234,567.50");
    EXPECT_EQ(valTran->Text(), u"1234567.50");
    EXPECT_EQ(valTran->AsString(), u"1234567.5");
    fecProc->DisplayFormat = u"yyyy-mm-dd";
    fecProc->SetAsDateTime(EncodeDate(2024, 2, 29));
    EXPECT_EQ(fecProc->DisplayText(), u"2024-02-29");
    codConc->Clear();
    // A null shows as empty text, not as a formatted zero.
    EXPECT_EQ(codConc->DisplayText(), u"");
}

TEST_F(Fields, ValidateSeesTheValueBeingAssigned)
{
    std::vector<UnicodeString> seen;
    int changes = 0;
    // During the event the field reads as the new value, before the assignment is final. Clear
    // goes through the same event, with the field reading as null.
    codEmpl->OnValidate = [&](TField& f) { seen.push_back(f.IsNull() ? u"<null>" : f.AsString()); };
    codEmpl->OnChange = [&](TField&) { ++changes; };
    codEmpl->SetAsFloat(555);
    codEmpl->Clear();
    EXPECT_EQ(seen, (std::vector<UnicodeString>{u"555", u"<null>"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(Fields, AnErrorInValidateAbandonsTheAssignment)
{
    int changes = 0;
    codEmpl->OnValidate = [](TField& f) {
        // The exception leaves through SetAsFloat with its own type. The stored 100 is back,
        // OnChange is not called, and the record is still in edit state and unmodified.
        if (f.AsFloat() == 999) throw EServerError(u"servidor caído");
    };
    codEmpl->OnChange = [&](TField&) { ++changes; };
    EXPECT_THROW(codEmpl->SetAsFloat(999), EServerError);
    EXPECT_EQ(codEmpl->AsFloat(), 100.0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(ds->Modified());
    EXPECT_EQ(ds->State(), dsEdit);
}

TEST_F(MovementFixture, AssigningOutsideEditOrInsertIsRefused)
{
    // Refused in two states: first with the dataset closed, then while it is merely browsing,
    // where the stored 10 must survive.
    EXPECT_THROW(codConc->SetAsInteger(1), EDatabaseError);  // closed
    ds->Open();
    std::string message = messageOf<EDatabaseError>([&] { codConc->SetAsInteger(1); });
    EXPECT_NE(message.find("QryMov no está en modo de edición o inserción"), std::string::npos)
        << message;
    EXPECT_EQ(codConc->AsInteger(), 10);
}

TEST_F(MovementFixture, FieldsReadAsEmptyWithoutACurrentRecord)
{
    // The same expectations serve two situations, a closed dataset and an open one without rows.
    // Reading raises no error in either: numbers give 0, text is empty and variants are null.
    auto expectEmpty = [&] {
        EXPECT_TRUE(codConc->IsNull());
        EXPECT_EQ(obsErva->AsString(), u"");
        EXPECT_EQ(codConc->AsInteger(), 0);
        EXPECT_EQ(valTran->AsFloat(), 0.0);
        EXPECT_TRUE(valTran->AsVariant().IsNull());
    };
    expectEmpty();  // closed
    server.tables[kProvider].rows.clear();
    ds->Open();
    expectEmpty();  // open and empty
    ds->Close();
    // Puts the four rows back while the dataset is closed; the next opening fetches them.
    server.tables[kProvider] = movementTable();
    ds->Open();
    // Moves from row 1 to row 3, whose COD_CONC is null.
    ds->MoveBy(2);
    EXPECT_TRUE(codConc->IsNull());  // a stored null
    EXPECT_EQ(codConc->AsString(), u"");
}

}  // namespace
