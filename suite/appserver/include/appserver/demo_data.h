#pragma once

#include "appserver/database.h"

#include <string>

namespace appserver {

inline constexpr const char* kDemoUser = "DEMO";
inline constexpr const char* kDemoUserType = "A";
inline constexpr const char* kDemoPasswordVariable = "PRUVIA_DEMO_PASSWORD";
inline constexpr const char* kDefaultDemoPassword = "demo";

// Fills a database that has the schema with the demonstration data: three companies (1
// with a level tree read by node, 2 with direct levels, 3 without imputation parameters),
// their employees, contracts, concepts, contributions and provisions, entities, accounts,
// cost centres, units, third parties and a few hundred movements; related programs that
// point at pruvia-related in programDir; the user DEMO with the given password. The same
// call always writes the same rows.
// linksDir: a folder where each related program of the demo gets a link of its own name;
// empty, every related-program path is the program itself.
void fillDemoData(Database& db, const std::string& programDir, const std::string& demoPassword,
                  const std::string& linksDir = {});

}  // namespace appserver
