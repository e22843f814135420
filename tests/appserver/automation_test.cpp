/*
 * Calls the server's BuscarPathProgramaArreglo method through a signed-in client and checks both
 * its answer and what it writes to the arguments passed by reference. The fixture starts a server
 * and signs in for each test, so the tests can build the sign-in text from a live token. callWith
 * fixes the argument order, which the tests then read back by index.
 */
#include "test_server.h"

#include <gtest/gtest.h>

namespace {

using testing_server::TestServer;
using wire::Arg;
using wire::Value;

struct Call {
    std::vector<Arg> args;
    // Requires all five arguments; the server puts its result in the last.
    Value paths() const { return args[4].value; }
};

// The five arguments as the window passes them: keys and both globals by reference.
Call callWith(Value keys, const std::string& signInText)
{
    // Only the sign-in text goes by value. The old type and user are texts that the server would
    // not write, so a test can tell whether they were replaced.
    return Call{{{std::move(keys), true},
                 {Value(signInText), false},
                 {Value("tipo viejo"), true},
                 {Value("usuario viejo"), true},
                 {Value(), true}}};
}

Value keyArray(const std::string& commaText)
{
    return Value::array({Value(commaText)}, 0);
}

class FindProgramPaths : public ::testing::Test {
protected:
    FindProgramPaths() : client(server.address())
    {
        client.hello();
        session = client.signIn(testing_server::kUser, testing_server::kPassword);
    }
    // "user token company+type", as the window builds it from the suite's globals.
    std::string signInText() const
    {
        // The company number and the user type are joined without a blank: company 1 and type B
        // give "1B".
        return session.userCode + " " + session.token + " 1" + session.userType;
    }

    // Declared before the client so that its address exists when the client is built, and so that
    // it is destroyed after it.
    TestServer server;
    wire::Client client;
    wire::Session session;
};

TEST_F(FindProgramPaths, AnswersOnePathPerKeyAndWritesTheUserBack)
{
    const std::string signIn = signInText();

    Call call = callWith(
        keyArray("\"ZBiEmple\",\"ZNmConce\",\"ZDesconocido\",\"ZNmctaco\",\"zgnccost\""), signIn);
    EXPECT_TRUE(client.invoke("BuscarPathProgramaArreglo", call.args).isEmpty());
    EXPECT_EQ(call.args[2].value, Value(testing_server::kUserType));
    EXPECT_EQ(call.args[3].value, Value(testing_server::kUser));
    ASSERT_TRUE(call.paths().isArray());
    EXPECT_EQ(call.paths().asArray().lowBound, 0);
    ASSERT_EQ(call.paths().asArray().items.size(), 1u);
    // Blanks, commas and quotes put a path in quotes; an unknown key leaves an empty item.
    EXPECT_EQ(call.paths().asArray().items[0],
              Value("/opt/pruvia/bin/zbiemple,\"/opt/pruvia/Programas Nómina/znmconce\",\"\","
                    "\"/opt/pruvia/bin/cuentas,contables\",\"/opt/pruvia/bin/\"\"centros\"\"\""));
    // The keys travel by reference too, yet must come back unchanged.
    EXPECT_EQ(call.args[0].value,
              keyArray("\"ZBiEmple\",\"ZNmConce\",\"ZDesconocido\",\"ZNmctaco\",\"zgnccost\""));
}

TEST_F(FindProgramPaths, NoKeysAnswerAnEmptyText)
{
    const std::string signIn = signInText();
    // No value, an empty array, an empty text and a bare text instead of an array all give one
    // empty item. The bare text names a known key, so it is its shape that gets no path.
    for (const Value& keys : {Value(), Value::array({}), keyArray(""), Value("\"ZBiEmple\"")}) {
        Call call = callWith(keys, signIn);
        client.invoke("BuscarPathProgramaArreglo", call.args);
        EXPECT_EQ(call.paths(), Value::array({Value("")}));
    }
}

TEST_F(FindProgramPaths, RefusesASignInTextOfAnotherSession)
{
    // In turn: the password in place of the token, a valid token under another user, a user name
    // alone, and nothing.
    for (const std::string& text :
         {std::string(testing_server::kUser) + " " + testing_server::kPassword + " 1B",
          "OTRO " + session.token + " 1B", std::string(testing_server::kUser), std::string()}) {
        Call call = callWith(keyArray("\"ZBiEmple\""), text);
        EXPECT_THROW(client.invoke("BuscarPathProgramaArreglo", call.args), wire::ServerError) << text;
        EXPECT_EQ(call.args[3].value, Value("usuario viejo")) << "nothing written back";
    }
    // One argument short of the five is refused, as is a method name the server does not know.
    std::vector<Arg> four(4);
    EXPECT_THROW(client.invoke("BuscarPathProgramaArreglo", four), wire::ServerError);
    std::vector<Arg> none;
    EXPECT_THROW(client.invoke("MetodoQueNoExiste", none), wire::ServerError);
}

}  // namespace
