// Answers and deltas of any size travel as streams of frames. The server and the clients
// here cut their frames at 4 KiB, so a few thousand rows take many frames.
#include "test_server.h"

#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

using testing_server::TestServer;
using wire::Value;

// Small enough for the checks on more than 10 frames: 5000 texts of 10 characters are 50000 bytes
// alone, over 12 frames of 4096.
constexpr std::uint32_t kFrame = 4096;

// The cell is an SQL expression pasted in as it stands, and it may use i. A count of 3 gives the
// rows 1, 2 and 3; a count below 1 still gives the first row.
std::string numbers(int count, const std::string& cell)
{
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(count) + ") SELECT i, " + cell + " AS t FROM n";
}

class Streams : public ::testing::Test {
protected:
    // The server is declared before the client, so it is already running when the client signs in
    // and outlives it at the end.
    Streams() : client(server.signedIn())
    {
        client.setMaxFrameSize(kFrame);  // a longer answer frame would be refused
        client.setFrameSize(kFrame);
    }

    // Reads the database file directly and so counts committed rows only, whatever an open delta
    // on the server holds.
    std::string movementCount() const { return server.scalar("SELECT count(*) FROM NM_MOVDE"); }

    TestServer server{{"--frame-size", std::to_string(kFrame)}};
    wire::Client client;
};

// The number goes into VAL_TRAN, which is part of the key: 0 gives 10.0 and 1999 gives 2009.0.
// Different numbers therefore never clash, and the same number twice does.
wire::DeltaRow newMovement(int i)
{
    using wire::ProviderFlags::Key;
    using wire::ProviderFlags::Update;
    using wire::ProviderFlags::Where;
    return {wire::ChangeKind::Insert,
            {{"COD_EMPR", Update | Where | Key, Value(), Value(std::int16_t{1})},
             {"FEC_PROC", Update | Where | Key, Value(), Value::date(45400)},
             {"COD_EMPL", Update | Where | Key, Value(), Value(1001.0)},
             {"VAL_TRAN", Update | Where | Key, Value(), Value(10.0 + i)},
             {"OBS_ERVA", Update | Where, Value(), Value("movimiento " + std::to_string(i))}}};
}

// Numbering starts at 0 in each call, so two calls give rows with the same keys and only one of
// them can be stored.
std::vector<wire::DeltaRow> newMovements(int count)
{
    std::vector<wire::DeltaRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back(newMovement(i));
    return rows;
}

TEST_F(Streams, AnAnswerOfManyFramesArrivesWhole)
{
    // The padding makes each text 10 characters long, five for "fila " and five digits. Rows count
    // from 0, so row 4999 holds the number 5000.
    const auto p = client.open("DtsPTemporal", numbers(5000, "printf('fila %05d', i)"));
    EXPECT_GT(client.lastFrameCount(), 10u);
    ASSERT_EQ(p.rowCount(), 5000u);
    EXPECT_EQ(p.at(4999, 0), Value(5000));
    EXPECT_EQ(p.at(4999, 1), Value("fila 05000"));
    EXPECT_EQ(p.columns[1].size, 10u) << "the longest text, told in the last frame";
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u);
}

TEST_F(Streams, AFailureInTheMiddleOfAnAnswerEndsItAndTheConnectionGoesOn)
{
    // The first row makes the column a number; row 3000 is a text that is none.
    EXPECT_THROW(client.open("DtsPTemporal",
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                             "FROM n WHERE i < 5000) SELECT CASE WHEN i = 3000 THEN 'x' "
                             "ELSE i END AS v FROM n"),
                 wire::ServerError);
    // The error has to end the stream cleanly. Frames left over from the failed answer would be
    // taken for the answer to the next request.
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u);
}

TEST_F(Streams, ADeltaOfManyFramesIsAppliedInOneTransaction)
{
    const std::string before = movementCount();
    auto rows = newMovements(2000);
    // Placed last, so the server has taken all 2000 good rows before it meets the clash, and the
    // refusal has to undo them.
    rows.push_back(rows.front());  // the last row repeats the first one's key
    const auto refused = client.apply("DtsPVexlora", rows, 0);
    EXPECT_GT(client.lastFrameCount(), 10u);
    EXPECT_FALSE(refused.committed);
    ASSERT_EQ(refused.errors.size(), 1u);
    // Rows count from 0: the good ones are 0 to 1999 and the repeated one is 2000. A count begun
    // again in each frame would give a smaller number.
    EXPECT_EQ(refused.errors[0].row, 2000u) << "rows count over every frame";
    EXPECT_EQ(movementCount(), before) << "all or nothing across the frames";

    // The same 2000 rows are sent again. Any row kept from the refused attempt would now clash
    // with its own key.
    rows.pop_back();
    const auto applied = client.apply("DtsPVexlora", rows, 0);
    EXPECT_TRUE(applied.committed);
    EXPECT_EQ(applied.appliedRows, 2000u);
    EXPECT_EQ(movementCount(), std::to_string(std::stoi(before) + 2000));
}

