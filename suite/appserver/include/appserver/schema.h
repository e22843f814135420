#pragma once

#include "appserver/database.h"

#include <string_view>
#include <vector>

namespace appserver {

// The payroll tables the module reads and writes, and the server's own ones: SV_USUAR
// (users with their Argon2id hashes), SV_SESIO (session tokens, hashed), SV_PROGR (related
// programs by module key), SV_NOTAS (notes on records, by company, form, field and value) and GN_UEMPR (the companies each user may work in).
// Throws DbError when the schema is there already.
void createSchema(Database& db);
bool hasSchema(Database& db);
// Adds the tables and columns that a database made by an older server lacks.
void upgradeSchema(Database& db);

// The tables whose rows belong to a company (column COD_EMPR): a session reads them only
// through its own views, which keep the rows of the user's companies.
const std::vector<std::string_view>& companyTables();
bool isCompanyTable(std::string_view name);

}  // namespace appserver
