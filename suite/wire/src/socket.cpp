/*
 * Opens TCP and Unix-domain stream sockets for clients and servers, and moves bytes over them.
 * Address::parse settles the kind of address, and connectTo and listenOn branch on it: TCP names
 * are resolved and their addresses tried in turn, while a Unix path goes straight to its socket
 * file. Fd owns each descriptor, so a failed attempt or a throw closes it. Sending and receiving
 * retry interrupted calls and report a broken connection as ConnectionError.
 */
#include "wire/socket.h"

#include "wire/errors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wire {
namespace {

// errno holds just the latest failure, so call this before anything else that could overwrite it.
std::string systemError()
{
    return std::strerror(errno);
}

// freeaddrinfo releases the whole linked list, so the pointer owns the head and loops walk it with
// raw pointers.
struct AddrInfoFree {
    void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using AddrInfoPtr = std::unique_ptr<addrinfo, AddrInfoFree>;

AddrInfoPtr resolve(const Address& a, bool passive)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    addrinfo* result = nullptr;
    const int rc = getaddrinfo(a.host.c_str(), a.port.c_str(), &hints, &result);
    // getaddrinfo reports through its return code, so the text comes from gai_strerror and not
    // from systemError.
    if (rc != 0) throw Error("No se pudo resolver " + a.text() + ": " + gai_strerror(rc));
    return AddrInfoPtr(result);
}

sockaddr_un unixAddress(const std::string& path)
{
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // The >= keeps room for the terminating zero, which the copy of size() + 1 bytes includes. A
    // path that is too long is refused, not cut, since a cut one would name another file.
    if (path.empty() || path.size() >= sizeof sa.sun_path)
        throw Error("Ruta de socket no válida: " + path);
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    return sa;
}

std::string socketAddressText(const sockaddr_storage& ss)
{
    char host[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(ss);
        inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(ntohs(in.sin_port));
    }
    if (ss.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(ss);
        inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        // The brackets keep the port apart from the colons of the address, as in [::1]:8080.
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    return "unix";
}

Fd connectUnix(const Address& a)
{
    const sockaddr_un sa = unixAddress(a.path);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        throw ConnectionError("No se pudo conectar con el servidor de aplicaciones en " + a.text() +
                              ": " + systemError());
    return fd;
}

// A socket file left by an earlier run would make bind fail, so it goes; anything else at
// that path (a file, a folder, a socket a live server answers on) stays and stops the start.
void removeOldSocket(const Address& a, const sockaddr_un& sa)
{
    // lstat does not follow links, so a symbolic link counts as something other than a socket and
    // stops the start. If nothing is there, bind can go ahead.
    struct stat info {};
    if (::lstat(a.path.c_str(), &info) != 0) return;
    if (!S_ISSOCK(info.st_mode))
        throw Error("No se pudo escuchar en " + a.text() + ": la ruta existe y no es un socket");
    Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        throw Error("No se pudo escuchar en " + a.text() + ": otro servidor atiende en ese socket");
    ::unlink(a.path.c_str());
}

// Owner and group may connect, nobody else: the socket is made with those rights, not
// opened wide and narrowed after.
Fd listenUnix(const Address& a)
{
    const sockaddr_un sa = unixAddress(a.path);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) throw Error("socket: " + systemError());
    removeOldSocket(a, sa);
    // bind creates the file with 0777 less the mask: 0777 & ~0117 = 0660. The mask belongs to the
    // whole process, so the previous one is put back straight after.
    const mode_t previous = ::umask(0117);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    const int bindErrno = errno;
    ::umask(previous);
    // Puts bind's error back for the message below. When bind failed, the || chain stops there and
    // neither chmod nor listen runs.
    errno = bindErrno;
    if (bound != 0 || ::chmod(a.path.c_str(), 0660) != 0 || ::listen(fd.get(), SOMAXCONN) != 0)
        throw Error("No se pudo escuchar en " + a.text() + ": " + systemError());
    return fd;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept
{
    // Moving an Fd onto itself would otherwise close the descriptor it is meant to keep. release()
    // leaves the source at -1, so one object closes it.
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int Fd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Address Address::parse(std::string_view text)
{
    Address a;
    if (text.starts_with("unix:")) {
        a.isUnix = true;
        a.path = std::string(text.substr(5));
        if (a.path.empty()) throw Error("Dirección sin ruta: " + std::string(text));
        return a;
    }
    // The last colon separates the port, since an IPv6 host has colons of its own. "[::1]:8080"
    // splits at index 5 into "[::1]" and "8080", and the brackets then come off. An empty host or
    // port is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
        throw Error("Dirección no válida (se espera HOST:PUERTO o unix:RUTA): " + std::string(text));
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    a.host = std::string(host);
    a.port = std::string(text.substr(colon + 1));
    // Digits only, so a service name such as "http" is refused here and never reaches getaddrinfo.
    for (char c : a.port)
        if (c < '0' || c > '9') throw Error("Puerto no válido: " + a.port);
    return a;
}

std::string Address::text() const
{
    if (isUnix) return "unix:" + path;
    // Restores the brackets parse removed, so the result can be parsed again.
    if (host.find(':') != std::string::npos) return "[" + host + "]:" + port;
    return host + ":" + port;
}

bool isLocal(const Address& a)
{
    if (a.isUnix) return true;
    const AddrInfoPtr list = resolve(a, false);
    for (addrinfo* ai = list.get(); ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
            if ((ntohl(in->sin_addr.s_addr) >> 24) != 127) return false;
        } else if (ai->ai_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
            if (!IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return false;
        } else {
            return false;
        }
    }
    return list != nullptr;
}

Fd connectTo(const Address& a)
{
    if (a.isUnix) return connectUnix(a);
    AddrInfoPtr list;
    try {
        list = resolve(a, false);
    } catch (const Error& e) {
        // A failed lookup becomes a ConnectionError, so callers see one type whether the name or
        // the connection failed.
        throw ConnectionError(e.what());
    }
    std::string lastError = "sin direcciones";
    for (addrinfo* ai = list.get(); ai; ai = ai->ai_next) {
        Fd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (!fd) continue;
        if (::connect(fd.get(), ai->ai_addr, ai->ai_addrlen) == 0) {
            setNoDelay(fd.get());
            return fd;
        }
        // Saved while fd is still open, because closing it at the end of the pass may change
        // errno. If all addresses fail, the last saved reason is reported.
        lastError = systemError();
    }
    throw ConnectionError("No se pudo conectar con el servidor de aplicaciones en " + a.text() + ": " +
                          lastError);
}

Fd listenOn(const Address& a)
{
    if (a.isUnix) return listenUnix(a);
    AddrInfoPtr list = resolve(a, true);
    std::string lastError = "sin direcciones";
    for (addrinfo* ai = list.get(); ai; ai = ai->ai_next) {
        Fd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (!fd) continue;
        int one = 1;
        // Must come before bind. It allows a restart while connections of the previous run are
        // still in TIME_WAIT.
        setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd.get(), ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd.get(), SOMAXCONN) == 0)
            return fd;
        lastError = systemError();
    }
    throw Error("No se pudo escuchar en " + a.text() + ": " + lastError);
}

// Turns off Nagle's algorithm so that small frames leave without waiting for earlier data to be
// acknowledged. The result is ignored because a failure costs just latency.
void setNoDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string boundAddress(int fd, const Address& requested)
{
    if (requested.isUnix) return requested.text();
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return requested.text();
    return socketAddressText(ss);
}

std::string peerAddress(int fd)
{
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return "?";
    return socketAddressText(ss);
}

void sendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // send may accept part of the data, so the loop drops what went out and continues.
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw ConnectionError("Se perdió la conexión con el servidor de aplicaciones: " +
                                  systemError());
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Blocks until something arrives. With a nonzero size, 0 means that the peer has closed its side.
std::size_t receiveSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        throw ConnectionError("Se perdió la conexión con el servidor de aplicaciones: " +
                              systemError());
    }
}

std::size_t receiveWaiting(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        // Nothing waiting also gives 0, the same result as a closed peer, so the caller cannot
        // tell the two apart by the return value.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        throw ConnectionError("Se perdió la conexión con el servidor de aplicaciones: " +
                              systemError());
    }
}

}  // namespace wire
