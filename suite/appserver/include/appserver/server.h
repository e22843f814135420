#pragma once
// The listener: one thread per connection, each with its own database connection.

#include "appserver/database.h"
#include "appserver/limits.h"
#include "wire/protocol.h"
#include "wire/tls.h"

#include <cstdint>
#include <memory>
#include <string>

namespace appserver {

inline constexpr const char* kDefaultListenAddress = "127.0.0.1:7311";

struct ServerOptions {
    std::string databasePath;
    std::string listenAddress = kDefaultListenAddress;
    DatabaseSettings database;
    std::uint32_t frameSize = wire::kDefaultFrameSize;  // answers are cut into frames this big
    Limits limits;
    // Set: every connection speaks TLS 1.3 with this key and certificate. Required for an
    // address off the loopback.
    std::shared_ptr<const wire::TlsServerContext> tls;
};

class Server {
public:
    explicit Server(ServerOptions options) : options_(std::move(options)) {}

    // Prints "listening on ADDRESS" to standard output once it accepts connections, then
    // serves until SIGTERM or SIGINT. Requests in progress are finished, every connection and
    // its database closed, before it returns the exit status.
    int run();

private:
    ServerOptions options_;
};

}  // namespace appserver
