/*
 * Pins down how values, date text, frames and requests are carried on the wire, and which
 * malformed input is refused. Single values go through encoded and decoded, which pair a Writer
 * with a Reader. The request tests work one level up: the encoder returns a whole frame, while the
 * decoder takes the body behind its four-byte length. Refusals are checked by exception type, and
 * for dates inside a packet or change also by the field name in the message.
 */
#include "wire/codec.h"
#include "wire/data_packet.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using wire::Value;

// Ends with expectEnd, so a value followed by leftover bytes throws instead of passing as a good
// decode.
Value decoded(const std::string& bytes)
{
    wire::Reader in(bytes);
    Value v = in.value();
    in.expectEnd();
    return v;
}

std::string encoded(const Value& v)
{
    wire::Writer out;
    out.value(v);
    return out.take();
}

TEST(ValueCodec, EveryTypeRoundTrips)
{
    // The doubles are exact binary fractions, so plain equality holds after the trip. The blob has
    // zeros inside and at its end, which a reader stopping at a terminator would lose.
    const Value values[] = {
        Value(),
        Value::null(),
        Value(true),
        Value(std::int16_t{-32768}),
        Value(std::int32_t{2147483647}),
        Value(-0.125),
        Value::date(45322.5),
        Value("Nómina, \"con comillas\" y ñ"),
        Value(std::string()),
        Value(wire::Blob{0, 1, 255, 0}),
        Value::array({Value("a"), Value::null(), Value::array({Value(1)}, 5)}, -2),
        Value::array({}, 0),
    };
    for (const Value& v : values) EXPECT_EQ(decoded(encoded(v)), v) << wire::valueTypeName(v.type());
}

TEST(ValueCodec, MalformedBytesAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The loop runs kMaxNesting + 1 times, one level past the limit, each pass opening an array
    // that holds one element. The closing zero byte supplies the innermost value, leaving depth as
    // the reason to refuse.
    const std::string tooDeep = [] {
        std::string s;
        for (int i = 0; i <= wire::kMaxNesting; ++i) s += std::string("\x09\0\0\0\0\x01\0\0\0", 9);
        return s + '\0';
    }();
    // Strings with embedded zeros carry an explicit length, since construction from a bare literal
    // would stop at the first zero. The text case claims 2147483647 bytes and has 3; its literal
    // is split so that "abc" is not swallowed as more hex digits of \x7f.
    const Case cases[] = {
        {"unknown tag", "\x42"},
        {"nothing at all", ""},
        {"truncated int32", std::string("\x04\x01\x02", 3)},
        {"text longer than the data", std::string("\x07\xff\xff\xff\x7f"
                                                  "abc",
                                                  8)},
        {"blob longer than the data", std::string("\x08\x10\0\0\0"
                                                  "x",
                                                  6)},
        {"array count beyond the data", std::string("\x09\0\0\0\0\xff\xff\xff\x0f", 9)},
        {"bool other than 0 or 1", "\x02\x07"},
        {"arrays nested too deep", tooDeep},
        {"trailing bytes", std::string("\x01\x01", 2)},
    };
    for (const Case& c : cases) EXPECT_THROW(decoded(c.bytes), wire::ProtocolError) << c.what;
}

TEST(ValueConversion, ReadingsAcrossTypes)
{
    EXPECT_EQ(Value("12").asInteger(), 12);
    // 2.5 becoming 3 rules out both truncation and rounding half to even, which would give 2.
    EXPECT_EQ(Value(2.5).asInteger(), 3);
    EXPECT_EQ(Value(std::int16_t{7}).asText(), "7");
    EXPECT_EQ(Value(1001.0).asText(), "1001");
    EXPECT_EQ(Value::null().asText(), "");
    EXPECT_DOUBLE_EQ(Value("2024-01-31 12:00:00").asDouble(), 45322.5);
    EXPECT_THROW(Value("doce").asInteger(), wire::ConversionError);
    EXPECT_THROW(Value::array({}).asText(), wire::ConversionError);
    EXPECT_THROW(Value(1).asArray(), wire::ConversionError);
}

