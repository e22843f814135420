#include "appserver/connection.h"

#include "appserver/database.h"
#include "appserver/log.h"
#include "appserver/session.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"
#include "wire/tls.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace appserver {

ConnectionSlots::ConnectionSlots(const Limits& limits)
    : limits_(limits), freed_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!freed_) throw wire::Error("eventfd: sin descriptores");
}

ConnectionSlots::Room ConnectionSlots::room()
{
    std::lock_guard lock(mutex_);
    if (open_ >= limits_.maxConnections) return Room::Full;
    return pending_ >= limits_.maxPendingConnections() ? Room::PendingFull : Room::Free;
}

bool ConnectionSlots::take()
{
    std::lock_guard lock(mutex_);
    if (open_ >= limits_.maxConnections || pending_ >= limits_.maxPendingConnections()) return false;
    ++open_;
    ++pending_;
    return true;
}

void ConnectionSlots::signedIn()
{
    {
        std::lock_guard lock(mutex_);
        --pending_;
    }
    notifyFreed();
}

void ConnectionSlots::release(bool signedIn)
{
    {
        std::lock_guard lock(mutex_);
        --open_;
        if (!signedIn) --pending_;
    }
    notifyFreed();
}

void ConnectionSlots::notifyFreed()
{
    const std::uint64_t one = 1;
    if (::write(freed_.get(), &one, sizeof one) < 0) {
        // The counter is full: the listener has a wake-up waiting already.
    }
}

void ConnectionSlots::drainFreed()
{
    std::uint64_t count = 0;
    if (::read(freed_.get(), &count, sizeof count) < 0) {
        // Nothing was waiting.
    }
}

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { Data, Stop, Timeout };

// Waits for bytes from the client until the deadline.
Wait waitForClient(int socket, int stopFd, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Wait::Timeout;
        pollfd fds[2] = {{socket, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0) continue;
        if (fds[1].revents) return Wait::Stop;
        if (fds[0].revents) return Wait::Data;
    }
}

// Answers every complete request that has arrived, counting them; false when the
// connection must end.
bool answerPending(wire::FrameReader& reader, Session& session, int socket, int& answered)
{
    const wire::FrameSender send = [socket](std::string_view frame) { wire::sendAll(socket, frame); };
    while (auto body = reader.next()) {
        ++answered;
        session.answer(*body, send);
        if (session.closeRequested()) return false;
    }
    return true;
}

// Feeds what the client has sent: all that is waiting when stopping, else one read.
// False at the end of the stream.
bool receive(int socket, bool stopping, wire::FrameReader& reader)
{
    std::array<char, 64 * 1024> buffer;
    if (!stopping) {
        const std::size_t n = wire::receiveSome(socket, buffer.data(), buffer.size());
        reader.feed(buffer.data(), n);
        return n > 0;
    }
    while (const std::size_t n = wire::receiveWaiting(socket, buffer.data(), buffer.size()))
        reader.feed(buffer.data(), n);
    return true;
}

// One read of what is waiting, without sleeping; false when nothing was.
bool receiveAhead(int socket, wire::FrameReader& reader)
{
    std::array<char, 64 * 1024> buffer;
    const std::size_t n = wire::receiveWaiting(socket, buffer.data(), buffer.size());
    reader.feed(buffer.data(), n);
    return n > 0;
}

// Which deadline runs out next: the sign-in's until the peer has signed in, a begun frame's,
// else the idle one's.
class Deadlines {
public:
    enum class Kind { SignIn, Frame, Idle };

    explicit Deadlines(const Limits& limits)
        : limits_(limits), opened_(Clock::now()), lastBytes_(opened_)
    {}

    // After bytes came and the complete requests among them were answered.
    void received(int answered, bool midFrame)
    {
        lastBytes_ = Clock::now();
        if (answered > 0 || !midFrame) inFrame_ = false;
        if (midFrame && !inFrame_) {
            inFrame_ = true;
            frameBegun_ = lastBytes_;
        }
    }

    std::pair<Clock::time_point, Kind> next(bool signedIn) const
    {
        std::pair<Clock::time_point, Kind> out{lastBytes_ + limits_.idleDeadline, Kind::Idle};
        if (inFrame_) out = {frameBegun_ + limits_.frameDeadline, Kind::Frame};
        if (!signedIn && opened_ + limits_.signInDeadline < out.first)
            out = {opened_ + limits_.signInDeadline, Kind::SignIn};
        return out;
    }

private:
    const Limits& limits_;
    Clock::time_point opened_;
    Clock::time_point lastBytes_;
    bool inFrame_ = false;
    Clock::time_point frameBegun_;
};

