/*
 * Each test here starts its own server, signs one client in and sends command texts to named
 * providers, then checks either the packet that comes back or the wire::ServerError that refuses
 * the request. The tests insert no rows, so the names, codes and row counts they expect come from
 * the data the test server starts with, and a change to that data shows up here. Control always
 * runs the same way: the server first, then signedIn(), then one or more open() calls on that
 * single connection. Because a connection is reused after refusals, the tests also depend on a
 * refused request leaving it usable.
 */
#include "test_server.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testing_server::TestServer;
using wire::FieldType;
using wire::Param;
using wire::Value;

// A dataset's query lines as its command text: each line ended by CR LF.
std::string lines(std::initializer_list<const char*> query)
{
    // The last line gets its CR LF too: {"a", "b"} becomes "a\r\nb\r\n". Text appended to the
    // result therefore starts on a line of its own, and a trailing "--" comment would not swallow
    // it.
    std::string text;
    for (const char* line : query) text += std::string(line) + "\r\n";
    return text;
}

// The cast makes the value a 16-bit integer, where Value(5) would pass an int. v has to lie
// between -32768 and 32767, as the cast cannot keep anything larger.
Value i16(int v)
{
    return Value(static_cast<std::int16_t>(v));
}

// A refusal alone would not prove that nothing ran, so the test also compares the database before
// and after, looks for the file ATTACH names, and sends one more query at the end.
TEST(CommandText, AnythingButOneReadingStatementIsRefusedAndChangesNothing)
{
    TestServer server;
    wire::Client client = server.signedIn();
    // The path lies in the folder of the server's own database, which exists, so a missing folder
    // cannot be the reason the file is absent afterwards.
    const std::string attached =
        (std::filesystem::path(server.databasePath()).parent_path() / "otra.db").string();
    // Taken after signing in, so that whatever the sign-in itself writes is in both snapshots and
    // only the refused texts could make them differ.
    const std::string before = server.snapshot();
    const std::string refused[] = {
        "INSERT INTO NM_CONCE VALUES (1, 99, 'x')",
        "UPDATE NM_MOVDE SET VAL_TRAN = 0",
        "DELETE FROM NM_MOVDE",
        "REPLACE INTO NM_CONCE VALUES (1, 1, 'x')",
        "WITH x AS (SELECT 1) DELETE FROM NM_MOVDE",
        "DROP TABLE NM_MOVDE",
        "CREATE TABLE X (a)",
        "CREATE TEMP TABLE X (a)",
        "ALTER TABLE NM_MOVDE ADD COLUMN X",
        "CREATE INDEX I ON NM_MOVDE (OBS_ERVA)",
        "ATTACH DATABASE '" + attached + "' AS otra",
        "DETACH DATABASE main",
        "PRAGMA journal_mode=DELETE",
        "PRAGMA user_version=7",
        "PRAGMA table_info(NM_MOVDE)",
        "SELECT 1; DELETE FROM NM_MOVDE",
        "SELECT 1; SELECT 2",
        "select * from nm_conce\r\n;\r\nupdate nm_conce set nom_conc = 'x'",
        "BEGIN",
        "VACUUM",
        "ANALYZE",
        "SELECT HAS_CLAV FROM SV_USUAR",
        "SELECT HAS_TOKE FROM sv_sesio",
        "SELECT fts3_tokenizer('simple')",
        "SELECT load_extension('libc.so.6')",
        "SELECT quote(fts3_tokenizer('porter')) FROM nm_conce",
        "SELECT readfile('/etc/passwd')",
        "SELECT sum(ncell) FROM dbstat WHERE name = 'NM_MOVDE'",
        "SELECT * FROM pragma_table_info('SV_USUAR')",
        "",
        "  -- solo un comentario\r\n",
    };
    // Each text goes to two providers, so the refusal cannot hang on the provider's name.
    // EXPECT_THROW lets the loop go on after a failure and accepts no other kind of exception, so
    // an unrelated error does not pass for a refusal.
    for (const std::string& text : refused) {
        EXPECT_THROW(client.open("DtsPTemporal", text), wire::ServerError) << text;
        EXPECT_THROW(client.open("DtsPVexlora", text), wire::ServerError) << text;
    }
    // Compared once, after the whole list: a difference here tells that some text wrote, not which
    // one.
    EXPECT_EQ(server.snapshot(), before);
    EXPECT_FALSE(std::filesystem::exists(attached));
    EXPECT_EQ(client.open("DtsPTemporal", "select 1").rowCount(), 1u) << "the connection stays usable";
}

