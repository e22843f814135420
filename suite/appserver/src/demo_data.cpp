/*
 * Writes a fixed set of demonstration data for three companies into the database: master tables,
 * six months of movements and one user linked to all three companies. fillDemoData opens one
 * transaction, runs one function per subject and commits last; apart from the user itself, which
 * Accounts adds, the rows go through insertRows, which binds them by position. The functions share
 * only the open database, but their literals refer to one another: the movements repeat company
 * numbers, position codes, accounts and cost centres of the master tables. A change in one table
 * therefore has to be carried to the others by hand. programs also works on the disk, where it
 * makes symbolic links.
 */
#include "appserver/demo_data.h"

#include "appserver/accounts.h"
#include "appserver/comma_text.h"
#include "appserver/field_types.h"
#include "wire/value.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace appserver {
namespace {

using wire::Value;
using Row = std::initializer_list<Value>;

const Value kNull = Value::null();

// The INSERT names no columns, so a row must give one value for each column, in the order the
// table declares them. A Row only points at a temporary array that lives until the end of the
// calling statement; the rows are bound and stepped before the call returns and must not be kept.
void insertRows(Database& db, const std::string& table, std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        std::string marks;
        // One mark per value: a row of three gives "?, ?, ?". The count is taken for each row, so
        // rows of different length would get different statements.
        for (std::size_t i = 0; i < row.size(); ++i) marks += i ? ", ?" : "?";
        sqlite3_stmt* s = db.statement("INSERT INTO " + table + " VALUES (" + marks + ")");
        // The guard lives for one turn of the loop, so the use of the statement ends before the
        // next row asks for its own.
        StatementUse use(s);
        int index = 1;
        // SQLite numbers parameters from 1. Unknown makes bindValue store each value by its own
        // type, without range checks or date parsing, so dates written as text here must already
        // have the spelling the tables keep.
        for (const Value& v : row) bindValue(s, index++, v, wire::FieldType::Unknown);
        if (sqlite3_step(s) != SQLITE_DONE) db.fail("Datos de demostración en " + table, SQLITE_ERROR);
    }
}

// Gives the value the 16-bit wire type, where a plain int literal would carry a wider one. The
// cast does not check the range: 40000 would become -25536 and be stored that way, so codes have
// to stay within -32768 to 32767.
Value i16(int v)
{
    return Value(static_cast<std::int16_t>(v));
}

// A small 24-bit bitmap for the listing's header: a band of the company's colour.
Value logo(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // A BMP row must fill a multiple of 4 bytes. 48 pixels of 3 bytes make 144, so no padding is
    // needed; a width such as 50 would give 150 and require two more bytes per row. The pixels
    // take 144 * 16 = 2304 bytes, and the 54 bytes of headers bring the file to 2358.
    constexpr int kWidth = 48, kHeight = 16, kRowBytes = kWidth * 3;
    constexpr int kPixels = kRowBytes * kHeight, kFileSize = 54 + kPixels;
    wire::Blob bmp(kFileSize, 0);
    // Writes the low byte first, as BMP requires, whatever the byte order of the machine: 2358 is
    // 0x0936 and becomes 36 09 00 00.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, kFileSize);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, so this
    // offset must agree with the 54 used in kFileSize and in the pixel loop.
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    // Planes and bits per pixel are 16-bit fields; one byte is enough for each because the blob
    // starts out filled with zeros. The same zeros leave the compression field at "none".
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, kPixels);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Rows 4 to 11 are coloured, with four white rows on either side. A positive height
            // means rows are stored from the bottom up, but the band is symmetric, so the order
            // does not show.
            const bool band = y >= 4 && y < 12;
            std::uint8_t* p = &bmp[54 + y * kRowBytes + x * 3];
            // BMP stores each pixel as blue, green, red, the reverse of the function's parameters.
            p[0] = band ? b : 255;
            p[1] = band ? g : 255;
            p[2] = band ? r : 255;
        }
    return Value(std::move(bmp));
}

