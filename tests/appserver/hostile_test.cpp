// Hostile peers against a real server whose deadlines are shortened through its settings.
// During each, a signed-in clerk is still served and the server's memory stays bounded.

#include "appserver/accounts.h"
#include "appserver/database.h"
#include "appserver/schema.h"
#include "appserver/sign_in_guard.h"
#include "test_server.h"
#include "wire/frame.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using testing_server::TestServer;
using wire::Value;

constexpr int kMaxConnections = 64;  // eight of them for peers not signed in
constexpr auto kSignInDelay = std::chrono::milliseconds(50);
constexpr auto kMaxSignInDelay = std::chrono::milliseconds(200);
// Two checks of 64 MiB at a time, values and answer frames of 1 MiB at most: far below what
// eight checks at once or values of 300 MB would take.
constexpr std::size_t kMemoryBoundKiB = 256 * 1024;
// The address sanitizer keeps freed memory in quarantine and maps shadow memory besides: a
// server built with it has no figure to hold to.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
constexpr bool kMemoryMeasured = !__has_feature(address_sanitizer);
#else
constexpr bool kMemoryMeasured = true;
#endif

const std::vector<std::string> kSettings = {"--max-connections",   std::to_string(kMaxConnections),
                                            "--sign-in-deadline",  "0.5",
                                            "--idle-deadline",     "1",
                                            "--frame-deadline",    "0.5",
                                            "--query-time-limit",  "0.3",
                                            "--password-checks",   "2",
                                            "--sign-in-delay",     "0.05",
                                            "--max-sign-in-delay", "0.2"};

// The server's peak resident memory so far.
std::size_t peakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

