#pragma once
// The wire over TLS 1.3 (OpenSSL), for every address off the loopback. The server holds a
// key and a self-signed certificate; the client knows the certificate by its fingerprint
// (SHA-256 of its DER form, given beside the server address) and talks to no other.

#include "wire/socket.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

using SSL_CTX = struct ssl_ctx_st;
using SSL = struct ssl_st;

namespace wire {

// "AB:CD:..." (64 hex digits in pairs). Two fingerprints are the same whatever their letter
// case and colons.
bool sameFingerprint(std::string_view a, std::string_view b);

// A new P-256 key (file mode 0600) and a self-signed certificate for it, as PEM files; an
// existing file is never overwritten. Returns the certificate's fingerprint. Throws Error.
std::string makeServerIdentity(const std::string& keyPath, const std::string& certPath);
// The fingerprint of a PEM certificate file. Throws Error.
std::string certificateFingerprint(const std::string& certPath);

struct SslContextFree {
    void operator()(SSL_CTX* ctx) const;
};
struct SslFree {
    void operator()(SSL* ssl) const;
};

// The server's side: its key and certificate, shared by every connection.
class TlsServerContext {
public:
    // Throws Error when the files are missing or do not match.
    TlsServerContext(const std::string& keyPath, const std::string& certPath);
    const std::string& fingerprint() const { return fingerprint_; }
    SSL_CTX* get() const { return ctx_.get(); }

private:
    std::unique_ptr<SSL_CTX, SslContextFree> ctx_;
    std::string fingerprint_;
};

// One accepted connection: the handshake (bounded by handshakeTime), then a thread that
// carries the bytes between the encrypted socket and a plain one, which the connection is
// served on as if the client were local. Ends when either side closes or this goes. The
// handshake's deadline is lifted once it is done.
class TlsRelay {
public:
    // Throws ConnectionError when the handshake fails.
    TlsRelay(const TlsServerContext& context, Fd socket, std::chrono::milliseconds handshakeTime);
    ~TlsRelay();
    TlsRelay(const TlsRelay&) = delete;
    TlsRelay& operator=(const TlsRelay&) = delete;

    // The plain end, for the server's conversation.
    Fd takePlain() { return std::move(plain_); }
    // The client's socket, for its send deadline.
    int encryptedSocket() const { return socket_.get(); }

private:
    void run();

    Fd socket_;
    std::unique_ptr<SSL, SslFree> ssl_;
    Fd relayEnd_;
    Fd plain_;
    std::thread thread_;
};

// The client's side of one connection, after a handshake with a server whose certificate
// has the pinned fingerprint.
class TlsChannel {
public:
    // Throws ConnectionError when the handshake fails or the certificate is not the pinned one.
    TlsChannel(int socket, const std::string& pinnedFingerprint, const std::string& addressText);
    void sendAll(std::string_view data);
    // One read: the byte count, 0 at the end of the stream. Throws ConnectionError.
    std::size_t receiveSome(char* buffer, std::size_t size);

private:
    std::unique_ptr<SSL_CTX, SslContextFree> ctx_;
    std::unique_ptr<SSL, SslFree> ssl_;
    std::string address_;
};

}  // namespace wire