TEST(DateText, MatchesTheAutomationDateOrigin)
{
    struct Case {
        const char* text;
        double days;
    };
    // Before day 0 the fraction still counts forward from midnight: 1899-12-29 06:00 is day -1
    // with a quarter day, written -1.25, where plain arithmetic would give -0.75.
    const Case cases[] = {
        {"1899-12-30 00:00:00", 0},
        {"1900-01-01 00:00:00", 2},
        {"1899-12-29 06:00:00", -1.25},
        {"2024-02-29 18:00:00", 45351.75},
        {"2000-01-01 00:00:01", 36526 + 1.0 / 86400},
    };
    for (const Case& c : cases) {
        double days = 0;
        ASSERT_TRUE(wire::parseDateText(c.text, days)) << c.text;
        EXPECT_NEAR(days, c.days, 1e-9) << c.text;
        // Formatting has to round to the nearest second: one second is 1/86400 of a day, which a
        // double holds only approximately.
        EXPECT_EQ(wire::formatDateText(c.days), c.text);
    }
    double days = 0;
    EXPECT_TRUE(wire::parseDateText("2024-01-31", days));
    EXPECT_DOUBLE_EQ(days, 45322);
    for (const char* bad :
         {"2023-02-29 00:00:00", "2024-13-01", "2024-01-31 24:00:00", "31/01/2024", ""})
        EXPECT_FALSE(wire::parseDateText(bad, days)) << bad;
}

TEST(DateText, DatesOutsideTheYears0001To9999AreRefusedWhereverTheyArrive)
{
    EXPECT_EQ(wire::formatDateText(-693593), "0001-01-01 00:00:00");
    EXPECT_EQ(wire::formatDateText(2958465 + 86399.0 / 86400), "9999-12-31 23:59:59");
    // NaN fails every ordered comparison, so a check that looks only for too small or too large
    // would let it pass. -9.3e18 is below the signed 64-bit range, so the range has to be checked
    // before any conversion to an integer.
    const double outside[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        1e300,
        -1e300,
        3000000,
        2958466,
        2958465.999999999,  // rounds to the first second of the year 10000
        -693594,
        -9.3e18,
    };
    for (double days : outside) {
        EXPECT_FALSE(wire::validDateDays(days)) << days;
        EXPECT_THROW(wire::formatDateText(days), wire::ConversionError) << days;
        EXPECT_THROW(Value::date(days).asText(), wire::ConversionError) << days;

        // The decoders refuse it before anyone converts it.
        wire::Writer value;
        value.value(Value::date(days));
        wire::Reader in(value.bytes());
        EXPECT_THROW(in.value(), wire::ProtocolError) << days;
        // The packet is written with a Float column, which accepts these numbers, and then
        // relabelled, because a DateTime column is refused on the writing side too, as the
        // PacketWriter below shows.
        wire::DataPacket asFloat;
        asFloat.columns = {{"FEC_PROC", wire::FieldType::Float, 0, 0}};
        asFloat.addRow({Value(days)});
        wire::Writer cell;
        wire::writeDataPacket(cell, asFloat);
        std::string bytes = cell.take();
        // Offset 16 skips the column count (4), the name length (4) and the eight letters of
        // FEC_PROC. A name of another length moves the type byte.
        bytes[4 + 4 + 8] = static_cast<char>(wire::FieldType::DateTime);  // the column's type byte
        wire::Reader packet(bytes);
        // A try block instead of EXPECT_THROW, because the message must also name the column.
        try {
            wire::readDataPacket(packet);
            ADD_FAILURE() << days << " read as a date";
        } catch (const wire::ProtocolError& e) {
            EXPECT_NE(std::string(e.what()).find("FEC_PROC"), std::string::npos) << e.what();
        }
        wire::Writer out;
        wire::PacketWriter writer(out, {{"FEC_PROC", wire::FieldType::DateTime, 0, 0}});
        writer.beginRow();
        EXPECT_THROW(writer.real(days), wire::Error) << days;
    }
    const std::string apply = wire::encodeRequest(wire::ApplyRequest{
        "DtsPVexlora",
        0,
        {{wire::ChangeKind::Insert, {{"FEC_PROC", 7, Value(), Value::date(3000000)}}}}});
    try {
        // Skips the length prefix; the view points into apply, which has to outlive the call.
        wire::decodeRequest(std::string_view(apply).substr(4));
        ADD_FAILURE() << "a date of the year 10113 was decoded";
    } catch (const wire::ProtocolError& e) {
        EXPECT_NE(std::string(e.what()).find("el campo FEC_PROC"), std::string::npos) << e.what();
    }
    double days = 0;
    EXPECT_FALSE(wire::parseDateText("0000-12-31 00:00:00", days)) << "there is no year 0";
}

