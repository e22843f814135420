#pragma once

#include "appserver/database.h"

namespace appserver {

// The payroll tables the module reads and writes, and the server's own ones: SV_USUAR
// (users with their Argon2id hashes), SV_SESIO (session tokens, hashed), SV_PROGR (related
// programs by module key), SV_NOTAS (notes on records, by form, field and value) and GN_UEMPR (the companies each user may work in).
// Throws DbError when the schema is there already.
void createSchema(Database& db);
bool hasSchema(Database& db);
// Adds the tables that a database made by an older server lacks.
void upgradeSchema(Database& db);

}  // namespace appserver
