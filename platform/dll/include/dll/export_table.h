// Exports by ordinal. ELF has names only, so a module that promises ordinals publishes one
// more symbol, PruviaOrdinalTable, mapping each ordinal to its export's name.
#pragma once

#include <cstdint>

extern "C" {

struct TExportOrdinal {
    uint16_t Ordinal;
    const char* Name;
};

struct TExportTable {
    uint32_t Count;
    const TExportOrdinal* Entries;
};

}  // extern "C"

// The symbol name the loader looks for.
inline constexpr const char* kOrdinalTableSymbol = "PruviaOrdinalTable";
