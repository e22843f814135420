#include "test_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_server::TestServer;

TEST(Handshake, ServesOnlyItsOwnClass)
{
    TestServer server;
    wire::Client client = server.connect();
    EXPECT_EQ(client.hello(), wire::kProtocolVersion);

    struct Case {
        const char* what;
        std::string guid;
        std::string programId;
    };
    const Case refused[] = {
        {"another GUID", "{00000000-0000-0000-0000-000000000001}", std::string(wire::kProgramId)},
        {"another program", std::string(wire::kServerGuid), "ZOtro.ZOtroDmr"},
        {"nothing", "", ""},
    };
    for (const Case& c : refused) {
        wire::Client other = server.connect();
        try {
            other.hello(c.guid, c.programId);
            ADD_FAILURE() << c.what << " was served";
        } catch (const wire::ServerError& e) {
            EXPECT_NE(std::string(e.what()).find("no sirve la clase"), std::string::npos) << e.what();
        }
    }
    // The GUID's letter case is not part of its identity.
    wire::Client lower = server.connect();
    std::string guid(wire::kServerGuid);
    for (char& ch : guid) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NO_THROW(lower.hello(guid, wire::kProgramId));
}

TEST(Handshake, ServesOnAUnixSocketToo)
{
    TestServer server;
    server.stop();
    const std::string socket = "unix:" + (server.directory() / "zvexlora.sock").string();
    server.start(socket);
    EXPECT_EQ(server.address(), socket);
    wire::Client client = server.signedIn();
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u);
    server.stop();
    EXPECT_FALSE(std::filesystem::exists(socket.substr(5))) << "the socket file goes with the server";
}

TEST(Handshake, AUnixSocketIsForOwnerAndGroupAndReplacesOnlyAnOldSocket)
{
    TestServer server;
    server.stop();
    const auto path = server.directory() / "zvexlora.sock";
    const std::string socket = "unix:" + path.string();

    std::ofstream(path) << "no es un socket";
    EXPECT_THROW(server.start(socket), std::runtime_error);
    EXPECT_EQ(server.scalar("select 1"), "1");
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "no es un socket");
    std::filesystem::remove(path);

    server.start(socket);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_write);
    ServerProcess second(ServerProcess::ExistingDatabase{server.databasePath()});
    EXPECT_THROW(second.Start(socket), std::runtime_error) << "a live server's socket stays";
    EXPECT_TRUE(server.signedIn().open("DtsPTemporal", "select 1").rowCount() == 1u);
    server.kill();  // leaves its socket behind
    ASSERT_TRUE(std::filesystem::is_socket(path));
    server.start(socket);
    EXPECT_TRUE(server.signedIn().open("DtsPTemporal", "select 1").rowCount() == 1u)
        << "an old socket is replaced";
}

TEST(SignIn, NothingIsServedBeforeASuccessfulSignIn)
{
    TestServer server;
    wire::Client client = server.connect();
    EXPECT_THROW(client.signIn(testing_server::kUser, testing_server::kPassword), wire::ServerError)
        << "sign-in before the handshake";
    client.hello();
    EXPECT_THROW(client.signIn(testing_server::kUser, "otra clave"), wire::ServerError);
    EXPECT_THROW(client.signIn("NADIE", testing_server::kPassword), wire::ServerError);
    EXPECT_THROW(client.open("DtsPTemporal", "select 1"), wire::ServerError);
    std::vector<wire::Arg> args;
    EXPECT_THROW(client.invoke("BuscarPathProgramaArreglo", args), wire::ServerError);
    EXPECT_THROW(client.apply("DtsPVexlora", {}), wire::ServerError);

    // The refusals left the connection usable.
    const wire::Session session = client.signIn(testing_server::kUser, testing_server::kPassword);
    EXPECT_EQ(session.userCode, testing_server::kUser);
    EXPECT_EQ(session.userType, testing_server::kUserType);
    EXPECT_EQ(session.token.size(), 64u);
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u);
}

TEST(SignIn, RepeatedFailuresCloseTheConnection)
{
    TestServer server;
    wire::Client client = server.connect();
    client.hello();
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(client.signIn(testing_server::kUser, "mala"), wire::ServerError);
    EXPECT_THROW(client.signIn(testing_server::kUser, testing_server::kPassword),
                 wire::ConnectionError);
    EXPECT_FALSE(client.connected());
}

}  // namespace