// The counterpart of the refusals: a closing semicolon or a trailing comment does not make a
// second statement, and WITH is accepted when it ends in a SELECT.
TEST(CommandText, ReadingFormsAreAccepted)
{
    TestServer server;
    wire::Client client = server.signedIn();
    EXPECT_EQ(client.open("DtsPTemporal", "SELECT 1;").rowCount(), 1u);
    EXPECT_EQ(client.open("DtsPTemporal", "select 1 -- fin\r\n").rowCount(), 1u);
    // The recursion starts at 1 and adds a row while x < 5, giving 1, 2, 3, 4 and 5, hence the
    // count of 5.
    const auto counted = client.open(
        "DtsPTemporal", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) "
                        "SELECT count(*) AS n FROM c");
    EXPECT_EQ(counted.at(0, "n"), Value(5));
    // SQLite's built-in upper() leaves "á" as it is. A replacement that knew Unicode would answer
    // "BÁSICO" and fail here.
    EXPECT_EQ(client.open("DtsPTemporal", "select upper(nom_conc) as n from nm_conce").at(0, 0),
              Value("SALARIO BáSICO"))
        << "UPPER changes the ASCII letters only";
    // What a lookup or a listing calls.
    const auto functions = client.open(
        "DtsPTemporal",
        "select count(*), max(length(trim(nom_conc))), coalesce(null, 'x'), substr(nom_conc, 1, 3), "
        "strftime('%Y', '2024-01-31'), round(2.5), nom_conc like 'sal%', group_concat(cod_conc) "
        "from nm_conce");
    // Column 3, counted from zero, is the substr(). It stands outside any aggregate, and with a
    // single max() in the query SQLite takes such a column from the row holding the maximum. "Sal"
    // thus comes from the row with the longest trimmed name, and a longer name in the table could
    // change it.
    EXPECT_EQ(functions.at(0, 3), Value("Sal"));
}

