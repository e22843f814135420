/*
 * Runs the client's half of the conversation over one connection: a request is encoded and sent,
 * and its answer is read and decoded before the call returns. Bytes pass through tls_ when a
 * fingerprint was given and straight through fd_ otherwise; reader_ cuts what arrives into frames.
 * The order is connect, hello, signIn, then the other requests. An Error frame becomes a
 * ServerError and leaves the connection open on this side, while a lost peer or a malformed answer
 * closes it, so that the next request fails at once.
 */
#include "wire/client.h"

#include <array>
#include <poll.h>
#include <string_view>

namespace wire {

// Drops any earlier connection first, so a failed attempt leaves the client unconnected. A host
// that does not resolve is reported as ConnectionError, but a text that is no address leaves parse
// as a plain Error.
void Client::connect(const std::string& address, const std::string& fingerprint)
{
    close();
    address_ = address;
    const Address parsed = Address::parse(address);
    bool local = false;
    try {
        local = isLocal(parsed);
    } catch (const Error& e) {
        throw ConnectionError(e.what());
    }
    // Off the loopback the password and the token would travel in the clear.
    if (fingerprint.empty() && !local)
        throw ConnectionError("La conexión con el servidor de aplicaciones en " + address +
                              " requiere TLS: falta la huella de su certificado");
    // The socket stays in a local until the handshake is done: if TlsChannel throws, fd closes it
    // and fd_ remains empty. Moving it into fd_ afterwards keeps the descriptor number the channel
    // was given.
    Fd fd = connectTo(parsed);
    if (!fingerprint.empty()) tls_ = std::make_unique<TlsChannel>(fd.get(), fingerprint, address);
    fd_ = std::move(fd);
}

// Polls with a zero timeout, so it never waits. Any event counts, unread bytes as well as a
// hang-up, so the result means something only while no answer is due.
bool Client::peerClosed() const
{
    if (!fd_) return false;
    pollfd p{fd_.get(), POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && p.revents != 0;
}

void Client::close()
{
    // The channel goes before the descriptor it was built on. The fresh reader discards a partly
    // received frame, which would otherwise be joined to the first bytes of the next connection.
    tls_.reset();
    fd_.reset();
    reader_ = FrameReader(maxFrameSize_);
}

void Client::setMaxFrameSize(std::uint32_t bytes)
{
    maxFrameSize_ = std::min(bytes, kMaxFrameSize);
    // Replacing the reader in the middle of a frame would lose the bytes it already holds. In that
    // case the new limit waits for the next close, which builds a reader from maxFrameSize_.
    if (!reader_.midFrame()) reader_ = FrameReader(maxFrameSize_);
}

// Does not return: callers rely on the throw to leave their own function.
void Client::lost(const std::string& why)
{
    close();
    throw ConnectionError(why);
}

// Leftover bytes are as much an error as missing ones, hence expectEnd after the body's own
// decoder. Only ProtocolError is turned into a lost connection; whatever else decodeBody throws,
// such as a failure in a sink, passes through unchanged.
template <typename Decode>
auto Client::decode(const std::string& body, Decode decodeBody)
{
    try {
        Reader in(body);
        auto result = decodeBody(in);
        in.expectEnd();
        return result;
    } catch (const ProtocolError& e) {
        // A malformed answer means the connection can no longer be trusted.
        lost(std::string("Respuesta no válida del servidor de aplicaciones: ") + e.what());
    }
}

std::string Client::receiveFrame()
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        // Buffered bytes are tried before the socket, since one read may bring the end of a frame
        // together with the start of the next. Reading first could wait for data that has already
        // arrived.
        if (auto body = reader_.next()) return std::move(*body);
        const std::size_t n = tls_ ? tls_->receiveSome(buffer.data(), buffer.size())
                                   : receiveSome(fd_.get(), buffer.data(), buffer.size());
        if (n == 0)
            lost("Se perdió la conexión con el servidor de aplicaciones en " + address_ +
                 ": el servidor cerró la conexión");
        reader_.feed(buffer.data(), n);
        received_ += n;
    }
}

void Client::send(std::string_view frame)
{
    if (!fd_) throw ConnectionError("No hay conexión con el servidor de aplicaciones");
    try {
        if (tls_)
            tls_->sendAll(frame);
        else
            sendAll(fd_.get(), frame);
    } catch (const ConnectionError&) {
        // Part of the frame may have gone out, and the server would take the next request for the
        // rest of it, so the connection cannot be used again.
        close();
        throw;
    }
}

// Returns the body without its type byte. An unexpected type closes the connection because
// requests and answers are then out of step.
std::string Client::receive(MessageType expected)
{
    std::string body;
    try {
        body = receiveFrame();
    } catch (const ConnectionError&) {
        close();
        throw;
    } catch (const ProtocolError& e) {
        lost(std::string("Respuesta no válida del servidor de aplicaciones: ") + e.what());
    }
    ++frames_;
    const MessageType type = messageType(body);
    if (type == MessageType::Error) {
        throw ServerError(decode(body.substr(1), [](Reader& in) { return in.text(); }));
    }
    if (type != expected)
        lost("Respuesta inesperada del servidor de aplicaciones (tipo " +
             std::to_string(static_cast<int>(type)) + ")");
    body.erase(0, 1);
    return body;
}

