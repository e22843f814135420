#pragma once

#include "wire/socket.h"

#include <cstdint>
#include <string>

namespace appserver {

// Serves one client until it leaves, sends something malformed, or stopFd turns readable
// (then between requests: one already received is answered first).
void serveConnection(wire::Fd socket, int stopFd, const std::string& databasePath, std::uint64_t id);

}  // namespace appserver
