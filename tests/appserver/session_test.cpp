// Sessions end: by signing out, by a sign-in with their token, and when their user is removed
// or gets a new password; a connection whose session ended serves nothing more.
#include "appserver/accounts.h"
#include "appserver/database.h"
#include "test_server.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_server::kPassword;
using testing_server::kUser;
using testing_server::TestServer;

// Handshaken but not signed in, so the caller chooses between password and token and can expect
// the sign-in to fail.
wire::Client connected(const TestServer& server)
{
    wire::Client client = server.connect();
    client.hello();
    return client;
}

// A refusal and a lost connection both count as not served. Tests that must tell them apart expect
// the narrower exception themselves.
bool serves(wire::Client& client)
{
    try {
        return client.open("DtsPTemporal", "select 1").rowCount() == 1;
    } catch (const wire::Error&) {
        return false;
    }
}

TEST(Sessions, SignOutEndsTheSessionAndItsToken)
{
    TestServer server;
    wire::Client client = connected(server);
    const wire::Session session = client.signIn(kUser, kPassword);
    client.signOut();
    // A ServerError, not a ConnectionError: signing out ends the session but leaves the connection
    // open, which the new sign-in below needs.
    EXPECT_THROW(client.open("DtsPTemporal", "select 1"), wire::ServerError);
    EXPECT_THROW(client.open("DtsPVexlora", "SELECT * FROM NM_MOVDE"), wire::ServerError);
    wire::Client other = connected(server);
    EXPECT_THROW(other.signIn(kUser, session.token), wire::ServerError)
        << "the token ended with the session";
    client.signIn(kUser, kPassword);
    EXPECT_TRUE(serves(client)) << "the connection takes a new sign-in";
}

TEST(Sessions, ASignInWithTheTokenRotatesItAndEndsTheOldSession)
{
    TestServer server;
    wire::Client first = connected(server);
    const wire::Session original = first.signIn(kUser, kPassword);

    wire::Client again = connected(server);
    const wire::Session rotated = again.signIn(kUser, original.token);
    EXPECT_EQ(rotated.userCode, kUser);
    EXPECT_NE(rotated.token, original.token);
    EXPECT_TRUE(serves(again));
    // This must come before the next check. The first request after the rotation is refused, and
    // only the one after it finds the connection closed.
    EXPECT_FALSE(serves(first)) << "whoever still holds the old token is cut off";
    EXPECT_THROW(first.open("DtsPTemporal", "select 1"), wire::ConnectionError)
        << "and its connection closed";

    wire::Client late = connected(server);
    EXPECT_THROW(late.signIn(kUser, original.token), wire::ServerError);
    wire::Client stranger = connected(server);
    // The token is the valid, rotated one, so the wrong user name is the only reason left for the
    // refusal.
    EXPECT_THROW(stranger.signIn("OTRO", rotated.token), wire::ServerError)
        << "a token is its user's only";
}

TEST(Sessions, RemovingTheUserOrChangingThePasswordEndsEveryOpenSession)
{
    // The last two cases do nothing through Accounts. Their change is made below in plain SQL, so
    // it reaches the table without passing through any Accounts method.
    const std::pair<const char*, std::function<void(appserver::Accounts&)>> cases[] = {
        {"removed", [](appserver::Accounts& a) { a.removeUser(kUser); }},
        {"new password", [](appserver::Accounts& a) { a.setPassword(kUser, "otra clave"); }},
        {"deleted by hand", [](appserver::Accounts&) {}},
        {"password set by hand", [](appserver::Accounts&) {}},
    };
    for (const auto& [what, revoke] : cases) {
        // Each case needs its own server, because the previous one has removed the user or spoiled
        // the password.
        TestServer server;
        wire::Client a = server.signedIn();
        wire::Client b = server.signedIn();
        ASSERT_TRUE(serves(a));
        {
            // Opened beside the running server on the same file. The block closes it before the
            // checks, which must see the server notice the change by itself.
            appserver::Database db(server.databasePath(), false);
            appserver::Accounts accounts(db);
            revoke(accounts);
            if (std::string(what) == "deleted by hand") db.exec("DELETE FROM SV_USUAR");
            if (std::string(what) == "password set by hand")
                db.exec("UPDATE SV_USUAR SET HAS_CLAV = 'x'");
        }
        // Two sessions of the same user are open, to show that the change ends more than the one
        // used last.
        EXPECT_FALSE(serves(a)) << what;
        EXPECT_FALSE(serves(b)) << what;
        wire::Client c = connected(server);
        // The old password fails in all four cases: either the user is gone or the stored value no
        // longer matches it.
        EXPECT_THROW(c.signIn(kUser, kPassword), wire::ServerError) << what;
    }
}

}  // namespace
