#pragma once
// Sockets for both ends: addresses "HOST:PORT", "[IPV6]:PORT" or "unix:PATH".

#include <string>
#include <string_view>

namespace wire {

// Owns a file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

struct Address {
    bool isUnix = false;
    std::string host;  // TCP
    std::string port;  // TCP
    std::string path;  // Unix

    // Throws Error for a text that is no address.
    static Address parse(std::string_view text);
    std::string text() const;
};

// A Unix socket, or a host whose every address is a loopback one (127.0.0.0/8, ::1).
// Throws Error when the host does not resolve.
bool isLocal(const Address& address);

// Throws ConnectionError with a Spanish message naming the address.
Fd connectTo(const Address& address);
// Throws Error. A Unix socket is made with mode 0660 and replaces only a socket that no
// server answers on.
Fd listenOn(const Address& address);
// The address a listening socket is bound to, in the form parse() reads (the real port
// when port 0 was asked for).
std::string boundAddress(int fd, const Address& requested);
// Sends small requests at once instead of waiting to fill a segment.
void setNoDelay(int fd);
// The peer of a connected socket, for logging.
std::string peerAddress(int fd);

// Throws ConnectionError when the peer is gone. Never raises SIGPIPE.
void sendAll(int fd, std::string_view data);
// One read: the byte count, 0 at the end of the stream. Throws ConnectionError.
std::size_t receiveSome(int fd, char* buffer, std::size_t size);
// One read of what has arrived already, without waiting: 0 when nothing has (or at the end).
std::size_t receiveWaiting(int fd, char* buffer, std::size_t size);

}  // namespace wire
