// A secret handed to the host in its environment: read once, then gone from the environment
// (so no program the host starts inherits it) and from the memory that held it.
#pragma once

#include "rtl/ustring.h"

#include <optional>

std::optional<UnicodeString> TakeSecretVariable(const char* name);