TEST(Parameters, BoundByPositionOrByNameNeverSpliced)
{
    TestServer server;
    wire::Client client = server.signedIn();
    // The order of the placeholders matters to the calls below: :codempr comes first and :codempl
    // second, and parameters without a name are matched in that order.
    const std::string employee = lines({"select nom_empl, ape_empl, cod_inte from bi_emple",
                                        "where cod_empr = :codempr", "  and cod_empl = :codempl"});
    const auto byPosition = client.open(
        "DtsPBiEmple", employee,
        {{"", FieldType::Int16, i16(1)}, {"", FieldType::Float, Value(1001.0)}});
    ASSERT_EQ(byPosition.rowCount(), 1u);
    EXPECT_EQ(byPosition.at(0, "nom_empl"), Value("ANA"));

    // Names in any order and letter case; the company decides which employee 1001 is.
    const auto byName = client.open(
        "DtsPBiEmple", employee,
        {{"CODEMPL", FieldType::Float, Value(1001.0)}, {":CodEmpr", FieldType::Int16, i16(2)}});
    // Matched by position, these two would look for company 1001 and employee 2. Matched by name,
    // with or without the leading colon, they find employee 1001 of company 2, a different person
    // from the ANA of company 1.
    ASSERT_EQ(byName.rowCount(), 1u);
    EXPECT_EQ(byName.at(0, "nom_empl"), Value("OTRA"));

    // A value that looks like SQL stays a value.
    const auto injected = client.open(
        "DtsPNmCtaco",
        lines({"select nom_cuen, cod_cuen from nm_ctaco", "where cod_empr = :codempr",
               "  and cod_cuen = :codcuen"}),
        {{"", FieldType::Int16, i16(1)}, {"", FieldType::Text, Value("x' or '1'='1")}});
    // Pasted into the text, the value would close the quote and add or '1'='1', which is true for
    // every row. Bound, it is compared whole with cod_cuen and matches none.
    EXPECT_EQ(injected.rowCount(), 0u);

    // One placeholder used twice is one parameter; a text value converts to the declared type.
    const auto twice = client.open("DtsPTemporal",
                                   "select count(*) as n from bi_emple where cod_empr = :e and :e = 1",
                                   {{"e", FieldType::Int16, Value("1")}});
    // The conversion decides the count. SQLite does not treat the text '1' as equal to the number
    // 1 in ":e = 1", so an unconverted value would give 0; as an Int16 both conditions hold for
    // the two employees of company 1.
    EXPECT_EQ(twice.at(0, "n"), Value(2));

    // Three parameter lists that do not fit the query's two placeholders: a name the text does not
    // contain, one value too many, and a text that does not read as the declared Int16. The first
    // and the last also leave :codempl without a value.
    EXPECT_THROW(client.open("DtsPBiEmple", employee, {{"codigo", FieldType::Int16, i16(1)}}),
                 wire::ServerError);
    EXPECT_THROW(client.open("DtsPBiEmple", employee,
                             {{"", FieldType::Int16, i16(1)},
                              {"", FieldType::Float, Value(1.0)},
                              {"", FieldType::Int16, i16(3)}}),
                 wire::ServerError);
    EXPECT_THROW(client.open("DtsPBiEmple", employee, {{"", FieldType::Int16, Value("uno")}}),
                 wire::ServerError);
}

