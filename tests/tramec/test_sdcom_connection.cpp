/*
 * Runs the client connection against a real server process, from sign-in through reads, late-bound
 * calls and deltas to results split into many frames. A test first opens the connection with a
 * password, and later requests go over the session this gives. Each test starts its own server, so
 * it can kill it, restart it or give it special settings without disturbing the others. The checks
 * read the outcome back through the same connection, by a query or by the result of the call.
 */
#include "db/client_dataset.h"
#include "rtl/exceptions.h"
#include "rtl/string_list.h"
#include "rtl/sysutils.h"
#include "server_process.h"
#include "tramec/sdcom_connection.h"
#include "wire/protocol.h"
#include "wire/tls.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

const UnicodeString kGuid = Utf8ToUnicode(wire::kServerGuid);

// The constructor only names the server to reach. Signing in is left to each test, because some
// need to count sign-ins or have one refused.
class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest() : connection(nullptr)
    {
        connection.ServerGUID = kGuid;
        connection.ServerName = u"ZVexlora.ZVexloraDmr";
    }

    TSignInResult open(const UnicodeString& password = u"demo")
    {
        return connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", password);
    }

    // The standard probe: looks up one employee of company 1 and gives one row if the code exists,
    // none if not. Any request would show whether the session works, but this one also has a known
    // answer.
    TDataPacket employee(double code)
    {
        TParams params;
        params.CreateParam(ftSmallint, u"codempr", ptInput).SetAsSmallInt(1);
        params.CreateParam(ftFloat, u"codempl", ptInput).SetAsFloat(code);
        return connection.GetRecords(
            u"DtsPBiEmple",
            u"select nom_empl, ape_empl, cod_inte from bi_emple\r\nwhere cod_empr = :codempr\r\n"
            u"  and cod_empl = :codempl\r\n",
            params);
    }

    // Declared before the connection and so destroyed after it: the connection goes while its
    // server is still there.
    ServerProcess server;
    SDCOMConnection connection;
};

TEST_F(ConnectionTest, SignsInAndReadsAProvider)
{
    TSignInResult session = open();
    EXPECT_EQ(session.UserCode, u"DEMO");
    EXPECT_FALSE(session.UserType.empty());
    EXPECT_FALSE(session.Token.empty());
    // The token stands in for the password at later sign-ins, so it must not simply be the
    // password handed back.
    EXPECT_NE(session.Token, u"demo");

    TDataPacket packet = employee(1002);
    ASSERT_EQ(packet.RowCount(), 1u);
    // Compared without regard to case, as the column name may come back in another case than the
    // query wrote it.
    EXPECT_TRUE(SameText(packet.Columns()[0].Name, u"nom_empl"));
    EXPECT_EQ(packet.Value(0, 0).AsString(), u"CARLOS");
    EXPECT_EQ(packet.Value(0, 1).AsString(), u"PÉREZ LEÓN") << "UTF-8 on the wire, 1252 here";
    EXPECT_EQ(employee(999).RowCount(), 0u);
}

TEST_F(ConnectionTest, RefusalsAreClearErrors)
{
    EXPECT_THROW(open(u"otra"), EServerError);
    connection.ServerName = u"Otro.Servidor";
    EXPECT_THROW(open(), EServerError);
    // The right name has to be restored first, since the next open uses whatever ServerName holds.
    connection.ServerName = u"ZVexlora.ZVexloraDmr";
    open();
    TParams none;
    // A read request accepts no statement that changes data. The lookup after it shows that only
    // the request was refused and the session goes on.
    EXPECT_THROW(connection.GetRecords(u"DtsPTemporal", u"delete from bi_emple", none), EServerError);
    EXPECT_EQ(employee(1002).RowCount(), 1u) << "a refusal leaves the connection usable";
}

// The request that meets the dead server fails and is not repeated on its own. The one after it
// signs in again without a new call to Open.
TEST_F(ConnectionTest, ALostServerIsASpanishErrorAndTheNextUseConnectsAgain)
{
    open();
    server.Kill();
    try {
        employee(1001);
        FAIL() << "no error with the server gone";
    } catch (const EConnectionError& e) {
        EXPECT_NE(e.Message().find(u"Se perdió la conexión"), UnicodeString::npos);
    }
    server.Restart();
    EXPECT_EQ(employee(1001).RowCount(), 1u);
}

// Two sign-ins are expected: the explicit one and the one made by the first request after the
// restart. The failed request in between adds no token.
TEST_F(ConnectionTest, EverySignInReportsItsNewTokenAndCloseEndsTheSession)
{
    std::vector<UnicodeString> tokens;
    connection.OnSignIn = [&](const TSignInResult& s) { tokens.push_back(s.Token); };
    open();
    server.Kill();
    EXPECT_THROW(employee(1001), EConnectionError);
    server.Restart();
    EXPECT_EQ(employee(1001).RowCount(), 1u);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]) << "the sign-in with the token rotates it";

    connection.Close();
    SDCOMConnection other(nullptr);
    other.ServerGUID = kGuid;
    other.ServerName = u"ZVexlora.ZVexloraDmr";
    // The token goes where the password would. Both must be refused: the first was replaced at the
    // second sign-in, and the second ended with Close.
    for (const UnicodeString& token : tokens)
        EXPECT_THROW(other.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", token), EServerError);
}

