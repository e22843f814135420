#pragma once

#include "appserver/server.h"
#include "wire/socket.h"

#include <cstdint>
#include <string>

namespace appserver {

// Serves one client until it leaves, sends something malformed, or stopFd turns readable
// (then between requests: one already received is answered first).
void serveConnection(wire::Fd socket, int stopFd, const ServerOptions& options, std::uint64_t id);

}  // namespace appserver
