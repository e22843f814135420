// A clerk allowed only company 1 asks for company 2's records every way the protocol allows:
// the server answers what a database holding company 1 alone would, or refuses.
#include "appserver/accounts.h"
#include "appserver/database.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using testing_server::change;
using testing_server::TestServer;
using wire::ChangeKind;
using wire::DeltaRow;
using wire::FieldType;
using wire::Param;
using wire::ReconcileKind;
using wire::Value;

// Nine characters: the movement's user stamp keeps the first eight.
constexpr const char* kClerk = "CLERK1UNO";
constexpr const char* kClerkStamp = "CLERK1UN";
constexpr const char* kClerkPassword = "solo la uno";

// The cast selects the 16-bit value type, matching the FieldType::Int16 that the company
// parameters declare.
Value i16(int v)
{
    return Value(static_cast<std::int16_t>(v));
}

// Company 2 gets movements, an employee 1001 of its own (from the fixture), a concept and a
// note; the clerk gets company 1 alone.
class CompanyOne : public ::testing::Test {
protected:
    // The rows go straight into the server's database file, since the clerk could not insert
    // company 2's through the protocol. The inner block ends that database object before the
    // client connects and signs in.
    CompanyOne()
    {
        {
            appserver::Database db(server.databasePath(), false);
            // Company 2's movements use employee number 1001, which company 1 has too, so a lookup
            // by employee alone would mix them. Their amounts, 999 and 888, differ from those of
            // company 1.
            db.exec(
                "INSERT INTO NM_MOVDE (ACT_USUA, COD_EMPR, FEC_PROC, TIP_APLI, COD_EMPL, COD_CONC, VAL_TRAN, NAT_TRAN) "
                "VALUES ('OTRO', 2, '2024-01-31 00:00:00', 'N', 1001, 1, 999, 'D'), "
                "       ('OTRO', 2, '2024-02-29 00:00:00', 'N', 1001, 1, 888, 'C');"
                "INSERT INTO NM_CONCE VALUES (2, 1, 'Concepto de la dos');"
                "INSERT INTO SV_NOTAS (COD_EMPR, FORMA, CAMPO, VALOR, COD_USUA, ACT_HORA, TEXTO) "
                "VALUES (2, 'FrmVexlora', 'COD_EMPL', '1001', 'OTRO', '2024-01-01 00:00:00', 'nota de la dos');"
                "INSERT INTO GN_UEMPR VALUES ('CLERK1UNO', 1);");
            appserver::Accounts(db).addUser(kClerk, kClerkPassword, "B");
        }
        client = server.connect();
        client.hello();
        session = client.signIn(kClerk, kClerkPassword);
    }

    // Sorting by amount fixes the row order, so row 0 is the movement of 100000 that the tests
    // below modify.
    wire::DataPacket movements()
    {
        return client.open("DtsPVexlora", "SELECT * FROM NM_MOVDE ORDER BY VAL_TRAN\r\n");
    }

    // The server comes first so that it outlives the client connected to it.
    TestServer server;
    wire::Client client;
    wire::Session session;
};