// Company 3 has a null logo and no row in NM_PARIC, so readers meet both a missing image and
// missing parameters. The tree pairs in NM_PARIC, 1 with "OR" and 2 with "GE", are the ones
// levels() builds, and must change together with it.
void companies(Database& db)
{
    insertRows(
        db, "GN_EMPRE",
        {
            {i16(1), "PRUVIA", "Pruvia Demostración S.A.", logo(0, 70, 140), 900123456.0, i16(169)},
            {i16(2), "ANDINA", "Comercial Andina Ltda.", logo(150, 40, 30), 800987654.0, i16(169)},
            {i16(3), "NORTE", "Servicios del Norte S.A.S.", kNull, 901555333.0, i16(169)},
        });
    // Company 1 imputes to nodes of its tree ("V"), company 2 to level values; 3 has none.
    insertRows(db, "NM_PARIC",
               {
                   {i16(1), "S", "U", "S", 1, "S", i16(1), "OR", i16(2), "DEMO", "2024-01-02 08:00:00",
                    "A", "S", "S", "V"},
                   {i16(2), "S", "U", "N", 1, "S", i16(2), "GE", i16(1), "DEMO", "2024-01-02 08:00:00",
                    "A", "N", "S", "D"},
               });
}

// Parent 0 marks a root. Node numbers are unique only within a company: node 1 exists in both
// trees. In company 1 node 100 hangs from 10 and 10 from 1, which gives three levels, while
// company 2 has only roots, whose node numbers equal their level values.
void levels(Database& db)
{
    // Columns: company, node, tree, tree id, level, level value, parent node.
    insertRows(db, "GN_ANIVE",
               {
                   {i16(1), 1, i16(1), "OR", i16(1), i16(1), 0},
                   {i16(1), 2, i16(1), "OR", i16(1), i16(2), 0},
                   {i16(1), 10, i16(1), "OR", i16(2), i16(1), 1},
                   {i16(1), 11, i16(1), "OR", i16(2), i16(2), 1},
                   {i16(1), 20, i16(1), "OR", i16(2), i16(3), 2},
                   {i16(1), 100, i16(1), "OR", i16(3), i16(1), 10},
                   {i16(1), 101, i16(1), "OR", i16(3), i16(2), 20},
                   {i16(2), 1, i16(2), "GE", i16(1), i16(1), 0},
                   {i16(2), 2, i16(2), "GE", i16(1), i16(2), 0},
                   {i16(2), 3, i16(2), "GE", i16(1), i16(3), 0},
               });
    // Names belong to a level and level value, not to a node, so a node reaches its name through
    // GN_ANIVE: node 20 of company 1 is level 2, value 3, hence "Planta". "Bodega", level 2 value
    // 4 of company 2, is a name that no node uses.
    insertRows(db, "GN_NIVEL",
               {
                   {i16(1), i16(1), "OR", i16(1), i16(1), "Dirección General"},
                   {i16(1), i16(1), "OR", i16(1), i16(2), "Operaciones"},
                   {i16(1), i16(1), "OR", i16(2), i16(1), "Administración"},
                   {i16(1), i16(1), "OR", i16(2), i16(2), "Contabilidad"},
                   {i16(1), i16(1), "OR", i16(2), i16(3), "Planta"},
                   {i16(1), i16(1), "OR", i16(3), i16(1), "Sección A"},
                   {i16(1), i16(1), "OR", i16(3), i16(2), "Sección B"},
                   {i16(2), i16(2), "GE", i16(1), i16(1), "Regional Norte"},
                   {i16(2), i16(2), "GE", i16(1), i16(2), "Regional Centro"},
                   {i16(2), i16(2), "GE", i16(1), i16(3), "Regional Sur"},
                   {i16(2), i16(2), "GE", i16(2), i16(4), "Bodega"},
               });
}

