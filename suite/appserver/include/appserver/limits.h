#pragma once
// The server's limits and deadlines: what one peer may take of slots, time and sign-in work.
// Each is a command-line setting of zvexlora-server; the defaults suit a payroll office.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace appserver {

using Milliseconds = std::chrono::milliseconds;

struct Limits {
    // Connections open at once; a new one past the cap is refused.
    std::size_t maxConnections = 256;
    // From the connection to a successful sign-in, handshake included.
    Milliseconds signInDeadline{10'000};
    // A signed-in connection that sends nothing for this long is closed; the client signs in
    // again with its session token when next used.
    Milliseconds idleDeadline{900'000};
    // Once a frame has begun, all of it must arrive within this time; answers must be taken
    // by the peer as fast.
    Milliseconds frameDeadline{30'000};
    // One request's statement may run this long.
    Milliseconds queryTimeLimit{60'000};
    // Password checks running at once (each takes 64 MiB and about 0.1 s of a core, and
    // slows every other thread of the process while it maps and unmaps that memory); the
    // others wait their turn up to passwordCheckWait.
    unsigned passwordChecks = 2;
    Milliseconds passwordCheckWait{5'000};
    // The first delay before a sign-in of a user or from an address with failed attempts past
    // the free ones; it doubles with each further failure up to maxSignInDelay.
    Milliseconds signInDelay{500};
    Milliseconds maxSignInDelay{8'000};

    // Not-yet-signed-in peers hold at most this many slots, so that signed-in clerks always
    // find room: an eighth of the cap.
    std::size_t maxPendingConnections() const
    {
        return maxConnections / 8 > 0 ? maxConnections / 8 : 1;
    }
};

// Applies one command-line setting ("--idle-deadline", "900"; times in seconds, fractions
// allowed). False when option names no limit; throws std::invalid_argument for a bad value.
bool setLimit(Limits& limits, std::string_view option, std::string_view value);

// The settings' lines of the usage text, with their defaults.
std::string limitsUsage();

}  // namespace appserver