TEST_F(CompanyOne, EveryProviderAnswersWithCompanyOneOnlyOrRefuses)
{
    // Parameters without a name are taken by position. The two lists differ only in the company,
    // and employee 1001 exists in both, so a refusal can only come from the company.
    const std::vector<Param> employee2 = {{"", FieldType::Int16, i16(2)},
                                          {"", FieldType::Float, Value(1001.0)}};
    const std::vector<Param> employee1 = {{"", FieldType::Int16, i16(1)},
                                          {"", FieldType::Float, Value(1001.0)}};
    struct Case {
        const char* provider;
        std::string text;
        std::vector<Param> params;
        // When rows is 0 the value here is not compared; it only marks the case as answered rather
        // than refused.
        std::optional<Value> first;  // the first row's first value; nullopt: refused
        std::size_t rows = 1;
    };
    // A count returns one row whatever it sees, so a leak shows in its number. The join on the
    // employee number alone must stay at 3: a visible employee 1001 of company 2 would match a
    // second time. Naming the main schema is refused in upper case, quotes or brackets as well,
    // but the same words inside a string literal or a comment are plain text and pass. For the
    // providers with parameters, company 2 is tried by position, by name and, for one of them,
    // with names in another order and case.
    const Case cases[] = {
        {"DtsPVexlora", "SELECT * FROM NM_MOVDE", {}, Value("TESTER"), 3},
        {"DtsPVexlora", "SELECT * FROM NM_MOVDE WHERE COD_EMPR = 2", {}, Value(), 0},
        {"DtsPTemporal", "select count(*), sum(val_tran) from nm_movde", {}, Value(3)},
        {"DtsPTemporal", "select count(*) from temp.nm_movde", {}, Value(3)},
        {"DtsPTemporal", "select cod_empr from gn_empre", {}, i16(1)},
        {"DtsPTemporal",
         "select count(*) from nm_movde m join bi_emple e on e.cod_empl = m.cod_empl",
         {},
         Value(3)},
        {"DtsPTemporal",
         "select count(*) from bi_emple where cod_empl in (select cod_empl from bi_emple where cod_empr = 2)",
         {},
         Value(0)},
        {"DtsPTemporal",
         "select (select nom_conc from nm_conce where cod_empr = 2)",
         {},
         Value::null()},
        {"DtsPTemporal", "with x as (select * from nm_conce) select count(*) from x", {}, Value(1)},
        {"DtsPTemporal", "select count(*), min(cod_usua) from gn_uempr", {}, Value(1)},
        {"DtsPTemporal", "select count(*) from sv_notas", {}, Value(0)},
        {"DtsPTemporal", "select * from main.nm_movde", {}, std::nullopt},
        {"DtsPTemporal", "select count(*) from main.bi_emple where cod_empr = 1", {}, std::nullopt},
        {"DtsPTemporal", "select nom_empr from main.gn_empre", {}, std::nullopt},
        {"DtsPTemporal", "select * from main.sv_notas", {}, std::nullopt},
        {"DtsPTemporal", "select count(*) from main.nm_movde", {}, std::nullopt},
        {"DtsPTemporal", "select 1 from \"MAIN\".nm_movde limit 1", {}, std::nullopt},
        {"DtsPTemporal", "select count(*) from [main].gn_empre /* main */", {}, std::nullopt},
        {"DtsPTemporal", "select 'main.nm_movde' -- main.x\n", {}, Value("main.nm_movde")},
        {"DtsPBiEmple", "", employee1, Value("ANA")},
        {"DtsPBiEmple", "", employee2, std::nullopt},
        {"DtsPBiEmple",
         "",
         {{"CODEMPL", FieldType::Float, Value(1001.0)}, {"codempr", FieldType::Int16, i16(2)}},
         std::nullopt},
        {"DtsPBiEmple",
         "",
         {{"", FieldType::Float, Value(1.5)}, {"", FieldType::Float, Value(1001.0)}},
         std::nullopt},
        {"DtsPBiEmple", "", {}, std::nullopt},
        // The client's text is not what runs: the provider's own query does.
        {"DtsPBiEmple", "select cod_empr, nom_empl from main.bi_emple", employee1, Value("ANA")},
        {"DtsPNmConce",
         "",
         {{"", FieldType::Int16, i16(2)}, {"", FieldType::Int16, i16(1)}},
         std::nullopt},
        {"DtsPNmContr", "", employee2, std::nullopt},
        {"DtsPGnTipcc",
         "",
         {{"P_COD_TIPO", FieldType::Int16, i16(2)}, {"P_COD_EMPR", FieldType::Int16, i16(2)}},
         std::nullopt},
        {"DtsPNmParIC", "", {{"", FieldType::Int16, i16(2)}}, std::nullopt},
        {"DtsPGnAnive",
         "",
         {{"", FieldType::Int16, i16(2)},
          {"", FieldType::Int16, i16(1)},
          {"", FieldType::Text, Value("OR")}},
         std::nullopt},
        {"DtsGnEmpre", "", {{"PSM_COD_EMPR", FieldType::Int16, i16(2)}}, std::nullopt},
        {"DtsGnEmpre", "", {{"PSM_COD_EMPR", FieldType::Int16, i16(1)}}, i16(1)},
        {"DtsPEmpresa", "", {{"", FieldType::Int16, i16(2)}}, std::nullopt},
        {"DtsPGnUempr", "", {}, i16(1)},
        {"DtsPGnUempr", "select * from gn_uempr", {}, i16(1)},
        {"DtsPNotas",
         "",
         {{"COD_EMPR", FieldType::Int16, i16(2)},
          {"FORMA", FieldType::Text, Value("FrmVexlora")},
          {"CAMPO", FieldType::Text, Value("COD_EMPL")},
          {"VALOR", FieldType::Text, Value("1001")}},
         std::nullopt},
        {"DtsPNotas",
         "",
         {{"COD_EMPR", FieldType::Int16, i16(1)},
          {"FORMA", FieldType::Text, Value("FrmVexlora")},
          {"CAMPO", FieldType::Text, Value("COD_EMPL")},
          {"VALOR", FieldType::Text, Value("1001")}},
         Value(),
         0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.provider) + ": " + c.text;
        if (!c.first) {
            // A refusal must arrive as a ServerError from the server; there is no packet to look
            // at afterwards.
            EXPECT_THROW(client.open(c.provider, c.text, c.params), wire::ServerError) << what;
            continue;
        }
        const auto packet = client.open(c.provider, c.text, c.params);
        ASSERT_EQ(packet.rowCount(), c.rows) << what;
        if (c.rows) {
            EXPECT_EQ(packet.at(0, 0), *c.first) << what;
        }
        // The first value alone would miss a foreign row further down, so each company column in
        // the answer is checked. Its name comes in upper or lower case depending on the query
        // text.
        for (std::size_t row = 0; row < packet.rowCount(); ++row)
            for (std::size_t col = 0; col < packet.columns.size(); ++col)
                if (packet.columns[col].name == "COD_EMPR" || packet.columns[col].name == "cod_empr") {
                    EXPECT_EQ(packet.at(row, col).asInteger(), 1) << what;
                }
    }
    // The same client went through all the refusals above, so a session dropped by one of them
    // would fail here.
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u)
        << "refusals leave the session usable";
}

