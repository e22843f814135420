// Saved prepared reports: a file format of our own, so the clerk can keep a listing and
// open it again later without the data.
//
// Layout (little-endian): the magic "PRVREP", a 16-bit format version, the body, and a
// CRC-32 of the body. Every count and length in the body is checked against what is left
// of the file before anything is allocated for it, and every index against its table, so a
// damaged, truncated or hostile file ends in SavedReportError and nothing else.
#pragma once

#include "reporting/prepared_report.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace reporting {

constexpr uint16_t kSavedReportVersion = 1;

// The message is Spanish text in UTF-8, for the clerk.
class SavedReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> EncodeSavedReport(const PreparedReport& report);
// The file around a body: magic, version, the body and its checksum.
std::vector<uint8_t> FrameSavedReportBody(std::span<const uint8_t> body);
PreparedReport DecodeSavedReport(std::span<const uint8_t> bytes);

}  // namespace reporting
