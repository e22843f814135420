/*
 * Checks that data packets survive being written and read, both as one block and as a stream of
 * size-limited frames. The movement helpers build rows of mixed types that roundTrip sends through
 * the block form, while streamed and received stand for the two ends of the framed form. In a
 * stream the columns go first, rows are never split between frames, and the column sizes follow
 * the last row. The closing tests cover a row too big for a frame and malformed bytes.
 */
#include "wire/data_packet.h"
#include "wire/errors.h"
#include "wire/frame.h"

#include <gtest/gtest.h>

namespace {

using wire::FieldType;
using wire::Value;

wire::DataPacket roundTrip(const wire::DataPacket& packet)
{
    wire::Writer out;
    wire::writeDataPacket(out, packet);
    wire::Reader in(out.bytes());
    wire::DataPacket back = wire::readDataPacket(in);
    in.expectEnd();
    return back;
}

std::vector<wire::Column> movementColumns()
{
    return {{"ACT_USUA", FieldType::Char, 8, 1},  {"ACT_HORA", FieldType::DateTime, 0, 1},
            {"COD_EMPR", FieldType::Int16, 0, 7}, {"FEC_PROC", FieldType::DateTime, 0, 7},
            {"COD_EMPL", FieldType::Float, 0, 7}, {"COD_CONC", FieldType::Int16, 0, 3},
            {"COD_CUEN", FieldType::Char, 16, 3}, {"VAL_TRAN", FieldType::Float, 0, 7},
            {"NAT_TRAN", FieldType::Char, 1, 3},  {"OBS_ERVA", FieldType::Char, 40, 3},
            {"NUM_CONS", FieldType::Int32, 0, 3}, {"BMP_REPO", FieldType::Blob, 0, 3}};
}

// Values go by position and must keep the order of movementColumns. COD_EMPL and NUM_CONS grow
// with r, so lost or swapped rows show up in a comparison; odd rows have a null OBS_ERVA, and only
// row 0 has a blob.
std::vector<Value> movementRow(std::size_t r)
{
    std::vector<Value> row;
    row.reserve(12);
    row.emplace_back("DEMO");
    row.push_back(Value::date(45322.375));
    row.emplace_back(std::int16_t{1});
    row.push_back(Value::date(45322));
    row.emplace_back(1001.0 + static_cast<double>(r));
    row.emplace_back(std::int16_t{3});
    row.emplace_back("510506");
    row.emplace_back(1234567.5);
    row.emplace_back("D");
    row.push_back(r % 2 ? Value::null() : Value("Ñandú"));
    row.emplace_back(static_cast<std::int32_t>(r));
    row.push_back(r == 0 ? Value(wire::Blob{1, 2, 3}) : Value::null());
    return row;
}

wire::DataPacket movementShaped(std::size_t rows)
{
    wire::DataPacket p;
    p.columns = movementColumns();
    for (std::size_t r = 0; r < rows; ++r) p.addRow(movementRow(r));
    return p;
}

TEST(DataPacket, CellsOfEveryTypeAndNullsRoundTrip)
{
    wire::DataPacket packet;
    packet.columns = movementColumns();
    packet.columns.push_back({"IND", FieldType::Bool, 0, 0});
    packet.columns.push_back({"LIBRE", FieldType::Text, 255, 0});
    for (std::size_t r = 0; r < 3; ++r) {
        auto row = movementRow(r);
        row.push_back(Value(r == 1));
        // 300 characters in a column declared with 255: the declared size must not cut the value.
        row.push_back(Value(std::string(300, 'x')));
        packet.addRow(std::move(row));
    }
    EXPECT_EQ(roundTrip(packet), packet);
    // The lookup by name ignores case, and row 1 is an odd row, hence the null.
    EXPECT_EQ(packet.at(1, "obs_erva"), Value::null());
}

TEST(DataPacket, HundredThousandRowsStayCompact)
{
    const auto packet = movementShaped(100000);
    wire::Writer out;
    wire::writeDataPacket(out, packet);
    // Untagged cells and a null bitmap: about 75 bytes for these twelve columns.
    EXPECT_LT(out.size(), 100000u * 80);
    EXPECT_EQ(roundTrip(packet).rowCount(), 100000u);
}

// Writes the packet's rows the way the server does: cut into frames of at most limit bytes.
std::vector<std::string> streamed(const wire::DataPacket& packet, std::uint32_t limit)
{
    std::vector<std::string> frames;
    // The four bytes per column keep room for what writeSizes appends after the rows, 48 bytes for
    // twelve columns. The callback copies each frame into a string of its own.
    wire::FrameStream stream(wire::MessageType::Packet, wire::MessageType::PacketPart, limit,
                             4 * packet.columns.size(),
                             [&frames](std::string_view f) { frames.emplace_back(f); });
    wire::PacketWriter writer(stream.out(), packet.columns);
    stream.beginItems();
    for (std::size_t r = 0; r < packet.rowCount(); ++r) {
        // beginItem and endItem enclose one whole row, so a cut between frames can only fall
        // between rows.
        stream.beginItem();
        writer.beginRow();
        for (std::size_t c = 0; c < packet.columns.size(); ++c) writer.value(packet.at(r, c));
        writer.endRow();
        stream.endItem();
    }
    stream.endItems();
    // Sizes can be written only after the last row, when the longest values are known, and must be
    // in place before sendLast closes the stream.
    writer.writeSizes();
    stream.sendLast();
    return frames;
}

// Reads frames as the client does: each body checked against the limit, then decoded.
wire::DataPacket received(const std::vector<std::string>& frames, std::uint32_t limit)
{
    wire::DataPacket packet;
    wire::ValueSink sink(packet);
    // One reader serves the whole stream, because later frames carry rows without repeating the
    // columns.
    wire::PacketReader reader(sink);
    wire::FrameReader split(limit);
    for (const auto& f : frames) split.feed(f.data(), f.size());
    bool more = true;
    while (auto body = split.next()) {
        EXPECT_TRUE(more) << "a frame after the last";
        wire::Reader in(std::string_view(*body).substr(1));
        // read returns false at the last frame. Since more starts as true, an empty or cut-off
        // stream fails the check after the loop.
        more = reader.read(in);
        in.expectEnd();
    }
    EXPECT_FALSE(more) << "the stream ended early";
    return packet;
}

TEST(DataPacket, AStreamOfSmallFramesCarriesThePacketWhole)
{
    const auto packet = movementShaped(1000);
    const auto frames = streamed(packet, 512);
    // At about 75 bytes a row, 1000 rows make some 75,000 bytes, or close to 150 frames of 512.
    EXPECT_GT(frames.size(), 100u);
    EXPECT_EQ(static_cast<wire::MessageType>(frames[0][4]), wire::MessageType::Packet);
    EXPECT_EQ(static_cast<wire::MessageType>(frames[1][4]), wire::MessageType::PacketPart);
    EXPECT_EQ(received(frames, 512), packet);
    // A packet without rows must still deliver its columns.
    EXPECT_EQ(received(streamed(movementShaped(0), 512), 512), movementShaped(0));
}

TEST(DataPacket, TextColumnsWithoutSizeTakeTheirLongestValueFromTheLastFrame)
{
    wire::DataPacket packet;
    packet.columns = {{"expr", FieldType::Text, 0, 0}};
    for (const char* text : {"ab", "Ñandúes", "x"}) packet.addRow({Value(text)});
    const auto back = received(streamed(packet, 64), 64);
    // Size counts characters, not bytes: "Ñandúes" has 7 characters but takes 9 bytes in UTF-8.
    // The columns now differ from the original's size of 0, so only the cells are compared below.
    EXPECT_EQ(back.columns[0].size, 7u);
    EXPECT_EQ(back.cells, packet.cells);
}

TEST(DataPacket, ARowThatFitsNoFrameIsRefused)
{
    wire::DataPacket packet;
    packet.columns = {{"obs", FieldType::Text, 0, 0}};
    packet.addRow({Value(std::string(600, 'x'))});
    EXPECT_THROW(streamed(packet, 512), wire::Error);
}

TEST(DataPacket, MalformedPacketsAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A column is laid out as name length, name, type byte, four bytes of size and one more byte;
    // the row count follows the columns. Five rows without columns are refused because such rows
    // take no bytes, so the data could not bound their number.
    const Case cases[] = {
        {"column count beyond the data", std::string("\xff\xff\xff\x7f", 4)},
        {"unknown column type", std::string("\x01\0\0\0\x01\0\0\0a\x63\0\0\0\0\0\0\0\0\0", 19)},
        {"rows without columns", std::string("\0\0\0\0\x05\0\0\0", 8)},
        {"row count beyond the data",
         std::string("\x01\0\0\0\x01\0\0\0a\x01\0\0\0\0\0\xff\xff\xff\x7f", 19)},
        {"truncated cell", std::string("\x01\0\0\0\x01\0\0\0a\x02\0\0\0\0\0\x01\0\0\0\0\x01\x02", 23)},
    };
    for (const Case& c : cases) {
        wire::Reader in(c.bytes);
        EXPECT_THROW(wire::readDataPacket(in), wire::ProtocolError) << c.what;
    }
}

}  // namespace