TEST(FrameReader, AssemblesFramesFedByteByByte)
{
    const std::string stream = wire::encodeError("uno") + wire::encodeError("dos");
    wire::FrameReader reader(wire::kMaxFrameSize);
    std::vector<std::string> bodies;
    // next is drained after each byte, so a body must come out exactly once, when its last byte
    // arrives, and the second frame must start cleanly behind the first.
    for (char c : stream) {
        reader.feed(&c, 1);
        while (auto body = reader.next()) bodies.push_back(*body);
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(wire::messageType(bodies[0]), wire::MessageType::Error);
    EXPECT_FALSE(reader.midFrame());
}

TEST(FrameReader, RefusesBadLengthsAsSoonAsThePrefixArrives)
{
    // Zero leaves no room for the type byte, the second value is one past the limit, and
    // 0x80000000 would turn negative in a signed 32-bit integer. Only the prefix is fed, so the
    // refusal cannot depend on the body.
    for (std::uint32_t length : {0u, wire::kMaxRequestSize + 1, 0x80000000u}) {
        wire::FrameReader reader(wire::kMaxRequestSize);
        reader.feed(reinterpret_cast<const char*>(&length), 4);
        EXPECT_THROW(reader.next(), wire::ProtocolError) << length;
    }
    // A claim within the limit waits for its bytes instead of reserving them.
    wire::FrameReader reader(wire::kMaxRequestSize);
    // The limit itself is still allowed; with 3 bytes of the body present, next returns nothing
    // and the reader reports an unfinished frame.
    const std::uint32_t length = wire::kMaxRequestSize;
    reader.feed(reinterpret_cast<const char*>(&length), 4);
    reader.feed("abc", 3);
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_TRUE(reader.midFrame());
}

TEST(Messages, RequestsRoundTrip)
{
    // A request type added to wire::Request is not covered until it is listed here.
    const wire::Request requests[] = {
        wire::HelloRequest{1, std::string(wire::kServerGuid), std::string(wire::kProgramId)},
        wire::SignInRequest{"DEMO", "clave"},
        wire::OpenRequest{"DtsPBiEmple",
                          "select 1 where a = :codempr",
                          {{"codempr", wire::FieldType::Int16, Value(std::int16_t{1})},
                           {"", wire::FieldType::Float, Value(1001.0)}}},
        wire::ApplyRequest{"DtsPVexlora",
                           -1,
                           {{wire::ChangeKind::Modify,
                             {{"COD_EMPR", 7, Value(std::int16_t{1}), Value()},
                              {"OBS_ERVA", 3, Value::null(), Value("nuevo")}}}}},
        wire::InvokeRequest{"BuscarPathProgramaArreglo",
                            {{Value::array({Value("\"ZBiEmple\"")}), true}, {Value("u t 1A"), false}}},
        wire::SignOutRequest{},
    };
    for (const auto& r : requests) {
        const std::string frame = wire::encodeRequest(r);
        EXPECT_EQ(wire::decodeRequest(std::string_view(frame).substr(4)), r) << r.index();
    }
}

TEST(Messages, UnknownRequestTypesAndBadEnumsAreRefused)
{
    // These are bodies without a length prefix, starting at the type byte. In the field order of
    // ApplyRequest, the last one reads as an empty name, a zero, one change, and 9 as its kind.
    for (const std::string& body : {std::string("\x81", 1), std::string("\x08", 1),
                                    std::string("\x04\0\0\0\0\0\0\0\0\x01\0\0\0\x09", 14)})
        EXPECT_THROW(wire::decodeRequest(body), wire::ProtocolError);
}

}  // namespace
