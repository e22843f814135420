/*
 * Sets up TLS 1.3 or later for both ends of a connection and creates the self-signed identity that
 * a client pins. On the server end TlsRelay completes the handshake in its constructor, then its
 * thread copies bytes between the encrypted socket and one end of a local socket pair, so whoever
 * uses the other end sees plain text. On the client end TlsChannel talks TLS on the caller's
 * socket and accepts a peer only by comparing its certificate's SHA-256 fingerprint. Identity and
 * context failures are thrown as Error, connection failures as ConnectionError.
 */
#include "wire/tls.h"

#include "wire/errors.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace wire {
namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

std::string lastSslError()
{
    // Takes the oldest entry of this thread's OpenSSL queue and drops the rest, so a later failure
    // cannot report a leftover. The queue may be empty, for example after a plain socket timeout,
    // hence the generic text.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return "error de TLS";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Writes the SHA-256 digest as upper-case hex pairs joined by colons: bytes 0x0A and 0xFF become
// "0A:FF", and the full 32 bytes take 95 characters.
std::string fingerprintOf(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1)
        throw Error("No se pudo calcular la huella del certificado: " + lastSslError());
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        if (i) out += ':';
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

// A new file that only its owner may read; never one that is there already.
FilePtr createPrivate(const std::string& path)
{
    // O_EXCL makes an existing path fail instead of being overwritten, and passing 0600 at
    // creation leaves no moment when other users could open the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw Error("No se pudo crear " + path + ": ya existe o no se puede escribir");
    FilePtr file(::fdopen(fd, "w"));
    // fdopen takes over the descriptor only when it succeeds, so on failure it still has to be
    // closed here.
    if (!file) {
        ::close(fd);
        throw Error("No se pudo crear " + path);
    }
    return file;
}

X509Ptr readCertificate(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file) throw Error("No se pudo leer el certificado " + path);
    X509Ptr certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    if (!certificate) throw Error("El certificado " + path + " no es válido: " + lastSslError());
    return certificate;
}

std::unique_ptr<SSL_CTX, SslContextFree> newContext(const SSL_METHOD* method)
{
    std::unique_ptr<SSL_CTX, SslContextFree> ctx(SSL_CTX_new(method));
    if (!ctx) throw Error("No se pudo preparar TLS: " + lastSslError());
    // Server and client contexts both come from here, so neither side negotiates a version below
    // 1.3.
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION);
    return ctx;
}

// A limit of zero removes the timeout, as the socket options define it. 1500 ms splits into 1
// second and 500000 microseconds.
void setTimeouts(int fd, std::chrono::milliseconds limit)
{
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; without it SIGPIPE could end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SslContextFree::operator()(SSL_CTX* ctx) const
{
    SSL_CTX_free(ctx);
}
void SslFree::operator()(SSL* ssl) const
{
    SSL_free(ssl);
}

// Ignores case, colons and spaces, so "ab:cd" equals "AB CD". Two texts without digits do not
// match, so an empty pin accepts no certificate.
bool sameFingerprint(std::string_view a, std::string_view b)
{
    const auto digits = [](std::string_view text) {
        std::string out;
        for (char c : text)
            if (c != ':' && c != ' ')
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string x = digits(a), y = digits(b);
    return !x.empty() && x == y;
}

std::string certificateFingerprint(const std::string& certPath)
{
    return fingerprintOf(readCertificate(certPath).get());
}

std::string makeServerIdentity(const std::string& keyPath, const std::string& certPath)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) throw Error("No se pudo crear la clave del servidor: " + lastSslError());
    X509Ptr certificate(X509_new());
    if (!certificate) throw Error("Sin memoria para el certificado");
    X509* x = certificate.get();
    // The version field counts from zero: 2 means X.509 version 3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 10L * 365 * 24 * 3600);
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("zvexlora-server"), -1, -1, 0);
    // Issuer and subject are the same name and the key signs its own certificate. The signature
    // covers the fields set above, so all of them must be in place before X509_sign.
    X509_set_issuer_name(x, name);
    if (X509_sign(x, key.get(), EVP_sha256()) == 0)
        throw Error("No se pudo firmar el certificado: " + lastSslError());

    // Files are created only after signing has succeeded, so an earlier failure leaves nothing on
    // disk.
    FilePtr keyFile = createPrivate(keyPath);
    if (PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw Error("No se pudo escribir " + keyPath);
    FilePtr certFile = createPrivate(certPath);
    if (PEM_write_X509(certFile.get(), x) != 1) throw Error("No se pudo escribir " + certPath);
    return fingerprintOf(x);
}

TlsServerContext::TlsServerContext(const std::string& keyPath, const std::string& certPath)
    : ctx_(newContext(TLS_server_method()))
{
    // The conditions stop at the first failure, so the error text belongs to the step that failed.
    // The last one confirms that key and certificate form a pair.
    if (SSL_CTX_use_certificate_file(ctx_.get(), certPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_.get(), keyPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx_.get()) != 1)
        throw Error("No se pudo cargar la clave " + keyPath + " y el certificado " + certPath + ": " +
                    lastSslError());
    // No session tickets: the client never resumes, and a ticket arriving unasked would look
    // like the server speaking out of turn.
    SSL_CTX_set_num_tickets(ctx_.get(), 0);
    fingerprint_ = certificateFingerprint(certPath);
}