TEST(Providers, TheModuleQueriesAnswerAsWritten)
{
    TestServer server;
    wire::Client client = server.signedIn();
    // One query and what its answer must hold. When rows is 0, column is null and first goes
    // unused. None of the texts has an ORDER BY, so the first row is simply the first one the
    // database yields.
    struct Case {
        const char* provider;
        std::string text;
        std::vector<Param> params;
        std::size_t rows;
        const char* column;  // checked on the first row
        Value first;
    };
    // A contract counts only while ind_acti differs from 'I'; a null there fails the comparison as
    // well, so such a row is left out too. Employee 1001 gets one row and 1002 none, and an empty
    // result is an answer, not an error.
    const std::string contract = lines(
        {"select b.cod_carg, c.nom_carg, c.cod_nive", "from", "  bi_emple a, nm_contr b, bi_cargo c",
         "where", "  a.cod_empr=b.cod_empr and", "  a.cod_empl=b.cod_empl and",
         "  b.cod_empr=c.cod_empr and", "  b.cod_carg=c.cod_carg and", "  b.ind_acti <> 'I' and",
         "  a.cod_empr=:codempr and", "  a.cod_empl=:codempl"});
    // ind_prov is part of what identifies a row: code 10 is one name with "A" and another with
    // "P", so dropping that condition would break the single row both cases expect.
    const std::string bepro = lines({"select cod_prov, nom_prov, ind_prov", "from nm_bepro",
                                     "where cod_empr = :codempr", "  and cod_prov = :codprov",
                                     "  and ind_prov = :indprov"});
    const std::string entity = lines({"select cod_enti, nom_enti", "from nm_entid",
                                      "where cod_empr = :codempr", "  and cod_enti = :codenti",
                                      "  and tip_enti = :tipenti", "  and cod_sucu = 0"});
    const std::string tree = lines(
        {"select cod_empr, rmt_aniv, cod_arbo, ide_arbo, num_nive, cod_nive, rmt_ante", "from gn_anive",
         "where cod_empr = :CODEMPR", "  and cod_arbo = :CODARBO", "  and ide_arbo = :IDEARBO"});
    const std::string levels = lines({"select cod_arbo, ide_arbo, num_nive, cod_nive, nom_nive",
                                      "from gn_nivel", "where cod_empr = :CODEMPR",
                                      "  and cod_arbo = :CODARBO", "  and ide_arbo = :IDEARBO"});
    // Shared by the tree and levels queries, and matched by position. Both must keep their
    // placeholders in the order CODEMPR, CODARBO, IDEARBO.
    const std::vector<Param> treeParams = {{"", FieldType::Int32, Value(1)},
                                           {"", FieldType::Int32, Value(1)},
                                           {"", FieldType::Text, Value("OR")}};
    // Most cases leave their parameters unnamed; the gn_tipcc one names them and lists them in the
    // opposite order to its placeholders. The last case declares its parameter as
    // FieldType::Unknown, which must still bind and find company 1.
    const Case cases[] = {
        {"DtsPNmContr",
         contract,
         {{"", FieldType::Int16, i16(1)}, {"", FieldType::Float, Value(1001.0)}},
         1,
         "cod_carg",
         Value("GER01")},
        {"DtsPNmContr",
         contract,
         {{"", FieldType::Int16, i16(1)}, {"", FieldType::Float, Value(1002.0)}},
         0,
         nullptr,
         {}},
        {"DtsPNmBePro",
         bepro,
         {{"", FieldType::Int16, i16(1)},
          {"", FieldType::Int16, i16(10)},
          {"", FieldType::Text, Value("A")}},
         1,
         "nom_prov",
         Value("Caja de Compensación")},
        {"DtsPNmBePro",
         bepro,
         {{"", FieldType::Int16, i16(1)},
          {"", FieldType::Int16, i16(10)},
          {"", FieldType::Text, Value("P")}},
         1,
         "nom_prov",
         Value("Provisión Cesantías")},
        {"DtsPNmEntid",
         entity,
         {{"", FieldType::Int16, i16(1)},
          {"", FieldType::Int16, i16(1)},
          {"", FieldType::Text, Value("EPS")}},
         1,
         "nom_enti",
         Value("EPS Principal")},
        {"DtsPNmEntid",
         entity,
         {{"", FieldType::Int16, i16(1)},
          {"", FieldType::Int16, i16(4)},
          {"", FieldType::Text, Value("EPS")}},
         0,
         nullptr,
         {}},
        {"DtsPGnTipcc",
         lines({"select nom_tipo", "from gn_tipcc", "where (cod_empr = :P_COD_EMPR) and",
                "(cod_tipo = :P_COD_TIPO)"}),
         {{"P_COD_TIPO", FieldType::Int32, Value(2)}, {"P_COD_EMPR", FieldType::Int32, Value(1)}},
         1,
         "nom_tipo",
         Value("Operativo")},
        {"DtsPNmParIC",
         lines({"select *", "from nm_paric", "where cod_empr = :CODEMPR"}),
         {{"", FieldType::Int32, Value(1)}},
         1,
         "TIP_NIVE",
         Value("V")},
        {"DtsPNmParIC",
         lines({"select *", "from nm_paric", "where cod_empr = :CODEMPR"}),
         {{"", FieldType::Int32, Value(2)}},
         0,
         nullptr,
         {}},
        {"DtsPGnAnive", tree, treeParams, 3, "RMT_ANIV", Value(1)},
        {"DtsPGnNivel", levels, treeParams, 3, "NOM_NIVE", Value("Dirección")},
        {"DtsPGnTerce",
         lines({"select nom_terc, ape_terc from gn_terce", "where cod_empr = :codempr",
                "  and cod_terc = :codterc"}),
         {{"", FieldType::Int16, i16(1)}, {"", FieldType::Float, Value(900123.0)}},
         1,
         "nom_terc",
         Value("ADMINISTRADORA DE FONDOS DE PENSIONES SA")},
        // The lookup dialog's first opening appends a condition that is never true.
        {"DtsPTemporal",
         lines({" select cod_ccos, nom_ccos, cod_tipo ", " from gn_ccost ", " where cod_empr = 1"}) +
             " AND 1=0",
         {},
         0,
         nullptr,
         {}},
        {"DtsPTemporal",
         lines({"select tip_enti, cod_enti, nom_enti from nm_entid", "where cod_empr = 1",
                "  and cod_sucu = 0", "  and tip_enti in ('EPS',", "                   'AFP',",
                "                   'ARP')"}),
         {},
         1,
         "cod_enti",
         i16(1)},
        {"DtsPTemporal",
         lines({"select a.cod_nive, b.nom_nive, a.rmt_aniv", "from gn_anive a, gn_nivel b",
                "where a.cod_empr = 1", "  and a.cod_arbo = 1", "  and a.ide_arbo = 'OR'",
                "  and a.num_nive = 2", "  and a.cod_empr = b.cod_empr",
                "  and a.cod_arbo = b.cod_arbo", "  and a.ide_arbo = b.ide_arbo",
                "  and a.num_nive = b.num_nive", "  and a.cod_nive = b.cod_nive"}),
         {},
         2,
         "nom_nive",
         Value("Administración")},
        {"DtsPTemporal",
         lines({"select cod_cuen, nom_cuen, nat_cuen", "from nm_ctaco", "where cod_empr = 1"}),
         {},
         1,
         "nat_cuen",
         Value("D")},
        {"DtsPEmpresa",
         " SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR \r\n",
         {{"", FieldType::Unknown, Value(1)}},
         1,
         "NIT_EMPR",
         Value(900111222.0)},
    };
    for (const Case& c : cases) {
        const auto packet = client.open(c.provider, c.text, c.params);
        // Stops the test on a wrong count, because the check below reads row 0 and needs it to
        // exist.
        ASSERT_EQ(packet.rowCount(), c.rows) << c.provider << ": " << c.text;
        EXPECT_FALSE(packet.columns.empty()) << "columns come also without rows";
        if (c.column) {
            EXPECT_EQ(packet.at(0, c.column), c.first) << c.provider << ": " << c.text;
        }
    }
}