// Each field carries an empty old value and the given new one. The map sorts the fields by name,
// so they do not arrive in the table's column order.
DeltaRow insertion(const std::map<std::string, Value>& values)
{
    DeltaRow delta{ChangeKind::Insert, {}};
    for (const auto& [name, value] : values)
        delta.fields.push_back({name, wire::ProviderFlags::Update, Value(), value});
    return delta;
}

// Day 45382 is 2024-03-31, later than both movements of company 2. The caller chooses the company
// and the user stamp, the two things the server has to check.
std::map<std::string, Value> newMovement(int company, const char* user)
{
    return {{"ACT_USUA", Value(user)},   {"COD_EMPR", i16(company)}, {"FEC_PROC", Value::date(45382)},
            {"COD_EMPL", Value(1002.0)}, {"VAL_TRAN", Value(5.0)},   {"NAT_TRAN", Value("D")}};
}

// The stored row of company 2 as a client could forge it: old values it read nowhere.
DeltaRow companyTwoRow(ChangeKind kind)
{
    const auto old = [](Value v) {
        return wire::DeltaField{"", wire::ProviderFlags::Key, std::move(v), Value()};
    };
    // Day 45322 is 2024-01-31; with employee 1001 and amount 999 these old values match the first
    // movement the fixture gave company 2. A refusal is therefore not for want of a matching row.
    DeltaRow row{kind, {old(i16(2)), old(Value::date(45322)), old(Value(1001.0)), old(Value(999.0))}};
    const char* names[] = {"COD_EMPR", "FEC_PROC", "COD_EMPL", "VAL_TRAN"};
    for (std::size_t i = 0; i < 4; ++i) row.fields[i].name = names[i];
    // A modification needs a field to change, while a deletion is complete with its old values.
    if (kind == ChangeKind::Modify)
        row.fields.push_back({"OBS_ERVA", wire::ProviderFlags::Update, Value(), Value("tocado")});
    return row;
}