// Employee numbers repeat between companies: 1001 is one person in company 1 and another in
// company 2, so a lookup needs both columns. Contracts name their position by code within the same
// company, and the codes must exist in BI_CARGO.
void employees(Database& db)
{
    insertRows(db, "BI_CARGO",
               {
                   {i16(1), "GER01", "Gerente General", "01"},
                   {i16(1), "CON01", "Contador", "02"},
                   {i16(1), "AUX01", "Auxiliar Contable", "03"},
                   {i16(1), "OPE01", "Operario de Planta", "04"},
                   {i16(2), "ADM01", "Administrador de Tienda", "01"},
                   {i16(2), "VEN01", "Vendedor", "02"},
                   {i16(3), "DIR01", "Director de Servicios", "01"},
               });
    // The names and code of employee 1005 keep their outer blanks in the table, since binding
    // trims nothing; whoever reads them has to cope with the padding.
    insertRows(db, "BI_EMPLE",
               {
                   {i16(1), 1001.0, "ANA MARÍA", "GÓMEZ RUIZ", "E001"},
                   {i16(1), 1002.0, "CARLOS", "PÉREZ LEÓN", "E002"},
                   {i16(1), 1003.0, "LUISA FERNANDA", "MARTÍNEZ", "E003"},
                   {i16(1), 1004.0, "JORGE", "RAMÍREZ", "E004"},
                   {i16(1), 1005.0, "  PEDRO  ", "  SUÁREZ  ", " E005 "},
                   {i16(1), 79555111.0, "DIANA", "LÓPEZ ARIAS", "E006"},
                   {i16(2), 1001.0, "ANDRÉS", "VARGAS", "A001"},
                   {i16(2), 2001.0, "MARTA", "CASTRO", "A002"},
                   {i16(2), 2002.0, "JULIÁN", "MORA", "A003"},
                   {i16(3), 3001.0, "SOFÍA", "HERRERA", "N001"},
               });
    // 1001: one active contract; 1002: only inactive ones; 1003: two active and one
    // inactive; 1004: none; 2002: inactive.
    insertRows(db, "NM_CONTR",
               {
                   {i16(1), 1001.0, i16(1), "GER01", "2019-03-01 00:00:00", "A"},
                   {i16(1), 1002.0, i16(1), "AUX01", "2018-01-15 00:00:00", "I"},
                   {i16(1), 1002.0, i16(2), "CON01", "2020-06-01 00:00:00", "I"},
                   {i16(1), 1003.0, i16(1), "AUX01", "2017-02-01 00:00:00", "I"},
                   {i16(1), 1003.0, i16(2), "CON01", "2021-01-04 00:00:00", "A"},
                   {i16(1), 1003.0, i16(3), "AUX01", "2022-07-01 00:00:00", "A"},
                   {i16(1), 1005.0, i16(1), "OPE01", "2023-05-02 00:00:00", "A"},
                   {i16(1), 79555111.0, i16(1), "OPE01", "2023-09-01 00:00:00", "A"},
                   {i16(2), 1001.0, i16(1), "ADM01", "2020-02-01 00:00:00", "A"},
                   {i16(2), 2001.0, i16(1), "VEN01", "2021-03-01 00:00:00", "A"},
                   {i16(2), 2002.0, i16(1), "VEN01", "2019-08-01 00:00:00", "I"},
                   {i16(3), 3001.0, i16(1), "DIR01", "2022-01-10 00:00:00", "A"},
               });
}