// A raw socket that fails a test instead of hanging it when the server stays silent.
wire::Fd rawConnection(const std::string& address)
{
    wire::Fd fd = wire::connectTo(wire::Address::parse(address));
    timeval limit{10, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// The next frame body; nullopt once the server has closed the connection.
std::optional<std::string> readBody(int fd)
{
    wire::FrameReader reader(wire::kMaxFrameSize);
    char buffer[4096];
    for (;;) {
        if (auto body = reader.next()) return body;
        std::size_t n = 0;
        try {
            n = wire::receiveSome(fd, buffer, sizeof buffer);
        } catch (const wire::ConnectionError&) {
            return std::nullopt;  // reset by the server
        }
        if (n == 0) return std::nullopt;
        reader.feed(buffer, n);
    }
}

std::string errorText(const std::string& body)
{
    EXPECT_EQ(wire::messageType(body), wire::MessageType::Error);
    wire::Reader in(std::string_view(body).substr(1));
    return in.text();
}

std::string helloFrame()
{
    return wire::encodeRequest(wire::HelloRequest{
        wire::kProtocolVersion, std::string(wire::kServerGuid), std::string(wire::kProgramId)});
}

// A raw connection that has said hello and signed in.
wire::Fd signedInRaw(const TestServer& server)
{
    wire::Fd fd = rawConnection(server.address());
    wire::sendAll(fd.get(), helloFrame());
    readBody(fd.get());
    wire::sendAll(fd.get(), wire::encodeRequest(
                                wire::SignInRequest{testing_server::kUser, testing_server::kPassword}));
    const auto answer = readBody(fd.get());
    EXPECT_TRUE(answer && wire::messageType(*answer) == wire::MessageType::SignInOk);
    return fd;
}

// The server ends the connection; returns the message it left, if any.
std::optional<std::string> closedWith(int fd)
{
    std::optional<std::string> message;
    while (auto body = readBody(fd)) message = errorText(*body);
    return message;
}

// A clerk signed in for the whole test, who signs in again with the session token when the
// server has closed its idle connection, as the suite's connection component does.
class Clerk {
public:
    explicit Clerk(const TestServer& server) : server_(server), client_(server.address())
    {
        client_.hello();
        token_ = client_.signIn(testing_server::kUser, testing_server::kPassword).token;
    }

    void expectServed()
    {
        if (client_.peerClosed()) signInAgain();
        wire::DataPacket p;
        try {
            p = lookup();
        } catch (const wire::ConnectionError&) {
            // The idle deadline struck as the request left; a dead server fails the second try.
            signInAgain();
            p = lookup();
        }
        ASSERT_EQ(p.rowCount(), 1u);
        EXPECT_EQ(p.at(0, 0), Value("ANA"));
    }

private:
    wire::DataPacket lookup()
    {
        return client_.open("DtsPBiEmple", {},
                            {{"codempr", wire::FieldType::Int16, Value(std::int16_t{1})},
                             {"codempl", wire::FieldType::Float, Value(1001.0)}});
    }
    void signInAgain()
    {
        client_.connect(server_.address());
        client_.hello();
        token_ = client_.signIn(testing_server::kUser, token_).token;
    }

    const TestServer& server_;
    wire::Client client_;
    std::string token_;
};

// How long a failed sign-in from a new connection took, and what it answered.
std::pair<Clock::duration, std::string> wrongSignIn(const TestServer& server, const std::string& user)
{
    wire::Client client(server.address());
    client.hello();
    const auto start = Clock::now();
    try {
        client.signIn(user, "adivinada");
    } catch (const wire::ServerError& e) {
        return {Clock::now() - start, e.what()};
    }
    ADD_FAILURE() << user << " signed in with a guessed password";
    return {};
}

struct Hostile {
    const char* what;
    // Does its harm, calling during() while it holds the server busy, then checks how the
    // server dealt with it.
    std::function<void(const TestServer& server, const std::function<void()>& during)> attack;
};

const Hostile kHostile[] = {
    {"idle sockets past the cap",
     [](const TestServer& server, const auto& during) {
         std::vector<wire::Fd> idle;
         for (int i = 0; i < kMaxConnections + 8; ++i) idle.push_back(rawConnection(server.address()));
         during();
         // Each waits its turn for a slot of the share, and leaves at its sign-in deadline.
         for (auto& fd : idle)
             EXPECT_EQ(closedWith(fd.get()), "No se inició sesión a tiempo; se cierra la conexión");
         EXPECT_NO_THROW(server.signedIn()) << "a new clerk finds room once they are gone";
     }},
    {"a hello sent one byte at a time",
     [](const TestServer& server, const auto& during) {
         wire::Fd fd = rawConnection(server.address());
         const std::string hello = helloFrame();
         std::size_t sent = 0;
         for (; sent < hello.size(); ++sent) {
             pollfd p{fd.get(), POLLIN, 0};
             if (::poll(&p, 1, 100) > 0) break;  // the server has spoken: it is closing
             if (::send(fd.get(), &hello[sent], 1, MSG_NOSIGNAL) != 1) break;
             if (sent == 2) during();
         }
         EXPECT_LT(sent, hello.size()) << "the server waited for the whole slow hello";
         EXPECT_EQ(closedWith(fd.get()), "No se inició sesión a tiempo; se cierra la conexión");
     }},
    {"half a request after signing in",
     [](const TestServer& server, const auto& during) {
         wire::Fd fd = signedInRaw(server);
         const std::string open = wire::encodeRequest(
             wire::OpenRequest{"DtsPTemporal", "select 1", {}});
         wire::sendAll(fd.get(), std::string_view(open).substr(0, open.size() / 2));
         during();
         EXPECT_EQ(closedWith(fd.get()),
                   "La solicitud no llegó completa a tiempo; se cierra la conexión");
     }},
    {"a signed-in connection left idle",
     [](const TestServer& server, const auto& during) {
         wire::Fd fd = signedInRaw(server);
         during();
         EXPECT_EQ(closedWith(fd.get()), std::nullopt) << "closed without a word";
     }},
    {"huge values built by SQL functions",
     [](const TestServer& server, const auto& during) {
         wire::Client greedy = server.signedIn();
         for (const char* query : {
                  "select printf('%.*c', 300000000, 'x')",
                  "select zeroblob(300000000)",
                  "select length(replace(hex(zeroblob(40000000)), '0', 'ab'))",
                  "select zeroblob(600000), zeroblob(600000)",
                  "select printf('%.*c', 600000, 'x'), printf('%.*c', 600000, 'y')",
                  "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100) "
                  "select group_concat(hex(zeroblob(1000000))) from c",
              }) {
             try {
                 // SQLite's printf() gives up on a value past the length limit with a null.
                 const auto p = greedy.open("DtsPTemporal", query);
                 ASSERT_EQ(p.rowCount(), 1u) << query;
                 EXPECT_EQ(p.at(0, 0), Value::null()) << query << " was answered";
             } catch (const wire::ServerError& e) {
                 EXPECT_NE(std::string(e.what()).find("excede el tamaño máximo de una trama (1 MiB)"),
                           std::string::npos)
                     << query << ": " << e.what();
             }
             EXPECT_EQ(greedy.open("DtsPTemporal", "select 1").rowCount(), 1u)
                 << "the connection goes on";
             during();
         }
         // Rows that each fit a frame make an answer of any length, a frame at a time.
         const auto big = greedy.open(
             "DtsPTemporal",
             "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100) "
             "select zeroblob(1000000) from c");
         EXPECT_EQ(big.rowCount(), 100u);
     }},
    {"queries that never end",
     [](const TestServer& server, const auto& during) {
         wire::Client endless = server.signedIn();
         for (
             const char* query : {
                 // Interrupted on its first step, and after some rows.
                 "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c",
                 "with recursive c(x) as (select 1 union all select x + 1 from c) select x from c where x % 3000000 = 1",
             }) {
             try {
                 endless.open("DtsPTemporal", query);
                 ADD_FAILURE() << query << " was answered";
             } catch (const wire::ServerError& e) {
                 EXPECT_EQ(std::string(e.what()), "La consulta excedió el tiempo máximo") << query;
             }
             during();
         }
     }},
    {"many wrong sign-ins at once",
     [](const TestServer& server, const auto& during) {
         std::vector<std::thread> guessers;
         std::atomic<int> refused{0};
         for (int i = 0; i < 12; ++i)
             guessers.emplace_back([&] {
                 try {
                     wire::Client c(server.address());
                     c.hello();
                     c.signIn(testing_server::kUser, "adivinada");
                 } catch (const wire::ServerError&) {
                     ++refused;
                 }
             });
         during();
         for (auto& t : guessers) t.join();
         EXPECT_EQ(refused.load(), 12);
     }},
    {"wrong sign-ins again and again, reconnecting",
     [](const TestServer& server, const auto& during) {
         // Counted for the user across connections: past the free ones each waits longer,
         // whatever else the address has failed.
         const std::chrono::milliseconds atLeast[] = {
             {}, {}, kSignInDelay, 2 * kSignInDelay, kMaxSignInDelay, kMaxSignInDelay};
         for (auto delay : atLeast) {
             const auto [took, message] = wrongSignIn(server, "ADIVINO");
             EXPECT_EQ(message, "Usuario o clave no válidos");
             EXPECT_GE(took, delay);
         }
         during();
         EXPECT_NO_THROW(server.signedIn()) << "the right password still signs in";
     }},
    {"unknown and known users",
     [](const TestServer& server, const auto& during) {
         const auto unknown = wrongSignIn(server, "NADIE");
         const auto known = wrongSignIn(server, testing_server::kUser);
         EXPECT_EQ(unknown.second, known.second) << "the same answer";
         during();
     }},
};

TEST(HostilePeers, ASignedInClerkIsServedAndMemoryStaysBounded)
{
    TestServer server(kSettings);
    Clerk clerk(server);
    for (const Hostile& peer : kHostile) {
        SCOPED_TRACE(peer.what);
        bool checked = false;
        peer.attack(server, [&] {
            clerk.expectServed();
            checked = true;
        });
        EXPECT_TRUE(checked);
        clerk.expectServed();
        if (kMemoryMeasured) {
            EXPECT_LT(peakKiB(server.pid()), kMemoryBoundKiB);
        }
    }
    std::printf("server peak memory: %zu KiB\n", peakKiB(server.pid()));
}

// Signed-in clerks may fill the whole cap; the next peer is told so at once, and a slot that
// frees serves again.
TEST(HostilePeers, PastTheCapANewPeerIsToldTheServerIsFull)
{
    TestServer server({"--max-connections", "4"});
    std::vector<wire::Client> clerks;
    for (int i = 0; i < 4; ++i) clerks.push_back(server.signedIn());
    wire::Fd extra = rawConnection(server.address());
    EXPECT_EQ(closedWith(extra.get()), "El servidor tiene demasiadas conexiones abiertas");
    clerks.pop_back();
    std::optional<wire::Client> again;
    for (int i = 0; i < 100 && !again; ++i) {
        try {
            again.emplace(server.signedIn());
        } catch (const wire::Error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the slot is being given back
        }
    }
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->open("DtsPTemporal", "select 1").rowCount(), 1u);
}

// Whether the user exists or not, a refused password runs one check of the same cost.
TEST(HostilePeers, UnknownUsersGoThroughTheSamePasswordCheck)
{
    const std::string path = ::testing::TempDir() + "zvexlora-unknown-user.db";
    {
        appserver::Database db(path, true);
        appserver::createSchema(db);
        appserver::Accounts(db).addUser("ANA", "clave", "B");
    }
    appserver::Database db(path, false);
    appserver::Accounts accounts(db);
    appserver::Limits limits;
    limits.signInDelay = std::chrono::milliseconds(0);
    appserver::SignInGuard guard(limits);
    struct Case {
        const char* user;
        const char* password;
        bool signsIn;
    };
    const Case cases[] = {{"ANA", "otra", false},
                          {"NADIE", "otra", false},
                          {"NADIE", "clave", false},
                          {"ANA", "clave", true}};
    for (const Case& c : cases) {
        const auto before = guard.verifications();
        EXPECT_EQ(accounts.signIn(c.user, c.password, guard, "10.0.0.1").has_value(), c.signsIn)
            << c.user;
        EXPECT_EQ(guard.verifications(), before + 1) << c.user;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

}  // namespace