// Unlike a server that dies, one that closes an idle connection is noticed before the request is
// sent, so the request can follow a new sign-in with no error.
TEST(IdleConnection, AConnectionTheServerClosedForIdlingSignsInAgainBeforeTheNextRequest)
{
    ServerProcess server(ServerProcess::Options{true, {}, {"--idle-deadline", "0.2"}});
    SDCOMConnection connection(nullptr);
    connection.ServerGUID = kGuid;
    connection.ServerName = u"ZVexlora.ZVexloraDmr";
    int signIns = 0;
    connection.OnSignIn = [&](const TSignInResult&) { ++signIns; };
    connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    TParams params;
    params.CreateParam(ftSmallint, u"codempr", ptInput).SetAsSmallInt(1);
    params.CreateParam(ftFloat, u"codempl", ptInput).SetAsFloat(1002);
    const auto lookup = [&] { return connection.GetRecords(u"DtsPBiEmple", u"", params).RowCount(); };
    EXPECT_EQ(lookup(), 1u);
    // In steps shorter than the deadline, until the server has left the idle connection.
    for (int i = 0; i < 250 && connection.Connected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(connection.Connected());
    EXPECT_EQ(lookup(), 1u) << "no error for the clerk: the connection signed in again first";
    EXPECT_EQ(signIns, 2);
}

// The environment setting is read when the connection opens, so the same object fails with one
// value and succeeds with the next.
TEST(TlsConnection, TheFingerprintSettingTakesTheConnectionToThatCertificateOnly)
{
    ServerProcess server(ServerProcess::Options{true, {}, {"--tls"}});
    SDCOMConnection connection(nullptr);
    connection.ServerGUID = kGuid;
    connection.ServerName = u"ZVexlora.ZVexloraDmr";
    const auto open = [&] {
        return connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    };
    setenv("PRUVIA_SERVER_FINGERPRINT", "AB:CD", 1);
    EXPECT_THROW(open(), EConnectionError);
    // The expected value is computed from the certificate file beside the server's database, so it
    // fits whatever certificate this server has.
    setenv("PRUVIA_SERVER_FINGERPRINT",
           wire::certificateFingerprint(server.DatabasePath() + ".crt").c_str(), 1);
    EXPECT_EQ(open().UserCode, u"DEMO");
    // The environment belongs to the whole process, so a value left behind would reach the tests
    // that run after this one.
    unsetenv("PRUVIA_SERVER_FINGERPRINT");
}

// The server answers through the arguments: those passed by reference are overwritten in the
// caller's variables, while the one passed by value only goes in.
TEST_F(ConnectionTest, LateBoundCallsWriteBackTheirReferenceArguments)
{
    TSignInResult session = open();
    Variant keys = VarArrayCreate(0, 0);
    // An array of one element, bounds 0 to 0, holding all three keys as one comma-separated text.
    // The answer has the same shape, one path per key in the same order.
    keys[0] = Variant::OleStr(u"\"ZBiEmple\",\"ZNoExiste\",\"ZNmConce\"");
    // The question marks are placeholders that must be gone afterwards. Left as they are, they
    // would show that nothing was written back.
    Variant userType = Variant::OleStr(u"?");
    Variant userCode = Variant::OleStr(u"?");
    Variant answer;
    std::vector<TDispArg> args = {
        TDispArg::ByRef(keys),
        TDispArg::ByValue(Variant::OleStr(u"DEMO " + session.Token + u" 1" + session.UserType)),
        TDispArg::ByRef(userType), TDispArg::ByRef(userCode), TDispArg::ByRef(answer)};
    connection.Invoke(u"BuscarPathProgramaArreglo", args);
    EXPECT_EQ(userCode.AsString(), u"DEMO");
    EXPECT_EQ(userType.AsString(), session.UserType);
    ASSERT_TRUE(answer.IsArray());
    TStringList paths;
    paths.SetCommaText(answer[0].AsString());
    ASSERT_EQ(paths.Count(), 3);
    EXPECT_FALSE(paths[0].empty());
    EXPECT_TRUE(paths[1].empty()) << "an unknown key keeps its place";

    std::vector<TDispArg> unknown;
    EXPECT_THROW(connection.Invoke(u"NoExiste", unknown), EServerError);
}

TEST_F(ConnectionTest, DeltasInsertChangeAndDeleteAndReportConflicts)
{
    open();
    // Builds a delta field by hand. An empty Variant as the old value belongs to an insert, and as
    // the new value it means unchanged.
    auto field = [](const char16_t* name, TProviderFlags flags, Variant oldV, Variant newV) {
        return TDeltaField{name, flags, std::move(oldV), std::move(newV)};
    };
    // Both sets let a field be written and used to find the row. The key set also marks it as part
    // of the row's identity, here four fields including VAL_TRAN.
    const TProviderFlags key{pfInUpdate, pfInWhere, pfInKey};
    const TProviderFlags plain{pfInUpdate, pfInWhere};
    TDateTime date = EncodeDate(2026, 12, 1);
    TDeltaRow insert{ukInsert,
                     {field(u"COD_EMPR", key, Variant(), Variant(int16_t{3})),
                      field(u"FEC_PROC", key, Variant(), Variant(date)),
                      field(u"COD_EMPL", key, Variant(), Variant(3001.0)),
                      field(u"VAL_TRAN", key, Variant(), Variant(10.5)),
                      field(u"OBS_ERVA", plain, Variant(), Variant(u"nuevo"))}};
    TApplyResult r = connection.ApplyUpdates(u"DtsPVexlora", {insert}, 0);
    EXPECT_TRUE(r.Committed);
    EXPECT_EQ(r.AppliedCount, 1);

    // The same row again meets its own key. With 0 errors allowed, one refusal is enough to leave
    // the whole apply uncommitted.
    TApplyResult again = connection.ApplyUpdates(u"DtsPVexlora", {insert}, 0);
    EXPECT_FALSE(again.Committed);
    ASSERT_EQ(again.Errors.size(), 1u);
    EXPECT_EQ(again.Errors[0].Kind, rkDuplicateKey);

    // The key fields match the stored row, but its remark is "nuevo" and not "viejo". As OBS_ERVA
    // also takes part in finding the row, the update meets none and is reported as changed by
    // someone else.
    TDeltaRow change{ukModify,
                     {field(u"COD_EMPR", key, Variant(int16_t{3}), Variant()),
                      field(u"FEC_PROC", key, Variant(date), Variant()),
                      field(u"COD_EMPL", key, Variant(3001.0), Variant()),
                      field(u"VAL_TRAN", key, Variant(10.5), Variant()),
                      field(u"OBS_ERVA", plain, Variant(u"viejo"), Variant(u"cambio"))}};
    TApplyResult stale = connection.ApplyUpdates(u"DtsPVexlora", {change}, 0);
    ASSERT_EQ(stale.Errors.size(), 1u);
    EXPECT_EQ(stale.Errors[0].Kind, rkRowChanged) << "the old remark does not match";
}

TEST(ConnectionStreams, ADatasetOpensFromManySmallFramesAndAppliesEveryChange)
{
    ServerProcess server({.Demo = true, .SqlFixtures = {}, .Settings = {"--frame-size", "4096"}});
    SDCOMConnection connection(nullptr);
    connection.ServerGUID = kGuid;
    connection.ServerName = u"ZVexlora.ZVexloraDmr";
    connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    // Asks the server directly for a single number, as a check that does not depend on the
    // datasets under test. The query must return at least one row.
    auto scalar = [&](const char16_t* sql) {
        return connection.GetRecords(u"DtsPTemporal", sql, {}).Value(0, 0).AsInteger();
    };

    TClientDataSet names(nullptr);
    names.ProviderName = u"DtsPTemporal";
    names.SetRemoteServer(&connection);
    names.SetCommandText(u"select cod_empl, obs_erva || ' ' || cod_cuen as nombre from nm_movde");
    const uint64_t before = connection.RequestCount();
    names.Open();
    // Checked before scalar() is used, because its queries are requests too and would raise the
    // count.
    EXPECT_EQ(connection.RequestCount(), before + 1) << "one request, however many frames";
    EXPECT_EQ(names.RecordCount(), scalar(u"select count(*) from nm_movde"));
    ASSERT_GT(names.RecordCount(), 200);
    EXPECT_EQ(names.FieldByName(u"nombre").Size(),
              scalar(u"select max(length(obs_erva || ' ' || cod_cuen)) from nm_movde"))
        << "the longest text, told in the last frame";

    TClientDataSet movements(nullptr);
    movements.ProviderName = u"DtsPVexlora";
    movements.SetRemoteServer(&connection);
    movements.SetCommandText(u"SELECT * FROM NM_MOVDE");
    movements.Open();
    for (movements.First(); !movements.Eof(); movements.Next()) {
        movements.Edit();
        movements.FieldByName(u"OBS_ERVA").SetAsString(u"revisado");
        movements.Post();
    }
    // The loop only fills the log, so this single call carries a change for every row. The count
    // then comes from the server, and one change lost on the way would make it differ from
    // RecordCount.
    movements.ApplyUpdates(0);
    EXPECT_EQ(scalar(u"select count(*) from nm_movde where obs_erva = 'revisado'"),
              movements.RecordCount());
}

}  // namespace
