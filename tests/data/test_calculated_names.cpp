/*
 * Checks the names that the movements dataset calculates from the codes of a record, and how many
 * server requests one computation costs. The fixture loads company 1 and opens the movements;
 * compute() then fills an inserted record and counts the requests of one more computation, and
 * expectNames() compares every calculated field. Other tests scroll through rows read from the
 * server instead. Level names cost no request, because they come from datasets that loadCompany
 * has already filled, so those tests change the parameters first and load the company afterwards.
 */
#include "data_fixture.h"
#include "rtl/exceptions.h"

#include <map>
#include <optional>
#include <string>

namespace {

// These rows are added to the demo data. Nodes 500 and 501 name each other as parent, so a walk up
// the tree from either never reaches another level.
const ServerProcess::Options kOptions{
    .Demo = true,
    .SqlFixtures = {
        // Third parties whose names need cutting or trimming.
        "INSERT INTO GN_TERCE VALUES (1, 700001, 'NOMBRE DE CUARENTA CARACTERES SIN BLANCO',"
        " '  APELLIDO CON BLANCOS A LOS DOS LADOS  ')",
        "INSERT INTO GN_TERCE VALUES (1, 700002, 'TREINTA CARACTERES Y LUEGO BLA          ', '')",
        "INSERT INTO GN_TERCE VALUES (1, 700003, '  JUAN  ', '  PÉREZ  ')",
        // Below node 101 (level 3, under node 20 of level 2): a node two levels below the
        // imputation level; and two nodes of level 3 that are each other's parent.
        "INSERT INTO GN_ANIVE VALUES (1, 1000, 1, 'OR', 4, 1, 101)",
        "INSERT INTO GN_ANIVE VALUES (1, 500, 1, 'OR', 3, 5, 501)",
        "INSERT INTO GN_ANIVE VALUES (1, 501, 1, 'OR', 3, 6, 500)",
    }};

const char16_t* const kCompanyOne = u"Pruvia Demostración S.A.";

// The codes of one record; an unset code stays without a value.
struct Codes {
    std::optional<double> empl{};
    // The default is a valid type, so a case that sets no concept checks that the missing concept
    // alone prevents the request.
    const char16_t* apli = u"N";  // null: no process type
    std::optional<int> conc{};
    const char16_t* tipConc = nullptr;
    const char16_t* cuen = nullptr;
    std::optional<int> ccos{};
    std::optional<int> unes{};
    std::optional<int> nive{};
    std::optional<double> terc{};
    std::optional<int> tipCcos{};
};

// Expected names by field; the fields not named are expected to hold the empty text (a value).
using Names = std::map<std::u16string, std::optional<std::u16string>>;

// The list holds all twelve calculated fields, so a case also fails when a field it does not
// mention holds a name.
const char16_t* const kCalculated[] = {
    u"DtfNmbEmpresa", u"DtfNmbEmple", u"DtfApeEmple", u"DtfCodInte",  u"DtfNmbConce", u"DtfNmbCuenta",
    u"DtfNmbCCos",    u"DtfNmbUnida", u"DtfNmbNivel", u"DtfNmbTerce", u"DtfApeTerce", u"DtfNmbTipCcos"};

class CalculatedNames : public DataModuleTest {
protected:
    CalculatedNames() : DataModuleTest(kOptions) {}

    // The order matters: the base class sets up the module and the window first, the grid is
    // detached before rows exist, and the company is loaded before the movements open. If the
    // company cannot be loaded, the assertion ends the setup and the test body does not run.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The counts below are those of one row in view; a grid on the window's data source
        // would bring more rows into view, each computed with its own requests.
        FrmVexlora->dtsFrm->SetDataSet(nullptr);
        ASSERT_TRUE(loadCompany(1));
        movements().Open();
    }

    // An unset code clears the field instead of writing 0, which would be a code of its own.
    // Integer codes go through SetAsFloat too.
    template <class T>
    void set(const char16_t* name, const std::optional<T>& value)
    {
        if (value)
            field(name).SetAsFloat(*value);
        else
            field(name).Clear();
    }

