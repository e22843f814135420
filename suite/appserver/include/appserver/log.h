#pragma once

#include <string_view>

namespace appserver {

// One line to standard error, written with a single call so that lines of several threads
// never mix. Callers never pass secrets: no password, token or sign-in text.
void logLine(std::string_view line);

}  // namespace appserver
