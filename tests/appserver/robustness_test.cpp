/*
 * Puts a real server through broken frames, a client killed in the middle of a request, and its
 * own death by SIGKILL or SIGTERM, then checks what is still served and stored. Every test starts
 * its own TestServer, so no state passes between them. Raw sockets carry what needs exact control
 * of the bytes or of the moment of reading, and their answers are read back one frame body at a
 * time. An ordinary wire::Client then shows with a known lookup that the server still works.
 */
#include "test_server.h"
#include "wire/frame.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_server::TestServer;
using wire::Value;

// The lookup passes its parameters without names, so their order must follow the placeholders:
// company first, employee second.
const std::string kLookup =
    "select nom_empl from bi_emple where cod_empr = :codempr and cod_empl = :codempl";

// A failed ASSERT leaves only this helper and the calling test goes on. A lost connection comes
// out as an exception, which the tests with a stopped server rely on.
void expectServed(wire::Client& client)
{
    const auto p = client.open("DtsPBiEmple", kLookup,
                               {{"", wire::FieldType::Int16, Value(std::int16_t{1})},
                                {"", wire::FieldType::Float, Value(1001.0)}});
    ASSERT_EQ(p.rowCount(), 1u);
    EXPECT_EQ(p.at(0, 0), Value("ANA"));
}

// The next frame body from a raw socket; nullopt once the server has closed it.
std::optional<std::string> readBody(int fd)
{
    // The reader lives for one call, so bytes received beyond the returned frame are lost with it.
    // Callers must take one answer before they provoke the next.
    wire::FrameReader reader(wire::kMaxFrameSize);
    char buffer[4096];
    for (;;) {
        if (auto body = reader.next()) return body;
        const std::size_t n = wire::receiveSome(fd, buffer, sizeof buffer);
        // Zero bytes mean an orderly close by the server. A frame that was only partly received by
        // then is dropped and also gives nullopt.
        if (n == 0) return std::nullopt;
        reader.feed(buffer, n);
    }
}

std::string lengthPrefix(std::uint32_t length)
{
    // Takes the four bytes in the machine's own order: 1 becomes 01 00 00 00 on a little-endian
    // host. The explicit count keeps the zero bytes, which would otherwise end the string.
    return std::string(reinterpret_cast<const char*>(&length), 4);
}

// A whole Open frame whose only parameter carries a value tag that does not exist.
std::string openWithUnknownValueTag()
{
    // Written field by field because encodeRequest takes typed values, and those cannot carry a
    // tag that does not exist.
    wire::Writer out;
    wire::beginFrame(out, wire::MessageType::Open);
    out.text("DtsPTemporal");
    out.text("select 1");
    out.u32(1);
    out.text("");
    out.u8(0);
    out.u8(0x63);
    return wire::finishFrame(std::move(out));
}