// frames_ restarts here and receive adds to it, so after a streamed answer it holds that answer's
// frame count. A call without a connection is not counted in requests_.
std::string Client::exchange(const std::string& frame, MessageType expected)
{
    if (!fd_) throw ConnectionError("No hay conexión con el servidor de aplicaciones");
    ++requests_;
    frames_ = 0;
    send(frame);
    return receive(expected);
}

std::uint32_t Client::hello(std::string_view guid, std::string_view programId)
{
    HelloRequest request{kProtocolVersion, std::string(guid), std::string(programId)};
    const std::string body = exchange(encodeRequest(request), MessageType::HelloOk);
    return decode(body, decodeHelloAnswer).version;
}

Session Client::signIn(const std::string& user, const std::string& password)
{
    const std::string body = exchange(encodeRequest(SignInRequest{user, password}),
                                      MessageType::SignInOk);
    return decode(body, decodeSession);
}

void Client::signOut()
{
    exchange(encodeRequest(SignOutRequest{}), MessageType::SignedOut);
}

// Collects the whole answer in memory. If it fails midway the exception discards the partial
// packet, so the caller never gets void rows.
DataPacket Client::open(const std::string& provider, const std::string& commandText,
                        const std::vector<Param>& params)
{
    DataPacket packet;
    ValueSink sink(packet);
    open(provider, commandText, params, sink);
    return packet;
}

// Rows reach the sink as frames arrive, so it may already hold some when this throws; those must
// be discarded.
void Client::open(const std::string& provider, const std::string& commandText,
                  const std::vector<Param>& params, PacketSink& sink)
{
    PacketReader packet(sink);
    std::string body = exchange(encodeRequest(OpenRequest{provider, commandText, params}),
                                MessageType::Packet);
    try {
        // Each frame is decoded before the next is read, so only one is ever held.
        while (decode(body, [&packet](Reader& in) { return packet.read(in); }))
            body = receive(MessageType::PacketPart);
    } catch (const ServerError&) {
        throw;  // the Error frame ended the answer
    } catch (...) {
        // Unread frames would be taken for the answer to the next request. Once the last frame has
        // been read nothing is pending, and the connection can stay.
        if (!packet.done()) close();  // the rest of the answer is still on its way
        throw;
    }
}

ApplyResult Client::apply(const std::string& provider, const std::vector<DeltaRow>& rows,
                          std::int32_t maxErrors)
{
    return apply(
        provider, rows.size(), [&rows](std::size_t i, Writer& out) { writeDeltaRow(out, rows[i]); },
        maxErrors);
}

ApplyResult Client::apply(const std::string& provider, std::size_t rowCount,
                          const DeltaRowSource& writeRow, std::int32_t maxErrors)
{
    if (!fd_) throw ConnectionError("No hay conexión con el servidor de aplicaciones");
    ++requests_;
    // Does not go through exchange because the request may be several frames, each handed to send
    // as the stream cuts it.
    FrameStream stream(MessageType::Apply, MessageType::ApplyPart, frameSize_, 0,
                       [this](std::string_view frame) { send(frame); });
    try {
        stream.out().text(provider);
        stream.out().i32(maxErrors);
        stream.beginItems();
        for (std::size_t i = 0; i < rowCount; ++i) {
            stream.beginItem();
            writeRow(i, stream.out());
            stream.endItem();
        }
        stream.endItems();
        stream.sendLast();
    } catch (...) {
        // The server holds the rows sent so far in an open transaction: leaving rolls it back.
        close();
        // A row that writeRow cannot encode ends up here too, so one bad row costs the connection.
        throw;
    }
    ApplyResult result = decode(receive(MessageType::ApplyResult), decodeApplyResult);
    // Replaces the count made by receive: after an apply, frames_ tells the request's frames, not
    // the answer's.
    frames_ = stream.framesSent();
    return result;
}

Value Client::invoke(const std::string& method, std::vector<Arg>& args)
{
    const std::string body = exchange(encodeRequest(InvokeRequest{method, args}),
                                      MessageType::InvokeResult);
    InvokeAnswer answer = decode(body, decodeInvokeAnswer);
    if (answer.args.size() != args.size())
        throw ServerError("El servidor devolvió " + std::to_string(answer.args.size()) +
                          " argumentos para " + std::to_string(args.size()));
    // The count was checked first, so a mismatch leaves args untouched. With a by-reference first
    // argument and a by-value second, an answer of 5 and 7 sets the first to 5 and leaves the
    // second as it was.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i].byRef) args[i].value = std::move(answer.args[i]);
    return std::move(answer.result);
}

}  // namespace wire