TlsRelay::TlsRelay(const TlsServerContext& context, Fd socket, std::chrono::milliseconds handshakeTime)
    : socket_(std::move(socket)), ssl_(SSL_new(context.get()))
{
    if (!ssl_) throw ConnectionError("TLS: " + lastSslError());
    SSL_set_fd(ssl_.get(), socket_.get());
    // The limit sits on the socket's blocking reads and writes, so a client that goes silent makes
    // SSL_accept fail instead of holding the constructor.
    setTimeouts(socket_.get(), handshakeTime);
    if (SSL_accept(ssl_.get()) != 1) throw ConnectionError("Saludo TLS fallido: " + lastSslError());
    // Lifts the limit again, because an established connection may stay idle for as long as it
    // likes.
    setTimeouts(socket_.get(), std::chrono::milliseconds(0));
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw ConnectionError("socketpair: sin recursos");
    relayEnd_ = Fd(pair[0]);
    plain_ = Fd(pair[1]);
    // Started last, since run() uses the socket, the TLS state and relayEnd_ from its first line.
    thread_ = std::thread([this] { run(); });
}

// Shutting both sockets down wakes the thread wherever it waits, a client stuck halfway
// through a record included.
TlsRelay::~TlsRelay()
{
    ::shutdown(relayEnd_.get(), SHUT_RDWR);
    ::shutdown(socket_.get(), SHUT_RDWR);
    // The join has to finish before the members are destroyed, because run() works on them.
    if (thread_.joinable()) thread_.join();
}

// Whatever arrives on one side goes out on the other; a record that began is read whole.
void TlsRelay::run()
{
    // 16 KiB is the largest plain text a TLS record can hold, so one read can take a whole record.
    std::array<char, 16 * 1024> buffer;
    const int tcp = socket_.get(), plain = relayEnd_.get();
    for (;;) {
        // Bytes that OpenSSL has already decrypted no longer make the socket readable. Polling
        // while some are pending could sleep with data in hand.
        if (SSL_pending(ssl_.get()) == 0) {
            pollfd fds[2] = {{tcp, POLLIN, 0}, {plain, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // Tests for any event, not just POLLIN, so a hang-up also reaches read(), whose result
            // then ends the loop.
            if (fds[1].revents) {
                const ssize_t n = ::read(plain, buffer.data(), buffer.size());
                if (n <= 0 || SSL_write(ssl_.get(), buffer.data(), static_cast<int>(n)) <= 0) break;
            }
            // With nothing from the client, SSL_read would block and stall the other direction.
            if (!fds[0].revents) continue;
        }
        const int n = SSL_read(ssl_.get(), buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) {
            if (SSL_get_error(ssl_.get(), n) == SSL_ERROR_WANT_READ) continue;
            break;
        }
        if (!writeAll(plain, buffer.data(), static_cast<std::size_t>(n))) break;
    }
    // Tells the client that the stream ends; shutting the plain socket afterwards gives its user
    // an end of file.
    SSL_shutdown(ssl_.get());
    ::shutdown(plain, SHUT_RDWR);
    ERR_clear_error();
}

// The socket is borrowed: it must stay open while the channel is used, and destroying the channel
// does not close it. The constructor throws before any application data can be sent to a peer with
// the wrong fingerprint.
TlsChannel::TlsChannel(int socket, const std::string& pinnedFingerprint, const std::string& addressText)
    : address_(addressText)
{
    try {
        ctx_ = newContext(TLS_client_method());
    } catch (const Error& e) {
        throw ConnectionError(e.what());
    }
    // The certificate is self-signed: it is the pinned fingerprint that vouches for it.
    SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_NONE, nullptr);
    ssl_.reset(SSL_new(ctx_.get()));
    if (!ssl_) throw ConnectionError("TLS: " + lastSslError());
    SSL_set_fd(ssl_.get(), socket);
    if (SSL_connect(ssl_.get()) != 1)
        throw ConnectionError("No se pudo establecer TLS con el servidor de aplicaciones en " +
                              address_ + ": " + lastSslError());
    // This call adds a reference to the certificate, which X509Ptr releases.
    X509Ptr certificate(SSL_get1_peer_certificate(ssl_.get()));
    if (!certificate || !sameFingerprint(fingerprintOf(certificate.get()), pinnedFingerprint))
        throw ConnectionError("El certificado del servidor de aplicaciones en " + address_ +
                              " no tiene la huella esperada");
}

void TlsChannel::sendAll(std::string_view data)
{
    while (!data.empty()) {
        // SSL_write takes an int length, so larger data goes out in pieces of at most 1 GiB. Empty
        // data never reaches the call.
        const int n = SSL_write(ssl_.get(), data.data(),
                                static_cast<int>(std::min<std::size_t>(data.size(), 1 << 30)));
        if (n <= 0)
            throw ConnectionError("Se perdió la conexión con el servidor de aplicaciones en " +
                                  address_ + ": " + lastSslError());
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Blocks until some bytes arrive and returns their count, which may be less than size; 0 means the
// stream has ended.
std::size_t TlsChannel::receiveSome(char* buffer, std::size_t size)
{
    for (;;) {
        const int n = SSL_read(ssl_.get(), buffer,
                               static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        if (n > 0) return static_cast<std::size_t>(n);
        const int error = SSL_get_error(ssl_.get(), n);
        if (error == SSL_ERROR_WANT_READ) continue;
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        // A socket-level end without a closing TLS message counts as the end of the stream when no
        // error is queued. Peeking leaves a queued error in place for the message below.
        if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;
        throw ConnectionError("Se perdió la conexión con el servidor de aplicaciones en " + address_ +
                              ": " + lastSslError());
    }
}

}  // namespace wire
