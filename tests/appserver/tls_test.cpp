// Off the loopback the wire is TLS 1.3 to the server whose certificate the client has pinned.
#include "test_server.h"
#include "wire/tls.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testing_server::TestServer;

// A server over the fixture with its own key and certificate.
class TlsServer : public ::testing::Test {
protected:
    TlsServer()
    {
        // The tests run their own server processes over this database. From here on the object
        // only provides the directory and the file, and removes them at the end.
        server.stop();
        fingerprint = wire::makeServerIdentity(server.databasePath() + ".key",
                                               server.databasePath() + ".crt");
    }

    TestServer server;
    std::string fingerprint;
};

TEST_F(TlsServer, TheRightFingerprintIsServedAndAnyOtherIsRefused)
{
    ServerProcess tls(ServerProcess::ExistingDatabase{server.databasePath()});
    const std::string address = tls.Start("127.0.0.1:0", {"--tls"});
    EXPECT_EQ(wire::certificateFingerprint(server.databasePath() + ".crt"), fingerprint);

    // The client has to accept the fingerprint in lower case as well.
    std::string lower = fingerprint;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    wire::Client client(address, lower);
    client.hello();
    client.signIn(testing_server::kUser, testing_server::kPassword);
    // Many frames of rows, and a request bigger than one TLS record.
    const auto rows = client.open(
        "DtsPTemporal",
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
        "SELECT x, 'fila ' || x AS t FROM c WHERE '" +
            std::string(40000, 'a') + "' <> ''");
    // The 40000 letters only lengthen the request, as the condition holds for each row. A TLS
    // record carries at most 16384 bytes, so the request needs at least three.
    EXPECT_EQ(rows.rowCount(), 100000u);

    std::string wrong = fingerprint;
    // Swaps the first character for one that surely differs: an A becomes B, anything else becomes
    // A.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_THROW(wire::Client(address, wrong), wire::ConnectionError);
    // Connecting without a fingerprint still succeeds here; it is the first exchange that must
    // fail.
    wire::Client plain(address);
    EXPECT_THROW(plain.hello(), wire::ConnectionError) << "a TLS server does not speak in the clear";
}

TEST_F(TlsServer, OffTheLoopbackOnlyTlsIsServed)
{
    // Every address of the machine: TLS only, also for a client that comes through the loopback.
    ServerProcess everywhere(ServerProcess::ExistingDatabase{server.databasePath()});
    const std::string bound = everywhere.Start("0.0.0.0:0");
    // Keeps the colon, so "host:40123" gives ":40123". The wildcard address is for listening, so
    // the client joins this port to the loopback address.
    const std::string port = bound.substr(bound.rfind(':'));
    wire::Client client("127.0.0.1" + port, fingerprint);
    EXPECT_EQ(client.hello(), wire::kProtocolVersion);
    everywhere.Stop();

    // The previous server is stopped before its key goes, so the next start has to look for the
    // key and fail.
    std::filesystem::remove(server.databasePath() + ".key");
    ServerProcess plain(ServerProcess::ExistingDatabase{server.databasePath()});
    EXPECT_THROW(plain.Start("0.0.0.0:0"), std::runtime_error)
        << "no key, no listening off the loopback";
    EXPECT_THROW(wire::Client("192.0.2.7:7311"), wire::ConnectionError)
        << "nor a client sending a password in the clear";
}

TEST(ServerIdentity, InitMakesAKeyOnlyItsOwnerReadsAndNeverOverwritesOne)
{
    TestServer server;
    server.stop();
    // A database that does not exist yet, placed in the directory that is removed with the server
    // object.
    const std::string db = (server.directory() / "nueva.db").string();
    ServerProcess fresh(ServerProcess::ExistingDatabase{db});
    fresh.Start("127.0.0.1:0", {"--init"});
    fresh.Stop();
    // An exact comparison: any permission for the group or others, or one missing for the owner,
    // fails it.
    EXPECT_EQ(std::filesystem::status(db + ".key").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string first = wire::certificateFingerprint(db + ".crt");
    // The certificate must also be unchanged after the refusal, since clients have pinned its
    // fingerprint.
    EXPECT_THROW(wire::makeServerIdentity(db + ".key", db + ".crt"), wire::Error);
    EXPECT_EQ(wire::certificateFingerprint(db + ".crt"), first);
    // The third character is replaced by a space, so the comparison may not depend on what
    // separates the groups.
    EXPECT_TRUE(wire::sameFingerprint(first, first.substr(0, 2) + " " + first.substr(3)));
}

}  // namespace