    // Text codes use a null pointer for "no value", so an empty string can still be written as a
    // value.
    void set(const char16_t* name, const char16_t* value)
    {
        if (value)
            field(name).SetAsString(value);
        else
            field(name).Clear();
    }

    // Puts the codes into a new record and makes it compute once more by itself; returns the
    // requests of that one computation.
    uint64_t compute(const Codes& c)
    {
        // The record stays in insert between calls and is used again. Every code is written each
        // time, the unset ones as null, so nothing of the previous case remains.
        if (movements().State() != dsInsert) movements().Insert();
        set(u"TIP_APLI", c.apli);  // empties the concept, so it goes first
        set(u"COD_CONC", c.conc);
        set(u"TIP_CONC", c.tipConc);
        set(u"COD_CUEN", c.cuen);
        set(u"COD_CCOS", c.ccos);
        set(u"COD_UNES", c.unes);
        set(u"COD_NIVE", c.nive);
        set(u"NIT_TERC", c.terc);
        set(u"TIP_CCOS", c.tipCcos);
        set(u"COD_EMPL", c.empl);
        // Counting starts here because the assignments above already made the record compute, and
        // the employee code also runs its contract lookup. Those requests do not belong to the
        // result.
        const uint64_t before = requests();
        // No name depends on this remark, so changing it only triggers the computation.
        field(u"OBS_ERVA").SetAsString(u"otra vez");
        return requests() - before;
    }

    // The wanted value is settled in three steps: empty text, then the company name for
    // DtfNmbEmpresa, then whatever the case names. An entry of nullopt asks for a null field,
    // which differs from a field holding empty text.
    void expectNames(const Names& expected, const char16_t* company = kCompanyOne)
    {
        for (const char16_t* name : kCalculated) {
            std::optional<std::u16string> want = u"";
            if (std::u16string(name) == u"DtfNmbEmpresa") want = company;
            if (auto it = expected.find(name); it != expected.end()) want = it->second;
            TField& f = field(name);
            // AsString gives empty text for a null field as well, so only IsNull can tell the two
            // apart.
            if (!want) {
                EXPECT_TRUE(f.IsNull())
                    << UnicodeToUtf8(name) << " has " << UnicodeToUtf8(f.AsString());
                continue;
            }
            EXPECT_FALSE(f.IsNull()) << UnicodeToUtf8(name);
            EXPECT_EQ(f.AsString(), *want) << UnicodeToUtf8(name);
        }
    }
};

struct SectionCase {
    const char* what;
    Codes codes;
    Names names;
    // One request is expected for each section that has enough codes to ask, whether or not a row
    // is found.
    uint64_t requests;
};

