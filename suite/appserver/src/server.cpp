#include "appserver/server.h"

#include "appserver/connection.h"
#include "appserver/log.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"
#include "wire/socket.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace appserver {
namespace {

// The threads serving connections; finished ones are joined as new ones come.
class Workers {
public:
    ~Workers() { joinAll(); }

    void start(wire::Fd socket, int stopFd, const ServerOptions& options, std::uint64_t id,
               ServerState& server)
    {
        reap();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([socket = std::move(socket), stopFd, &options, id, done, &server]() mutable {
            serveConnection(std::move(socket), stopFd, options, id, server);
            done->store(true);
        });
        workers_.push_back({std::move(thread), std::move(done)});
    }

    void joinAll()
    {
        for (auto& w : workers_) w.thread.join();
        workers_.clear();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void reap()
    {
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (!it->done->load()) {
                ++it;
                continue;
            }
            it->thread.join();
            it = workers_.erase(it);
        }
    }

    std::list<Worker> workers_;
};

// SIGTERM and SIGINT arrive on a descriptor instead of interrupting a thread; every thread
// started after this inherits the blocked mask.
wire::Fd stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    wire::Fd fd(signalfd(-1, &set, SFD_CLOEXEC));
    if (!fd) throw wire::Error(std::string("signalfd: ") + std::strerror(errno));
    return fd;
}

void refuseBusy(wire::Fd socket)
{
    try {
        wire::sendAll(socket.get(),
                      wire::encodeError("El servidor tiene demasiadas conexiones abiertas"));
    } catch (const wire::Error&) {
        // Nothing more to tell a client that is gone.
    }
}

}  // namespace

int Server::run()
{
    wire::Fd signals = stopSignals();
    wire::Fd stop(eventfd(0, EFD_CLOEXEC));
    if (!stop) throw wire::Error(std::string("eventfd: ") + std::strerror(errno));
    const wire::Address address = wire::Address::parse(options_.listenAddress);
    if (!options_.tls && !wire::isLocal(address))
        throw wire::Error(
            "zvexlora-server escucha fuera del loopback solo con TLS: " + options_.listenAddress +
            " requiere la clave y el certificado del servidor (créelos con --init)");
    wire::Fd listener = wire::listenOn(address);
    const std::string bound = wire::boundAddress(listener.get(), address);
    std::printf("listening on %s\n", bound.c_str());
    std::fflush(stdout);
    logLine("listening on " + bound + ", database " + options_.databasePath);

    ServerState state(options_.limits);
    Workers workers;
    std::uint64_t nextId = 1;
    for (;;) {
        // While peers not signed in hold their whole share, new ones wait in the listen queue
        // instead of being accepted and refused: a flood of them then costs nothing, and each
        // gets its turn as a slot frees.
        const ConnectionSlots::Room room = state.slots.room();
        pollfd fds[3] = {{room == ConnectionSlots::Room::PendingFull ? -1 : listener.get(), POLLIN, 0},
                         {signals.get(), POLLIN, 0},
                         {state.slots.freedFd(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[1].revents) break;
        if (fds[2].revents) state.slots.drainFreed();
        if (!fds[0].revents) continue;
        wire::Fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) {
            // Out of descriptors: the waiting peer stays queued; give the connections a moment to end.
            if (errno == EMFILE || errno == ENFILE) ::poll(nullptr, 0, 50);
            continue;
        }
        if (!address.isUnix) wire::setNoDelay(client.get());
        if (!state.slots.take()) {
            refuseBusy(std::move(client));
            continue;
        }
        workers.start(std::move(client), stop.get(), options_, nextId++, state);
    }

    logLine("stopping");
    listener.reset();
    if (address.isUnix) ::unlink(address.path.c_str());
    const std::uint64_t one = 1;
    if (::write(stop.get(), &one, sizeof one) < 0)
        logLine(std::string("eventfd write: ") + std::strerror(errno));
    workers.joinAll();
    logLine("stopped");
    return 0;
}

}  // namespace appserver