// Works in two stages: ten deltas that must each be refused without a trace, then three that must
// be committed together.
TEST_F(CompanyOne, DeltasTouchOnlyTheClerksCompanyWithTheServersKeyAndStamp)
{
    const auto p = movements();  // company 1: 100000, 1800000, 2500000
    // Carries none of the provider's key fields and claims the remark as the key instead, so the
    // server could not tell which row it means.
    DeltaRow onlyRemark{ChangeKind::Modify,
                        {{"OBS_ERVA", wire::ProviderFlags::Key | wire::ProviderFlags::Where,
                          Value("aporte"), Value("forjado")}}};
    // An otherwise ordinary change that lacks the old amount, which is part of the key. An
    // incomplete key must be refused rather than matched on what is left.
    DeltaRow withoutValue = change(p, 0, ChangeKind::Modify, {{"OBS_ERVA", Value("x")}});
    // The index depends on the order of the fields, so a column added ahead of this one calls for
    // a new number.
    withoutValue.fields.erase(withoutValue.fields.begin() + 15);  // VAL_TRAN
    // The first three insert, change and delete in company 2; the next two move a company 1 row
    // there, with the number sent as a 16-bit value and as a double. Then come the two deltas with
    // a bad key. The last three carry a stamp that is not the clerk's, once as the full
    // nine-character name, which the server does not cut to eight by itself.
    const DeltaRow refused[] = {
        insertion(newMovement(2, kClerkStamp)),
        companyTwoRow(ChangeKind::Modify),
        companyTwoRow(ChangeKind::Delete),
        change(p, 0, ChangeKind::Modify, {{"COD_EMPR", i16(2)}}),
        change(p, 0, ChangeKind::Modify, {{"COD_EMPR", Value(2.0)}, {"ACT_USUA", Value(kClerkStamp)}}),
        onlyRemark,
        withoutValue,
        insertion(newMovement(1, "TESTER")),
        insertion(newMovement(1, kClerk)),
        change(p, 0, ChangeKind::Modify, {{"ACT_USUA", Value("TESTER")}, {"OBS_ERVA", Value("x")}}),
    };
    // Taken before the refusals and compared after them, so a write left behind by any of the ten
    // shows up.
    const std::string before = server.snapshot();
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        // Each delta is sent alone, so its result holds exactly one error and the index in a
        // failure message names the case.
        const auto result = client.apply("DtsPVexlora", {refused[i]});
        EXPECT_FALSE(result.committed) << i;
        ASSERT_EQ(result.errors.size(), 1u) << i;
        EXPECT_EQ(result.errors[0].kind, ReconcileKind::Refused)
            << i << ": " << result.errors[0].message;
    }
    EXPECT_EQ(server.snapshot(), before);
    // Sends the move to company 2 once more to read its message. It must begin with the row's
    // stored key, company 1, and then name company 2 as the target. rfind with position 0 tests
    // only the beginning of the text.
    const auto moved = client.apply("DtsPVexlora", {refused[3]});
    EXPECT_EQ(moved.errors[0].message.rfind(
                  "El registro [COD_EMPR=1, FEC_PROC=2024-01-31 00:00:00, COD_EMPL=1001, ", 0),
              0u)
        << moved.errors[0].message;
    EXPECT_NE(moved.errors[0].message.find("es de la empresa 2"), std::string::npos)
        << moved.errors[0].message;

    // Forged flags count for nothing: the key is the provider's, and only that row changes.
    DeltaRow forged = change(p, 0, ChangeKind::Modify,
                             {{"OBS_ERVA", Value("revisado")}, {"ACT_USUA", Value("clerk1un")}});
    // Flags the remark as the only key and strips the flags from all other fields. The stamp is
    // sent in lower case and still counts as the clerk's.
    for (auto& f : forged.fields) f.flags = f.name == "OBS_ERVA" ? wire::ProviderFlags::Key : 0;
    // The three go in one batch. The last has no stamp at all, and its amount of 6 keeps it apart
    // from the insertion before it, whose amount is 5.
    const DeltaRow accepted[] = {forged, insertion(newMovement(1, kClerkStamp)), [] {
                                     auto unstamped = newMovement(1, "");
                                     unstamped.erase("ACT_USUA");
                                     unstamped["VAL_TRAN"] = Value(6.0);
                                     return insertion(unstamped);
                                 }()};
    const auto result = client.apply("DtsPVexlora",
                                     std::vector<DeltaRow>(std::begin(accepted), std::end(accepted)));
    ASSERT_TRUE(result.committed) << (result.errors.empty() ? "" : result.errors[0].message);
    // group_concat would list every row with the new remark, so a single entry proves that just
    // one row changed. The stamp is stored as sent, in lower case.
    EXPECT_EQ(
        server.scalar(
            "SELECT group_concat(VAL_TRAN || ACT_USUA, ' ') FROM NM_MOVDE WHERE OBS_ERVA = 'revisado'"),
        "100000.0clerk1un");
    EXPECT_EQ(
        server.scalar("SELECT group_concat(ACT_USUA, ' ') FROM NM_MOVDE WHERE VAL_TRAN IN (5, 6)"),
        "CLERK1UN CLERK1UN")
        << "a new row without a stamp gets the session's";
    // Both movements of company 2 are still there and neither has received a remark.
    EXPECT_EQ(server.scalar("SELECT count(*) FROM NM_MOVDE WHERE COD_EMPR = 2 AND OBS_ERVA IS NULL"),
              "2");
}