// Each section asks the server only when its code is usable: entity 1 without a concept type, or a
// process type of "n", costs 0 requests, while concept 99 costs 1 and finds nothing. The last case
// sets a level besides the seven codes that ask and still expects 7, since the level name comes
// from the loaded tree.
TEST_F(CalculatedNames, EachSectionGivesItsNameWithItsRequests)
{
    // Third-party names are trimmed on one side first and cut to 25 characters afterwards. The
    // surname of 700001 loses its two leading blanks and then keeps "APELLIDO CON BLANCOS A LO",
    // which is 25 letters and blanks. The cut result is not trimmed again, so "ADMINISTRADORA DE
    // FONDOS " keeps its final blank as the 25th character.
    const SectionCase cases[] = {
        {"only the employee",
         {.empl = 1001},
         {{u"DtfNmbEmple", u"ANA MARÍA"}, {u"DtfApeEmple", u"GÓMEZ RUIZ"}, {u"DtfCodInte", u"E001"}},
         1},
        {"no such employee", {.empl = 424242}, {}, 1},
        {"no employee", {}, {}, 0},
        {"blanks: first names keep the leading, surnames the trailing, the code both",
         {.empl = 1005},
         {{u"DtfNmbEmple", u"  PEDRO"}, {u"DtfApeEmple", u"SUÁREZ  "}, {u"DtfCodInte", u" E005 "}},
         1},
        {"payroll concept", {.apli = u"N", .conc = 2}, {{u"DtfNmbConce", u"Horas Extras Diurnas"}}, 1},
        {"contribution",
         {.apli = u"A", .conc = 10},
         {{u"DtfNmbConce", u"Caja de Compensación Familiar"}},
         1},
        {"provision, same code",
         {.apli = u"P", .conc = 10},
         {{u"DtfNmbConce", u"Provisión Cesantías"}},
         1},
        {"entity",
         {.apli = u"S", .conc = 1, .tipConc = u"EPS"},
         {{u"DtfNmbConce", u"EPS Salud Total"}},
         1},
        {"entity without a type", {.apli = u"S", .conc = 1}, {}, 0},
        {"lower-case process type", {.apli = u"n", .conc = 1}, {}, 0},
        {"unknown process type", {.apli = u"X", .conc = 1}, {}, 0},
        {"no process type", {.apli = nullptr, .conc = 1}, {}, 0},
        {"concept without a match", {.apli = u"N", .conc = 99}, {}, 1},
        {"account", {.cuen = u"510515"}, {{u"DtfNmbCuenta", u"Horas Extras y Recargos"}}, 1},
        {"account without a match", {.cuen = u"999"}, {}, 1},
        {"cost centre", {.ccos = 300}, {{u"DtfNmbCCos", u"Producción"}}, 1},
        {"business unit", {.unes = 2}, {{u"DtfNmbUnida", u"Unidad Medellín"}}, 1},
        {"third party",
         {.terc = 800456},
         {{u"DtfNmbTerce", u"JUAN CAMILO"}, {u"DtfApeTerce", u"DÍAZ"}},
         1},
        {"third party of 40 characters, cut to 25",
         {.terc = 700001},
         {{u"DtfNmbTerce", u"NOMBRE DE CUARENTA CARACT"},
          {u"DtfApeTerce", u"APELLIDO CON BLANCOS A LO"}},
         1},
        {"third party of 30 characters and blanks",
         {.terc = 700002},
         {{u"DtfNmbTerce", u"TREINTA CARACTERES Y LUEG"}},
         1},
        {"third party with blanks",
         {.terc = 700003},
         {{u"DtfNmbTerce", u"  JUAN"}, {u"DtfApeTerce", u"PÉREZ  "}},
         1},
        {"cost-centre type", {.tipCcos = 2}, {{u"DtfNmbTipCcos", u"Operativo"}}, 1},
        {"cost-centre type without a match", {.tipCcos = 9}, {}, 1},
        {"all seven codes",
         {.empl = 1003,
          .apli = u"S",
          .conc = 2,
          .tipConc = u"AFP",
          .cuen = u"250505",
          .ccos = 100,
          .unes = 1,
          .nive = 11,
          .terc = 900123,
          .tipCcos = 3},
         {{u"DtfNmbEmple", u"LUISA FERNANDA"},
          {u"DtfApeEmple", u"MARTÍNEZ"},
          {u"DtfCodInte", u"E003"},
          {u"DtfNmbConce", u"Fondo de Pensiones Porvenir"},
          {u"DtfNmbCuenta", u"Salarios por Pagar"},
          {u"DtfNmbCCos", u"Gerencia"},
          {u"DtfNmbUnida", u"Unidad Bogotá"},
          {u"DtfNmbNivel", u"Contabilidad"},
          {u"DtfNmbTerce", u"ADMINISTRADORA DE FONDOS "},
          {u"DtfApeTerce", u"PORVENIR"},
          {u"DtfNmbTipCcos", u"Ventas"}},
         7},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compute(c.codes), c.requests);
        expectNames(c.names);
        // The cost-centre type query is expected to be closed after every computation, also when
        // the record has no such code.
        EXPECT_FALSE(DtmVexlora->QryGnTipcc->Active());
    }
    movements().Cancel();
}