// Tells a peer that missed a deadline why it is left; an idle signed-in client is told
// nothing, since it would read the notice as the answer to its next request.
void missed(Deadlines::Kind kind, int socket, const std::string& name)
{
    static constexpr const char* kLog[] = {"did not sign in in time",
                                           "sent part of a request and stalled", "idle"};
    logLine(name + ": closing, " + kLog[static_cast<int>(kind)]);
    const char* message = kind == Deadlines::Kind::SignIn
                              ? "No se inició sesión a tiempo; se cierra la conexión"
                          : kind == Deadlines::Kind::Frame
                              ? "La solicitud no llegó completa a tiempo; se cierra la conexión"
                              : nullptr;
    if (!message) return;
    try {
        wire::sendAll(socket, wire::encodeError(message));
    } catch (const wire::Error&) {
        // A peer that does not read is left all the same.
    }
}

// Gives the slot back however the connection ends.
class SlotHold {
public:
    explicit SlotHold(ConnectionSlots& slots) : slots_(slots) {}
    ~SlotHold() { slots_.release(signedIn_); }
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
    void signedIn()
    {
        if (signedIn_) return;
        slots_.signedIn();
        signedIn_ = true;
    }

private:
    ConnectionSlots& slots_;
    bool signedIn_ = false;
};

// A request that has arrived whole when the server is told to stop is still answered.
void serve(int socket, int stopFd, Session& session, const std::string& name, const Limits& limits,
           SlotHold& slot)
{
    wire::FrameReader reader(wire::kMaxRequestSize);
    Deadlines deadlines(limits);
    for (;;) {
        const auto [deadline, kind] = deadlines.next(session.signedIn());
        if (Clock::now() >= deadline) return missed(kind, socket, name);
        // The rest of a frame that has begun is most often there already: take it before
        // sleeping in poll, so a long request costs one poll, not one per read.
        const bool readAhead = reader.midFrame() && receiveAhead(socket, reader);
        const Wait wait = readAhead ? Wait::Data : waitForClient(socket, stopFd, deadline);
        if (wait == Wait::Timeout) return missed(kind, socket, name);
        const bool stopping = wait == Wait::Stop;
        if (!readAhead && !receive(socket, stopping, reader)) {
            if (reader.midFrame()) logLine(name + ": client left in the middle of a request");
            return;
        }
        int answered = 0;
        try {
            const bool goOn = answerPending(reader, session, socket, answered);
            if (session.signedIn()) slot.signedIn();
            if (!goOn) return;
        } catch (const wire::ProtocolError& e) {
            logLine(name + ": malformed frame: " + e.what());
            wire::sendAll(socket, wire::encodeError(std::string("Mensaje no válido: ") + e.what()));
            return;
        }
        if (stopping) {
            logLine(name + ": closing, server stopping");
            return;
        }
        // A delta whose frames are still coming holds the database's write lock: its next frame
        // is held to the frame deadline, not the idle one.
        deadlines.received(answered, reader.midFrame() || session.applying());
    }
}

// "127.0.0.1:5000" gives "127.0.0.1", "[::1]:5000" gives "[::1]".
std::string withoutPort(const std::string& address)
{
    const auto colon = address.rfind(':');
    return colon == std::string::npos || address.back() == ']' ? address : address.substr(0, colon);
}

// A peer that stops reading must not hold the thread in a send for longer than a frame may take.
void limitSends(int socket, Milliseconds limit)
{
    timeval tv{static_cast<time_t>(limit.count() / 1000),
               static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

void serveConnection(wire::Fd socket, int stopFd, const ServerOptions& options, std::uint64_t id,
                     ServerState& server)
{
    const std::string name = "connection " + std::to_string(id);
    const std::string peer = wire::peerAddress(socket.get());
    logLine(name + ": opened from " + peer);
    limitSends(socket.get(), options.limits.frameDeadline);
    SlotHold slot(server.slots);
    std::optional<wire::TlsRelay> tls;  // outlives the conversation on its plain end
    try {
        if (options.tls) {
            tls.emplace(*options.tls, std::move(socket), options.limits.frameDeadline);
            limitSends(tls->encryptedSocket(), options.limits.frameDeadline);
            socket = tls->takePlain();
            limitSends(socket.get(), options.limits.frameDeadline);
        }
        Database db(options.databasePath, false, options.database);
        db.setQueryTimeLimit(options.limits.queryTimeLimit);
        db.limitValues(options.frameSize);
        Session session(db, name, server.guard, withoutPort(peer), options.frameSize);
        serve(socket.get(), stopFd, session, name, options.limits, slot);
    } catch (const wire::ConnectionError& e) {
        logLine(name + ": lost: " + e.what());
    } catch (const std::exception& e) {
        logLine(name + ": error: " + e.what());
        try {
            wire::sendAll(socket.get(), wire::encodeError(e.what()));
        } catch (const wire::Error&) {
            // The client is gone already.
        }
    }
    logLine(name + ": closed");
}

}  // namespace appserver