// Fixes the whole description of the table that a client receives, so a change of type, width,
// flag or column order fails here.
TEST(Providers, MovementColumnsCarryTheirTypesSizesAndFlags)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto packet = client.open("DtsPVexlora", "SELECT * FROM NM_MOVDE\r\n");
    struct Expected {
        const char* name;
        FieldType type;
        std::uint32_t size;
        std::uint8_t flags;
    };
    // Each set contains the one before it: UW is U plus Where, and UWK is UW plus Key.
    constexpr std::uint8_t U = wire::ProviderFlags::Update, UW = U | wire::ProviderFlags::Where,
                           UWK = UW | wire::ProviderFlags::Key;
    // In the order SELECT * returns the columns, read left to right and then down. Only the Char
    // columns carry a size; the others have 0. Four columns form the key, and the three ACT_
    // columns can be updated but take no part in the Where.
    const Expected expected[] = {
        {"ACT_USUA", FieldType::Char, 8, U},       {"ACT_HORA", FieldType::DateTime, 0, U},
        {"ACT_ESTA", FieldType::Char, 1, U},       {"COD_EMPR", FieldType::Int16, 0, UWK},
        {"FEC_PROC", FieldType::DateTime, 0, UWK}, {"TIP_APLI", FieldType::Char, 1, UW},
        {"COD_EMPL", FieldType::Float, 0, UWK},    {"COD_CONC", FieldType::Int16, 0, UW},
        {"TIP_NOMI", FieldType::Char, 1, UW},      {"TIP_CONC", FieldType::Char, 3, UW},
        {"COD_CUEN", FieldType::Char, 16, UW},     {"COD_CCOS", FieldType::Int16, 0, UW},
        {"COD_UNES", FieldType::Int16, 0, UW},     {"COD_NIVE", FieldType::Int16, 0, UW},
        {"NIT_TERC", FieldType::Float, 0, UW},     {"VAL_TRAN", FieldType::Float, 0, UWK},
        {"NAT_TRAN", FieldType::Char, 1, UW},      {"OBS_ERVA", FieldType::Char, 40, UW},
        {"TIP_REGI", FieldType::Char, 1, UW},      {"COD_CARG", FieldType::Char, 6, UW},
        {"NOM_CARG", FieldType::Char, 40, UW},     {"NIV_CARG", FieldType::Char, 2, UW},
        {"TIP_CCOS", FieldType::Int16, 0, UW},
    };
    // The loop below uses one index for both lists, so differing lengths have to end the test
    // first.
    ASSERT_EQ(packet.columns.size(), std::size(expected));
    for (std::size_t i = 0; i < packet.columns.size(); ++i)
        EXPECT_EQ(packet.columns[i], (wire::Column{expected[i].name, expected[i].type, expected[i].size,
                                                   expected[i].flags}))
            << expected[i].name;
    ASSERT_EQ(packet.rowCount(), 3u);
    // Stored as text, the datetimes travel as days since 1899-12-30.
    EXPECT_EQ(packet.at(0, "FEC_PROC"), Value::date(45322));
    // The time of day is the fraction of a day: 9.5 / 24 is half past nine in the morning, on the
    // same day 45322 as FEC_PROC.
    EXPECT_EQ(packet.at(0, "ACT_HORA"), Value::date(45322 + 9.5 / 24));
    EXPECT_EQ(packet.at(0, "COD_EMPL"), Value(1001.0));
    EXPECT_EQ(packet.at(0, "OBS_ERVA"), Value::null());
}