TEST_F(CalculatedNames, RowsReadFromTheServerShowTheirNames)
{
    // Opening computes the first row: the fetch and its six requests (it has no third party).
    movements().Close();
    // Taken after the close, so the count covers the fetch of the rows and the names of the first
    // one.
    const uint64_t before = requests();
    movements().Open();
    EXPECT_EQ(requests() - before, 7u);
    expectNames({{u"DtfNmbEmple", u"ANA MARÍA"},
                 {u"DtfApeEmple", u"GÓMEZ RUIZ"},
                 {u"DtfCodInte", u"E001"},
                 {u"DtfNmbConce", u"Salario Básico"},
                 {u"DtfNmbCuenta", u"Sueldos"},
                 {u"DtfNmbCCos", u"Gerencia"},
                 {u"DtfNmbUnida", u"Unidad Bogotá"},
                 {u"DtfNmbNivel", u"Administración"},
                 {u"DtfNmbTipCcos", u"Administrativo"}});

    // The fifth row of the demo, a social-security entry with its third party: all seven.
    movements().MoveBy(3);
    // MoveBy(3) goes from row 1 to row 4, so this count covers the step to row 5 alone. The rows
    // are already in the client, which leaves seven requests for names and none for a fetch.
    const uint64_t scrolled = requests();
    movements().Next();
    EXPECT_EQ(requests() - scrolled, 7u);
    EXPECT_EQ(field(u"DtfNmbConce").AsString(), u"EPS Salud Total");
    EXPECT_EQ(field(u"DtfNmbTerce").AsString(), u"SALUD TOTAL EPS");
    EXPECT_EQ(field(u"DtfApeTerce").AsString(), u"");

    // Nothing is cached: the same row read again asks again.
    movements().Prior();
    const uint64_t again = requests();
    movements().Next();
    EXPECT_EQ(requests() - again, 7u);
}

// Describes one set of company parameters with a level code and the name it should give. manArbo
// and tipNive are written into the parameter row of the company before it is loaded.
struct LevelCase {
    const char* what;
    int company;
    const char* manArbo;
    const char* tipNive;
    std::optional<int> nive;
    std::optional<std::u16string> name;  // nullopt: no value at all
    // When false, both level datasets are closed after the company has loaded, since loading is
    // what fills them.
    bool treeLoaded = true;
};

// With "S" and "V" the code is a node number, and the name is that of its ancestor at the
// imputation level, here level 2. Node 1000 is at level 4; its parent 101 is at level 3 and the
// parent of that, node 20, is at level 2, so the name is "Planta". Node 1 lies above that level
// and gives empty text, as does the cycle of 500 and 501. With "v" or "D" the code is matched as a
// value of the level instead.
TEST_F(CalculatedNames, TheLevelNameFollowsTheCompanysParameters)
{
    const LevelCase cases[] = {
        {"a node at the imputation level", 1, "S", "V", 10, u"Administración"},
        {"a node one level below", 1, "S", "V", 100, u"Administración"},
        {"a node two levels below", 1, "S", "V", 1000, u"Planta"},
        {"a node above the level", 1, "S", "V", 1, u""},
        {"a number that is no node", 1, "S", "V", 999, u""},
        {"a cycle of parents", 1, "S", "V", 500, u""},
        {"no level code", 1, "S", "V", std::nullopt, u""},
        {"a lower-case v reads the code as a level value", 1, "S", "v", 1, u"Administración"},
        {"no tree kept", 1, "N", "V", 10, u""},
        {"a lower-case s keeps no tree", 1, "s", "V", 10, u""},
        {"the tree not loaded", 1, "S", "V", 10, std::nullopt, false},
        {"the tree not loaded and no tree kept", 1, "N", "V", 10, u"", false},
        {"a level value", 2, "S", "D", 1, u"Regional Norte"},
        {"a level value only at another level", 2, "S", "D", 4, u""},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The update has to come before loadCompany, which reads the parameters; a later change
        // would not reach the computation.
        server.Execute("UPDATE NM_PARIC SET MAN_ARBO = '" + std::string(c.manArbo) + "', TIP_NIVE = '" +
                       c.tipNive + "' WHERE COD_EMPR = " + std::to_string(c.company));
        ASSERT_TRUE(loadCompany(c.company));
        if (!c.treeLoaded) {
            DtmVexlora->QryGnAnive->Close();
            DtmVexlora->QryGnNivel->Close();
        }
        // Only the level is set, and it is resolved from rows already in memory, so no request is
        // expected.
        EXPECT_EQ(compute({.nive = c.nive}), 0u);
        expectNames({{u"DtfNmbNivel", c.name}},
                    c.company == 1 ? kCompanyOne : u"Comercial Andina Ltda.");
    }
    movements().Cancel();
}

