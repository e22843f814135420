#include "test_server.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

using testing_server::change;
using testing_server::TestServer;
using wire::ChangeKind;
using wire::DeltaField;
using wire::DeltaRow;
using wire::ReconcileKind;
using wire::Value;

constexpr const char* kFirstKey =
    "[COD_EMPR=1, FEC_PROC=2024-01-31 00:00:00, COD_EMPL=1001, VAL_TRAN=2500000]";

// The stored movements as the client holds them after opening the dataset.
wire::DataPacket movements(wire::Client& client)
{
    return client.open("DtsPVexlora", "SELECT * FROM NM_MOVDE ORDER BY VAL_TRAN DESC\r\n");
}

DeltaRow insertion(const wire::DataPacket& p, const std::map<std::string, Value>& values)
{
    DeltaRow delta{ChangeKind::Insert, {}};
    for (const auto& column : p.columns) {
        auto found = values.find(column.name);
        if (found != values.end())
            delta.fields.push_back({column.name, column.flags, Value(), found->second});
    }
    return delta;
}

std::map<std::string, Value> newMovement(double value)
{
    return {{"ACT_USUA", Value("TESTER")},    {"ACT_HORA", Value::date(45382.25)},
            {"ACT_ESTA", Value("A")},         {"COD_EMPR", Value(std::int16_t{1})},
            {"FEC_PROC", Value::date(45382)}, {"TIP_APLI", Value("N")},
            {"COD_EMPL", Value(1002.0)},      {"VAL_TRAN", Value(value)},
            {"NAT_TRAN", Value("D")}};
}

TEST(Delta, InsertsChangesAndDeletesInOneApply)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto p = movements(client);  // 2500000, 1800000, 100000
    const wire::ApplyResult result = client.apply(
        "DtsPVexlora", {insertion(p, newMovement(777.5)),
                        change(p, 0, ChangeKind::Modify,
                               {{"OBS_ERVA", Value("revisado")}, {"VAL_TRAN", Value(2600000.0)}}),
                        change(p, 2, ChangeKind::Delete)});
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.appliedRows, 3u);
    EXPECT_TRUE(result.errors.empty());

    EXPECT_EQ(server.scalar("SELECT FEC_PROC || ' ' || ACT_HORA FROM NM_MOVDE WHERE VAL_TRAN = 777.5"),
              "2024-03-31 00:00:00 2024-03-31 06:00:00");
    EXPECT_EQ(server.scalar("SELECT OBS_ERVA FROM NM_MOVDE WHERE VAL_TRAN = 2600000"), "revisado")
        << "a null old value found its row";
    EXPECT_EQ(server.scalar("SELECT count(*) FROM NM_MOVDE WHERE VAL_TRAN = 100000"), "0");
    EXPECT_EQ(server.scalar("SELECT count(*) FROM NM_MOVDE"), "3");
}

TEST(Delta, ARowAnotherUserChangedComesBackAsAReconcileError)
{
    TestServer server;
    wire::Client first = server.signedIn();
    wire::Client second = server.signedIn();
    const auto seenByFirst = movements(first);
    const auto seenBySecond = movements(second);

    ASSERT_TRUE(first
                    .apply("DtsPVexlora",
                           {change(seenByFirst, 0, ChangeKind::Modify, {{"NAT_TRAN", Value("C")}})})
                    .committed);

    for (const DeltaRow& stale :
         {change(seenBySecond, 0, ChangeKind::Modify, {{"OBS_ERVA", Value("mío")}}),
          change(seenBySecond, 0, ChangeKind::Delete)}) {
        const auto result = second.apply("DtsPVexlora", {stale});
        EXPECT_FALSE(result.committed);
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].kind, ReconcileKind::RowChanged);
        EXPECT_EQ(result.errors[0].message, std::string("El registro ") + kFirstKey +
                                                " fue modificado o borrado por otro usuario");
    }
    EXPECT_EQ(server.scalar(
                  "SELECT NAT_TRAN || coalesce(OBS_ERVA, '-') FROM NM_MOVDE WHERE VAL_TRAN = 2500000"),
              "C-");
}

TEST(Delta, ADuplicateKeyIsRefusedNamingTheRecord)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto p = movements(client);
    const std::string before = server.snapshot();
    auto duplicate = newMovement(2500000);
    duplicate["COD_EMPL"] = Value(1001.0);
    duplicate["FEC_PROC"] = Value::date(45322);
    const auto inserted = client.apply("DtsPVexlora", {insertion(p, duplicate)});
    ASSERT_EQ(inserted.errors.size(), 1u);
    EXPECT_EQ(inserted.errors[0].kind, ReconcileKind::DuplicateKey);
    EXPECT_EQ(inserted.errors[0].message,
              std::string("Ya existe un registro con la llave ") + kFirstKey);

    // Changing a key onto another record's is a duplicate too.
    const auto moved = client.apply(
        "DtsPVexlora", {change(p, 2, ChangeKind::Modify, {{"VAL_TRAN", Value(2500000.0)}})});
    ASSERT_EQ(moved.errors.size(), 1u);
    EXPECT_EQ(moved.errors[0].kind, ReconcileKind::DuplicateKey);
    EXPECT_EQ(server.snapshot(), before);
}