TEST_F(Streams, ADeltaForAnUnknownProviderIsRefusedOnceItsLastFrameHasCome)
{
    // Had the server stopped reading at the first frame, the later ones would be taken for
    // requests of their own and the open below would not get its answer.
    EXPECT_THROW(client.apply("DtsPNada", newMovements(500), 0), wire::ServerError);
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u) << "the stream was taken whole";
}

// A raw connection, signed in, that has sent the first frame of a longer delta.
wire::Fd midDelta(const TestServer& server)
{
    wire::Fd fd = wire::connectTo(wire::Address::parse(server.address()));
    timeval limit{10, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    wire::FrameReader reader(wire::kMaxFrameSize);
    // Waits for one whole answer before the next request, so no answer to the handshake or the
    // sign-in is left for the caller to read.
    auto exchange = [&](const wire::Request& r) {
        wire::sendAll(fd.get(), wire::encodeRequest(r));
        char buffer[4096];
        while (!reader.next()) reader.feed(buffer, wire::receiveSome(fd.get(), buffer, sizeof buffer));
    };
    exchange(wire::HelloRequest{1, std::string(wire::kServerGuid), std::string(wire::kProgramId)});
    exchange(wire::SignInRequest{testing_server::kUser, testing_server::kPassword});
    // The final true says that more frames follow, so the server keeps the delta open. The caller
    // owns the returned socket and decides how the delta breaks off.
    wire::sendAll(fd.get(),
                  wire::encodeRequest(wire::ApplyRequest{"DtsPVexlora", 0, newMovements(50), true}));
    return fd;
}

TEST_F(Streams, AClientThatLeavesOrAsksSomethingElseInTheMiddleOfADeltaKeepsNothing)
{
    const std::string before = movementCount();
    {
        wire::Fd fd = midDelta(server);
        // A complete and valid request, wrong only because the next frame of the delta is due
        // here.
        wire::sendAll(fd.get(), wire::encodeRequest(wire::OpenRequest{"DtsPTemporal", "select 1", {}}));
        wire::FrameReader reader(wire::kMaxFrameSize);
        char buffer[4096];
        std::optional<std::string> body;
        while (!(body = reader.next()))
            reader.feed(buffer, wire::receiveSome(fd.get(), buffer, sizeof buffer));
        EXPECT_EQ(wire::messageType(*body), wire::MessageType::Error);
        EXPECT_EQ(wire::receiveSome(fd.get(), buffer, sizeof buffer), 0u) << "the server closed it";
    }
    midDelta(server);  // and closed at once
    // This apply waits for the write lock that the abandoned deltas held until rolled back.
    EXPECT_TRUE(client.apply("DtsPVexlora", newMovements(1), 0).committed);
    // Only the last apply counts. Its row has the same key as the first row of each abandoned
    // delta, so it could not have been stored beside one.
    EXPECT_EQ(movementCount(), std::to_string(std::stoi(before) + 1));
}

TEST(StreamDeadlines, AClientThatStallsBetweenTheFramesOfADeltaIsLeftWithinTheFrameDeadline)
{
    // The deadline must be well below the 10-second receive limit set in midDelta, or the read
    // would give up before the server's error came.
    TestServer server({"--frame-deadline", "0.2"});
    wire::Fd fd = midDelta(server);
    wire::FrameReader reader(wire::kMaxFrameSize);
    char buffer[4096];
    std::optional<std::string> body;
    while (!(body = reader.next()))
        reader.feed(buffer, wire::receiveSome(fd.get(), buffer, sizeof buffer));
    EXPECT_EQ(wire::messageType(*body), wire::MessageType::Error)
        << "told why, instead of 15 minutes of silence";
    // The stalled socket is still open here, so it is the deadline that freed the lock and not the
    // client leaving.
    wire::Client other = server.signedIn();
    EXPECT_TRUE(other.apply("DtsPVexlora", newMovements(1), 0).committed)
        << "the write lock is free again";
}

}  // namespace