// Covers the notes provider: opening it without parameters, refused and accepted insertions, and
// what the clerk can read back.
TEST_F(CompanyOne, NotesBelongToTheCompanyOfTheirEmployee)
{
    const std::vector<Param> company1 = {{"COD_EMPR", FieldType::Int16, i16(1)},
                                         {"FORMA", FieldType::Text, Value("FrmVexlora")},
                                         {"CAMPO", FieldType::Text, Value("COD_EMPL")},
                                         {"VALOR", FieldType::Text, Value("1001")}};
    // Without parameters the provider still describes its five columns but returns no rows, even
    // though a note is stored.
    const auto columns = client.open("DtsPNotas");
    EXPECT_EQ(columns.rowCount(), 0u);
    ASSERT_EQ(columns.columns.size(), 5u);
    EXPECT_EQ(columns.columns[0].name, "COD_EMPR");

    // COD_USUA is left out on purpose; the server has to supply it.
    const auto note = [](Value company) {
        return insertion({{"COD_EMPR", std::move(company)},
                          {"FORMA", Value("FrmVexlora")},
                          {"CAMPO", Value("COD_EMPL")},
                          {"VALOR", Value("1001")},
                          {"TEXTO", Value("de la uno")}});
    };
    // A note with no company is refused just like one for company 2, so leaving the field out is
    // no way round the check.
    for (Value company : {i16(2), Value()}) {
        const auto refused = client.apply("DtsPNotas", {note(company)});
        ASSERT_EQ(refused.errors.size(), 1u);
        EXPECT_EQ(refused.errors[0].kind, ReconcileKind::Refused);
    }
    ASSERT_TRUE(client.apply("DtsPNotas", {note(i16(1))}).committed);
    // The fixture's note has the same form, field and employee number under company 2, so only the
    // company keeps the two apart.
    const auto mine = client.open("DtsPNotas", "", company1);
    ASSERT_EQ(mine.rowCount(), 1u) << "company 2's note on its employee 1001 is not company 1's";
    EXPECT_EQ(mine.at(0, "TEXTO"), Value("de la uno"));
    // The full nine-character name is stored here, unlike the eight-character stamp of a movement.
    EXPECT_EQ(mine.at(0, "COD_USUA"), Value(kClerk));
}

TEST_F(CompanyOne, ProgramPathsAnswerOnlyForTheClerksCompany)
{
    // User and token stay valid in every call, so the company number in front of the type is the
    // only thing that decides. "1" gives a text ending in "1B".
    const auto call = [&](const std::string& company) {
        std::vector<wire::Arg> args{
            {Value::array({Value("ZBiEmple")}, 0), true},
            {Value(std::string(kClerk) + " " + session.token + " " + company + "B"), false},
            {Value("B"), true},
            {Value(kClerk), true},
            {Value(), true}};
        client.invoke("BuscarPathProgramaArreglo", args);
        return args[4].value;
    };
    EXPECT_EQ(call("1").asArray().items.at(0), Value("/opt/pruvia/bin/zbiemple"));
    // The clerk has no access to "2", "" leaves no number before the type, and 99999999999 exceeds
    // the 32-bit range, so it must be refused and not wrap to another company.
    for (const char* other : {"2", "", "99999999999"})
        EXPECT_THROW(call(other), wire::ServerError) << other;
}

}  // namespace