TEST_F(CalculatedNames, AfterACompanyChangeThatStoppedTheCompanyNameIsThePreviousOne)
{
    // The load stops before the company name and the tree are replaced, so both still belong to
    // company 1. Level 10 is a node of that tree, yet its name is expected empty.
    ASSERT_FALSE(loadCompany(3));  // no imputation parameters: the change stops there
    EXPECT_EQ(compute({.empl = 3001, .nive = 10}), 1u);
    expectNames({{u"DtfNmbEmple", u"SOFÍA"}, {u"DtfApeEmple", u"HERRERA"}, {u"DtfCodInte", u"N001"}});
    EXPECT_EQ(DtmVexlora->QryGnAnive->RecordCount(), 10) << "the previous company's tree stays";
    movements().Cancel();
}

// SetUp has already loaded company 1, so closing these four datasets brings back the state without
// a company. The level is then empty text and not null, unlike the case where only the tree is
// closed.
TEST_F(CalculatedNames, BeforeAnyCompanyChangeTheCompanyAndLevelNamesAreEmpty)
{
    for (SClientDataSet* ds : {DtmVexlora->QryNmParIC, DtmVexlora->QryGnAnive, DtmVexlora->QryGnNivel,
                               DtmVexlora->QryGnEmpre})
        ds->Close();
    EXPECT_EQ(compute({.empl = 1001, .nive = 10}), 1u);
    expectNames(
        {{u"DtfNmbEmple", u"ANA MARÍA"}, {u"DtfApeEmple", u"GÓMEZ RUIZ"}, {u"DtfCodInte", u"E001"}},
        u"");
    movements().Cancel();
}

TEST_F(CalculatedNames, AServerErrorEndsTheComputationAndReachesWhoeverMadeItCompute)
{
    // Only the account query fails this way, which shows how far a computation gets: employee and
    // concept come before it, the cost centre after it.
    server.Execute("ALTER TABLE NM_CTACO RENAME TO NM_CTACO_FUERA");

    // A scroll: the move raises; the sections before the account ran, the later ones did not.
    EXPECT_THROW(movements().Next(), EServerError);
    // The cursor has moved to row 2 although the move raised. Fields whose section was not reached
    // are null, not empty text, which sets them apart from a lookup that found nothing.
    EXPECT_EQ(movements().RecNo(), 2);
    EXPECT_EQ(field(u"DtfNmbEmple").AsString(), u"ANA MARÍA");
    EXPECT_EQ(field(u"DtfNmbConce").AsString(), u"Auxilio de Transporte");
    EXPECT_TRUE(field(u"DtfNmbCuenta").IsNull());
    EXPECT_TRUE(field(u"DtfNmbCCos").IsNull());

    // A field change while inserting: the assignment raises, the record stays in insert.
    EXPECT_THROW(compute({.empl = 1001, .cuen = u"510506", .ccos = 100}), EServerError);
    EXPECT_EQ(movements().State(), dsInsert);

    server.Execute("ALTER TABLE NM_CTACO_FUERA RENAME TO NM_CTACO");
    // The record is still in insert, so compute() goes on with it and writes all its codes again.
    // The three requests are for the employee, the account and the cost centre.
    EXPECT_EQ(compute({.empl = 1001, .cuen = u"510506", .ccos = 100}), 3u);
    expectNames({{u"DtfNmbEmple", u"ANA MARÍA"},
                 {u"DtfApeEmple", u"GÓMEZ RUIZ"},
                 {u"DtfCodInte", u"E001"},
                 {u"DtfNmbCuenta", u"Sueldos"},
                 {u"DtfNmbCCos", u"Gerencia"}});
    // Cancelling returns to row 2, so the next move reaches row 3 and computes it with the table
    // back in place.
    movements().Cancel();
    movements().Next();
    EXPECT_EQ(movements().RecNo(), 3);
    EXPECT_EQ(field(u"DtfNmbCuenta").AsString(), u"Aportes a Entidades Promotoras de Salud");
    EXPECT_EQ(field(u"DtfNmbCCos").AsString(), u"Gerencia");
}

}  // namespace