TEST(Providers, CompanyRecordComesFromTheServersOwnQuery)
{
    TestServer server;
    wire::Client client = server.signedIn();
    // The command text is empty and only the parameter is sent; the columns checked below come
    // from a query the client never wrote.
    const auto company = client.open("DtsGnEmpre", "", {{"PSM_COD_EMPR", FieldType::Int16, i16(1)}});
    ASSERT_EQ(company.rowCount(), 1u);
    EXPECT_EQ(company.at(0, "NOM_EMPR"), Value("Empresa Uno S.A."));
    EXPECT_EQ(company.at(0, "BMP_REPO"), Value(wire::Blob{'B', 'M', 1, 2}));
    // Masked, so that the first column may carry other flags beside Key.
    EXPECT_EQ(company.columns[0].flags & wire::ProviderFlags::Key, wire::ProviderFlags::Key);
    // A text of the client's own is refused by this provider, even when it is a plain SELECT.
    EXPECT_THROW(client.open("DtsGnEmpre", "select * from gn_empre"), wire::ServerError);

    // Neither text nor parameters are sent, so what to return is settled on the server's side
    // alone.
    const auto mine = client.open("DtsPGnUempr");
    ASSERT_EQ(mine.rowCount(), 2u);
    EXPECT_EQ(mine.at(1, "COD_EMPR"), i16(2));
    // The text is one that other providers accept; here the unknown provider name is what differs.
    EXPECT_THROW(client.open("DtsPNoExiste", "select 1"), wire::ServerError);
}

// Expressions such as count(*) or a literal have no declared column type in SQLite, unlike the
// columns of NM_MOVDE, so the value found in the first row has to supply it.
TEST(Providers, FreeQueryColumnsTakeTheirTypeFromTheFirstRow)
{
    TestServer server;
    wire::Client client = server.signedIn();
    const auto p = client.open(
        "DtsPTemporal",
        "select count(*) as n, 'abc' || '' as t, 1.5 as f, x'00ff' as b, max(nom_conc) as m from nm_conce");
    ASSERT_EQ(p.columns.size(), 5u);
    EXPECT_EQ(p.columns[0].type, FieldType::Int32);
    EXPECT_EQ(p.columns[1].type, FieldType::Text);
    // The size follows the value as well: 'abc' || '' is three characters long.
    EXPECT_EQ(p.columns[1].size, 3u);
    EXPECT_EQ(p.columns[2].type, FieldType::Float);
    EXPECT_EQ(p.columns[3].type, FieldType::Blob);
    // The blob begins with a zero byte. Both bytes must arrive, which would fail if the value were
    // handled as a string ending at the first zero.
    EXPECT_EQ(p.at(0, "b"), Value(wire::Blob{0, 0xff}));
}

}  // namespace
