#pragma once
// Runs a prepared query with a client's parameters and writes its rows as a data packet.

#include "wire/codec.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <cstdint>
#include <functional>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace appserver {

// Provider flags of a result column, by its name.
using ColumnFlags = std::function<std::uint8_t(std::string_view column)>;

// Named parameters go to the placeholders of that name (":codempr", letter case ignored,
// the leading ':' optional in the parameter's name); unnamed ones to the placeholders in
// order. A name without placeholder, or more values than placeholders, is a DbError.
void bindParams(sqlite3_stmt* s, const std::vector<wire::Param>& params);

// Steps the statement to its end and sends the packet as a stream of frames of at most
// frameSize bytes, each as soon as it is full. Column types come from the declared types of
// the columns, else from the storage class of the first row's value. Throws DbError when a
// row fits no frame or a value does not fit its column (frames already sent stay sent).
void writeRows(sqlite3* db, sqlite3_stmt* s, const ColumnFlags& flags, std::uint32_t frameSize,
               const wire::FrameSender& send);

}  // namespace appserver