// Codes start again in each company: concept 1 is "Salario Básico" in company 1, "Sueldo" in 2 and
// "Honorarios" in 3. In NM_BEPRO the code alone is not enough even within a company, so the final
// "A" or "P" is needed to pick the row.
void concepts(Database& db)
{
    insertRows(db, "NM_CONCE",
               {
                   {i16(1), i16(1), "Salario Básico"},
                   {i16(1), i16(2), "Horas Extras Diurnas"},
                   {i16(1), i16(3), "Auxilio de Transporte"},
                   {i16(1), i16(50), "Deducción Salud"},
                   {i16(1), i16(51), "Deducción Pensión"},
                   {i16(2), i16(1), "Sueldo"},
                   {i16(2), i16(2), "Comisiones"},
                   {i16(3), i16(1), "Honorarios"},
               });
    // Code 10 is a contribution ("A") and a provision ("P") at once.
    insertRows(db, "NM_BEPRO",
               {
                   {i16(1), i16(10), "Caja de Compensación Familiar", "A"},
                   {i16(1), i16(10), "Provisión Cesantías", "P"},
                   {i16(1), i16(11), "Provisión Prima de Servicios", "P"},
                   {i16(1), i16(12), "Aporte ICBF", "A"},
                   {i16(1), i16(13), "Aporte SENA", "A"},
                   {i16(2), i16(10), "Caja de Compensación Andina", "A"},
                   {i16(2), i16(20), "Provisión Vacaciones", "P"},
               });
    // Columns: company, type, code, branch, name. EPS 4 exists only on branch 1.
    insertRows(db, "NM_ENTID",
               {
                   {i16(1), "EPS", i16(1), i16(0), "EPS Salud Total"},
                   {i16(1), "EPS", i16(1), i16(1), "EPS Salud Total Sucursal Norte"},
                   {i16(1), "AFP", i16(2), i16(0), "Fondo de Pensiones Porvenir"},
                   {i16(1), "ARP", i16(3), i16(0), "ARL Positiva"},
                   {i16(1), "EPS", i16(4), i16(1), "EPS Solo en Sucursal"},
                   {i16(1), "CCF", i16(5), i16(0), "Caja de Compensación Comfama"},
                   {i16(2), "EPS", i16(1), i16(0), "EPS Sura"},
                   {i16(2), "AFP", i16(2), i16(0), "Fondo Protección"},
               });
}

// Company 2 has just the accounts 510506 and 250505, which is why movements() chooses accounts by
// company. Adding an account here does not bring it into the movements.
void accountsAndCentres(Database& db)
{
    insertRows(db, "NM_CTACO",
               {
                   {i16(1), "510506", "Sueldos", "D"},
                   {i16(1), "510515", "Horas Extras y Recargos", "D"},
                   {i16(1), "510527", "Auxilio de Transporte", "D"},
                   {i16(1), "237005", "Aportes a Entidades Promotoras de Salud", "C"},
                   {i16(1), "250505", "Salarios por Pagar", "C"},
                   {i16(1), "261005", "Cesantías Consolidadas", "C"},
                   {i16(2), "510506", "Sueldos", "D"},
                   {i16(2), "250505", "Salarios por Pagar", "C"},
               });
    insertRows(db, "GN_TIPCC",
               {
                   {i16(1), i16(1), "Administrativo"},
                   {i16(1), i16(2), "Operativo"},
                   {i16(1), i16(3), "Ventas"},
                   {i16(2), i16(1), "Administración"},
               });
    // The last column points at GN_TIPCC in the same company. The types of centres 100 to 400 are
    // repeated in kCentreTypes, so both places have to agree; centre 500 has none and appears in
    // no movement.
    insertRows(db, "GN_CCOST",
               {
                   {i16(1), i16(100), "Gerencia", i16(1)},
                   {i16(1), i16(200), "Contabilidad", i16(1)},
                   {i16(1), i16(300), "Producción", i16(2)},
                   {i16(1), i16(400), "Comercial", i16(3)},
                   {i16(1), i16(500), "Centro sin Tipo", kNull},
                   {i16(2), i16(10), "Sede Principal", i16(1)},
               });
    insertRows(db, "NM_UNEST",
               {
                   {i16(1), i16(1), "Unidad Bogotá"},
                   {i16(1), i16(2), "Unidad Medellín"},
                   {i16(2), i16(1), "Unidad Única"},
               });
    // movements() uses 860001 for company 1 and 890900 for company 2 as the third party of the
    // social-security entry; the other two numbers occur only here.
    insertRows(db, "GN_TERCE",
               {
                   {i16(1), 860001.0, "SALUD TOTAL EPS", ""},
                   {i16(1), 900123.0, "ADMINISTRADORA DE FONDOS DE PENSIONES SA", "PORVENIR"},
                   {i16(1), 800456.0, "JUAN CAMILO", "DÍAZ"},
                   {i16(2), 890900.0, "SURAMERICANA EPS", ""},
               });
}