TEST(Delta, MaxErrorsDecidesWhatIsKept)
{
    struct Case {
        std::int32_t maxErrors;
        bool committed;
        std::uint32_t applied;
        std::size_t errors;
        const char* rowsAfter;
    };
    // Two good rows and two failing ones, in the order good, bad, good, bad.
    const Case cases[] = {
        {0, false, 0, 1, "3"},
        {1, false, 0, 2, "3"},
        {2, true, 2, 2, "5"},
        {-1, true, 2, 2, "5"},
    };
    for (const Case& c : cases) {
        TestServer server;
        wire::Client client = server.signedIn();
        const auto p = movements(client);
        auto gone = change(p, 2, ChangeKind::Delete);
        gone.fields[7].oldValue = Value(std::int16_t{99});  // COD_CONC: no such stored row
        auto duplicate = newMovement(1.0);
        const auto result = client.apply(
            "DtsPVexlora",
            {insertion(p, duplicate), insertion(p, duplicate), insertion(p, newMovement(2.0)), gone},
            c.maxErrors);
        EXPECT_EQ(result.committed, c.committed) << c.maxErrors;
        EXPECT_EQ(result.appliedRows, c.applied) << c.maxErrors;
        EXPECT_EQ(result.errors.size(), c.errors) << c.maxErrors;
        EXPECT_EQ(server.scalar("SELECT count(*) FROM NM_MOVDE"), c.rowsAfter) << c.maxErrors;
    }
}

TEST(Delta, ADateOrNumberNoReaderCouldReadIsRefusedNamingItsField)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto p = movements(client);
    const std::string before = server.snapshot();
    struct Case {
        const char* what;
        const char* field;
        Value value;
    };
    const Case cases[] = {
        {"days of the year 10113", "FEC_PROC", Value(3000000.0)},
        {"days before the year 1", "ACT_HORA", Value(-700000.0)},
        {"a text of the year 10113", "FEC_PROC", Value("10113-09-19 00:00:00")},
        {"the year 0", "FEC_PROC", Value("0000-01-01 00:00:00")},
        {"a concept past 16 bits", "COD_CONC", Value(100000)},
        {"a cost centre below 16 bits", "COD_CCOS", Value(-40000.0)},
        {"a value that is no number", "NIT_TERC", Value(std::numeric_limits<double>::quiet_NaN())},
        {"an infinite value", "NIT_TERC", Value(std::numeric_limits<double>::infinity())},
    };
    for (const Case& c : cases) {
        auto values = newMovement(31.0);
        values[c.field] = c.value;
        for (const DeltaRow& row :
             {insertion(p, values), change(p, 0, ChangeKind::Modify, {{c.field, c.value}})}) {
            const auto result = client.apply("DtsPVexlora", {row});
            ASSERT_EQ(result.errors.size(), 1u) << c.what;
            EXPECT_EQ(result.errors[0].kind, ReconcileKind::Refused) << c.what;
            EXPECT_NE(result.errors[0].message.find(std::string("el campo ") + c.field),
                      std::string::npos)
                << result.errors[0].message;
        }
    }
    EXPECT_EQ(server.snapshot(), before);
    EXPECT_EQ(movements(client).rowCount(), 3u) << "the company's movements still open";
}

TEST(Delta, OnlyRealColumnsOfTheMovementTableAreWritten)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto p = movements(client);
    const std::string before = server.snapshot();
    for (const char* field : {"NO_EXISTE", "VAL_TRAN\" = 0 --", "rowid"}) {
        auto row = change(p, 0, ChangeKind::Modify);
        row.fields.push_back({field, wire::ProviderFlags::Update, Value(), Value(1)});
        const auto result = client.apply("DtsPVexlora", {row});
        ASSERT_EQ(result.errors.size(), 1u) << field;
        EXPECT_EQ(result.errors[0].kind, ReconcileKind::Refused) << field;
    }
    EXPECT_EQ(server.snapshot(), before);
    EXPECT_THROW(client.apply("DtsPBiEmple", {change(p, 0, ChangeKind::Delete)}), wire::ServerError);

    // Letter case of field names does not matter.
    auto lower = change(p, 0, ChangeKind::Modify);
    for (auto& f : lower.fields) {
        for (char& ch : f.name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (f.name == "obs_erva") f.newValue = Value("minúsculas");
    }
    EXPECT_TRUE(client.apply("DtsPVexlora", {lower}).committed);
    EXPECT_EQ(server.scalar("SELECT OBS_ERVA FROM NM_MOVDE WHERE VAL_TRAN = 2500000"), "minúsculas");
}

}  // namespace
