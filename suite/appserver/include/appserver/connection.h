#pragma once

#include "appserver/server.h"
#include "appserver/sign_in_guard.h"
#include "wire/socket.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace appserver {

// The slots of the connections open at once, shared by the listener and every connection:
// peers that have not signed in yet hold at most their share, so a flood of them leaves room
// for the clerks.
class ConnectionSlots {
public:
    explicit ConnectionSlots(const Limits& limits);

    enum class Room {
        Free,         // take() gives a slot
        PendingFull,  // the share of peers not signed in is taken: new peers wait in the queue
        Full,         // the cap is reached: new peers are told so
    };
    Room room();
    // A slot for a new connection, not signed in yet; false when there is none.
    bool take();
    void signedIn();
    void release(bool signedIn);
    // Readable after a slot of the share has come free; the listener drains it.
    int freedFd() const { return freed_.get(); }
    void drainFreed();

private:
    void notifyFreed();

    const Limits& limits_;
    std::mutex mutex_;
    std::size_t open_ = 0;
    std::size_t pending_ = 0;
    wire::Fd freed_;
};

// What the connections of one server share besides its options.
struct ServerState {
    explicit ServerState(const Limits& limits) : guard(limits), slots(limits) {}
    SignInGuard guard;
    ConnectionSlots slots;
};

// Serves one client, in the slot the listener took for it, until it leaves, sends something
// malformed, misses a deadline of the server's limits, or stopFd turns readable (then
// between requests: one already received is answered first).
void serveConnection(wire::Fd socket, int stopFd, const ServerOptions& options, std::uint64_t id,
                     ServerState& server);

}  // namespace appserver