// A raw connection that fails a test instead of hanging it when the server stays silent.
wire::Fd rawConnection(const std::string& address)
{
    wire::Fd fd = wire::connectTo(wire::Address::parse(address));
    // On the socket a timeout is an error, not a read of zero bytes, so silence differs from a
    // close.
    timeval limit{10, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

TEST(Robustness, AMalformedFrameClosesOnlyItsOwnConnection)
{
    TestServer server;
    // One session is used through all the cases, so damage done by an earlier case would still
    // show in a later one.
    wire::Client bystander = server.signedIn();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the cut-short case the prefix promises 3 bytes and 3 arrive: the frame is whole and the
    // message inside it ends early. Its explicit count keeps the final zero byte of the literal.
    // In the text case the letters "GET " are themselves read as a length, 0x20544547 or about 542
    // million on a little-endian host.
    const Case cases[] = {
        {"a length of 2 GiB", lengthPrefix(0x80000000u)},
        {"a length just over the limit", lengthPrefix(wire::kMaxRequestSize + 1) + "\x03"},
        {"a length of 0", lengthPrefix(0)},
        {"an unknown message type", lengthPrefix(1) + "\x42"},
        {"an answer sent as a request", lengthPrefix(1) + "\x81"},
        {"a request cut short inside its frame", lengthPrefix(3) + std::string("\x03\x10\0", 3)},
        {"a value of unknown type", openWithUnknownValueTag()},
        {"text instead of frames", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    for (const Case& c : cases) {
        wire::Fd raw = rawConnection(server.address());
        wire::sendAll(raw.get(), c.bytes);
        // The order matters: the server first says what was wrong and only then closes, so the
        // second read must find no further frame.
        const auto answer = readBody(raw.get());
        ASSERT_TRUE(answer.has_value()) << c.what;
        EXPECT_EQ(wire::messageType(*answer), wire::MessageType::Error) << c.what;
        EXPECT_FALSE(readBody(raw.get()).has_value()) << c.what << ": the connection is closed";
        expectServed(bystander);
    }
}

TEST(Robustness, AClientKilledInTheMiddleOfAnApplyLeavesNothingBehind)
{
    TestServer server;
    const std::string before = server.snapshot();
    // The child reports through this pipe that part of its apply is sent. Without it the kill
    // could come before the apply had begun.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child must leave through _exit, also after an exception. Returning from here would run
    // the destructor of its copy of the server object, which removes the directory the parent
    // still uses.
    if (child == 0) {
        try {
            std::vector<wire::DeltaRow> rows;
            for (int i = 0; i < 3000; ++i)
                rows.push_back({wire::ChangeKind::Insert,
                                {{"COD_EMPR", 7, Value(), Value(std::int16_t{1})},
                                 {"FEC_PROC", 7, Value(), Value::date(45400)},
                                 {"COD_EMPL", 7, Value(), Value(1001.0)},
                                 {"VAL_TRAN", 7, Value(), Value(static_cast<double>(i))}}});
            // Encoded whole first, so that the length prefix promises more bytes than will ever be
            // sent.
            const std::string frame = wire::encodeRequest(wire::ApplyRequest{"DtsPVexlora", 0, rows});
            // Reach the server's socket directly: the client would send the whole frame.
            wire::Fd raw = rawConnection(server.address());
            wire::sendAll(raw.get(),
                          wire::encodeRequest(wire::HelloRequest{1, std::string(wire::kServerGuid),
                                                                 std::string(wire::kProgramId)}));
            readBody(raw.get());
            wire::sendAll(raw.get(), wire::encodeRequest(wire::SignInRequest{
                                         testing_server::kUser, testing_server::kPassword}));
            readBody(raw.get());
            // Of a frame of 1000 bytes, 600 would go out, which leaves the server waiting for the
            // rest. The child then pauses with the socket open until it is killed.
            wire::sendAll(raw.get(), std::string_view(frame).substr(0, frame.size() * 3 / 5));
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            ::pause();
        } catch (...) {}
        ::_exit(1);
    }
    ::close(ready[1]);
    // The parent has closed its own write end, so a child that exits early makes this read return
    // 0 instead of blocking forever.
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child sent part of its apply";
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    wire::Client after = server.signedIn();
    expectServed(after);
    // The fixture's three rows are still the only ones: none of the 3000 inserts was kept.
    EXPECT_EQ(after.open("DtsPTemporal", "select count(*) from nm_movde").at(0, 0), Value(3));
    // Sessions aside (the child signed in), nothing changed.
    auto withoutSessions = [](std::string s) {
        std::string out;
        std::size_t pos = 0;
        while (pos < s.size()) {
            const std::size_t end = s.find('\n', pos);
            const std::string line = s.substr(pos, end - pos);
            // Row lines and the schema line of a table both start with its name and a colon, so
            // this drops the two kinds together.
            if (line.rfind("SV_SESIO:", 0) != 0) out += line + "\n";
            // Without a last newline, end + 1 would wrap round to 0 and the loop would start over;
            // jumping to the size ends it.
            pos = end == std::string::npos ? s.size() : end + 1;
        }
        return out;
    };
    EXPECT_EQ(withoutSessions(server.snapshot()), withoutSessions(before));
}

TEST(Robustness, AKilledServerIsAClearConnectionErrorAndServesAgainWhenBack)
{
    TestServer server;
    wire::Client client(server.address());
    client.hello();
    // The session is kept because its token replaces the password once the server is back.
    const wire::Session session = client.signIn(testing_server::kUser, testing_server::kPassword);
    expectServed(client);

    server.kill();
    try {
        expectServed(client);
        ADD_FAILURE() << "served by a dead server";
    } catch (const wire::ConnectionError& e) {
        EXPECT_NE(std::string(e.what()).find("Se perdió la conexión"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(client.connected());
    EXPECT_THROW(client.open("DtsPTemporal", "select 1"), wire::ConnectionError);

    server.start();
    // The restart asks for port 0 again and may get another port, so the address is read anew.
    client.connect(server.address());
    client.hello();
    EXPECT_EQ(client.signIn(testing_server::kUser, session.token).userCode, testing_server::kUser)
        << "the token outlives the server process";
    expectServed(client);
}

TEST(Robustness, SigtermAnswersWhatHasArrivedBeforeStopping)
{
    TestServer server;
    // A raw socket lets the request go out without waiting for its answer, so that SIGTERM can be
    // sent in between.
    wire::Fd raw = rawConnection(server.address());
    wire::sendAll(raw.get(), wire::encodeRequest(wire::HelloRequest{1, std::string(wire::kServerGuid),
                                                                    std::string(wire::kProgramId)}));
    readBody(raw.get());
    wire::sendAll(raw.get(), wire::encodeRequest(wire::SignInRequest{testing_server::kUser,
                                                                     testing_server::kPassword}));
    readBody(raw.get());
    // On loopback the request sits whole in the server's socket once sent.
    wire::sendAll(
        raw.get(),
        wire::encodeRequest(wire::OpenRequest{
            "DtsPTemporal",
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) SELECT count(*) FROM c",
            {}}));
    // Stopping comes before reading. Counting to 300000 gives the signal time to arrive while the
    // answer is still owed.
    const int status = server.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto answer = readBody(raw.get());
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(wire::messageType(*answer), wire::MessageType::Packet);
    // The first byte of the body is the message type, already checked, and the packet starts after
    // it.
    wire::Reader in(std::string_view(*answer).substr(1));
    EXPECT_EQ(wire::readDataPacket(in).at(0, 0), Value(300000));
    EXPECT_FALSE(readBody(raw.get()).has_value());
}

TEST(Robustness, SigtermEndsConnectionsAndClosesTheDatabase)
{
    TestServer server;
    wire::Client idle = server.signedIn();
    expectServed(idle);
    const int status = server.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_THROW(expectServed(idle), wire::ConnectionError);
    // The last connection to close checkpoints and removes the write-ahead log.
    EXPECT_FALSE(std::filesystem::exists(server.databasePath() + "-wal"));
}

}  // namespace