// Each related program of the demo is the one small program pruvia-related under the
// program's own key, so it can tell which it is; the third parties' name holds a blank, so
// that path travels quoted. Without a folder for the links every key leads to the program.
std::string programPath(const std::string& program, const std::string& linksDir,
                        const std::string& name)
{
    if (linksDir.empty()) return program;
    const std::filesystem::path link = std::filesystem::path(linksDir) / name;
    // Each call below resets ec, so only the result of create_symlink decides what is returned. If
    // the folder cannot be made or an old entry cannot be removed, creating the link fails as well
    // and the plain program path is used.
    std::error_code ec;
    std::filesystem::create_directories(linksDir, ec);
    // create_symlink fails on an existing name, so the link of an earlier run has to go first.
    // Removing a link leaves its target alone.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(program, link, ec);
    return ec ? program : link.string();
}

// An absolute programDir keeps the links valid, since a relative target is resolved from the
// link's own folder. The links are not part of the transaction: if a later step fails, they stay
// on disk.
void programs(Database& db, const std::string& programDir, const std::string& linksDir)
{
    const std::string program = programDir + "/pruvia-related";
    // Each pair is the key stored in SV_PROGR and the file name of its link. They differ only for
    // ZGnTerce, whose link name contains the blank.
    const std::pair<const char*, const char*> keys[] = {
        {"ZBiEmple", "ZBiEmple"}, {"ZNmConce", "ZNmConce"}, {"ZNmBepro", "ZNmBepro"},
        {"ZNmEntid", "ZNmEntid"}, {"ZNmctaco", "ZNmctaco"}, {"ZGnCcost", "ZGnCcost"},
        {"ZNmUnest", "ZNmUnest"}, {"ZGnNivel", "ZGnNivel"}, {"ZGnTerce", "Terceros ZGnTerce"}};
    for (const auto& [key, name] : keys)
        insertRows(db, "SV_PROGR", {{key, programPath(program, linksDir, name)}});
}

// What a movement needs to know about one employee. The position fields are either all set or all
// null, and base is the salary before the monthly increase.
struct Staff {
    int company;
    double employee;
    const char* position;  // of the active contract copied into the movement, or null
    const char* positionName;
    const char* positionLevel;
    int base;
};

// The position texts are copies of BI_CARGO, and the code comes from an active contract in
// NM_CONTR. Employee 1003 has two active ones and takes contract 2, "CON01". The order matters,
// because movements() derives centre, node and unit from the index. Company 3 is absent and so has
// no movements.
constexpr Staff kStaff[] = {
    {1, 1001, "GER01", "Gerente General", "01", 6500000},
    {1, 1002, nullptr, nullptr, nullptr, 1800000},
    {1, 1003, "CON01", "Contador", "02", 3200000},
    {1, 1004, nullptr, nullptr, nullptr, 1300000},
    {1, 1005, "OPE01", "Operario de Planta", "04", 1450000},
    {1, 79555111, "OPE01", "Operario de Planta", "04", 1500000},
    {2, 1001, "ADM01", "Administrador de Tienda", "01", 2900000},
    {2, 2001, "VEN01", "Vendedor", "02", 1700000},
    {2, 2002, nullptr, nullptr, nullptr, 1600000},
};

// Last days of January to June 2024, a leap year, hence 29. The month loop reads one entry per
// turn, so running past June needs more entries.
constexpr int kMonthEnds[] = {31, 29, 31, 30, 31, 30};
// Company 1 spreads its staff over four cost centres (with their types) and four tree
// nodes; node 100 lies one level below the imputation level.
constexpr int kCentres[] = {100, 200, 300, 400};
// Runs parallel to kCentres: the type at an index belongs to the centre at the same index, for
// example 300 with type 2.
constexpr int kCentreTypes[] = {1, 1, 2, 3};
constexpr int kNodes[] = {10, 11, 20, 100};

// Turns a null pointer into a database null, so employees without an active contract get empty
// position columns rather than text.
Value maybe(const char* text)
{
    return text ? Value(text) : kNull;
}

// Six entries a month per employee: salary, transport, a contribution, a provision, a
// social-security entity and the counter-entry of the first two.
void movements(Database& db)
{
    // Nine employees, six months and six entries give 324 rows.
    for (std::size_t n = 0; n < std::size(kStaff); ++n) {
        const Staff& e = kStaff[n];
        const bool first = e.company == 1;
        // Index 0 gets centre 100 and node 10, index 3 gets 400 and node 100, and index 4 starts
        // again at 100. Company 2 has a single centre, 10 of type 1.
        const int centre = first ? kCentres[n % 4] : 10;
        const int centreType = first ? kCentreTypes[n % 4] : 1;
        // Company 1 stores a node number, company 2 a level value, following their imputation
        // modes in NM_PARIC. The staff of company 2 sit at indexes 6 to 8, and n % 3 + 1 gives
        // them 1, 2 and 3, the values that exist in its tree.
        const int level = first ? kNodes[n % 4] : static_cast<int>(n % 3) + 1;
        // Alternates between units 1 and 2 in company 1; company 2 has only unit 1.
        const int unit = first ? 1 + static_cast<int>(n % 2) : 1;
        for (int month = 1; month <= 6; ++month) {
            char date[32], stamp[32];
            std::snprintf(date, sizeof date, "2024-%02d-%02d 00:00:00", month, kMonthEnds[month - 1]);
            std::snprintf(stamp, sizeof stamp, "2024-%02d-%02d 09:30:00", month, kMonthEnds[month - 1]);
            // The salary grows by 1000 each month so that months can be told apart: employee 1001
            // of company 1 has 6501000 in January and 6506000 in June.
            const double base = e.base + month * 1000.0;
            struct Entry {
                const char* process;
                int code;
                Value entityType;
                const char* account;
                double value;
                const char* nature;
                const char* registerType;
                Value thirdParty;
            };
            // Codes and accounts follow what each company has: the provision is code 10 in company
            // 1 but 20 in company 2. For a January base of 6501000 the contribution is 260040, the
            // entity's share 552585 and the counter-entry 6663000, which equals the two debits,
            // salary and transport. Changing the transport amount means changing it in both lines.
            const Entry entries[] = {
                {"N", 1, kNull, "510506", base, "D", "P", kNull},
                {"N", 3, kNull, first ? "510527" : "510506", 162000.0, "D", "P", kNull},
                {"A", 10, kNull, first ? "237005" : "250505", base * 0.04, "C", "P", kNull},
                {"P", first ? 10 : 20, kNull, first ? "261005" : "250505", base * 0.0833, "C", "P",
                 kNull},
                {"S", 1, Value("EPS"), first ? "237005" : "250505", base * 0.085, "C", "P",
                 Value(first ? 860001.0 : 890900.0)},
                {"N", 1, kNull, "250505", base + 162000.0, "C", "C", kNull},
            };
            for (const Entry& x : entries)
                insertRows(db, "NM_MOVDE",
                           {{"DEMO",
                             stamp,
                             "A",
                             i16(e.company),
                             date,
                             x.process,
                             e.employee,
                             i16(x.code),
                             "N",
                             x.entityType,
                             x.account,
                             i16(centre),
                             i16(unit),
                             i16(level),
                             x.thirdParty,
                             x.value,
                             x.nature,
                             "Movimiento de demostración",
                             x.registerType,
                             maybe(e.position),
                             maybe(e.positionName),
                             maybe(e.positionLevel),
                             i16(centreType)}});
        }
    }
}

}  // namespace

// Expects the tables to exist and to hold none of these rows: nothing is deleted first, so a
// second run adds duplicates or stops at a unique key.
void fillDemoData(Database& db, const std::string& programDir, const std::string& demoPassword,
                  const std::string& linksDir)
{
    // One transaction spares SQLite a commit per row. An exception in any step below leaves before
    // commit() is reached.
    Transaction tx(db);
    companies(db);
    levels(db);
    employees(db);
    concepts(db);
    accountsAndCentres(db);
    programs(db, programDir, linksDir);
    movements(db);
    // The user is added before the GN_UEMPR rows that tie its name to companies 1, 2 and 3.
    Accounts(db).addUser(kDemoUser, demoPassword, kDemoUserType);
    insertRows(db, "GN_UEMPR", {{kDemoUser, i16(1)}, {kDemoUser, i16(2)}, {kDemoUser, i16(3)}});
    tx.commit();
}

}  // namespace appserver
