#pragma once
// The client end of the protocol (documented in wire/protocol.h).
//
//   wire::Client c("127.0.0.1:7311");      // or "unix:/run/zvexlora.sock"
//   c.hello();                              // class kServerGuid / kProgramId
//   wire::Session s = c.signIn("DEMO", password);
//   wire::DataPacket p = c.open("DtsPBiEmple",
//       "select nom_empl from bi_emple where cod_empr = :codempr and cod_empl = :codempl",
//       {{"codempr", wire::FieldType::Int16, wire::Value(std::int16_t{1})},
//        {"codempl", wire::FieldType::Float, wire::Value(1001.0)}});
//
// One request at a time; a Client is not shared between threads without a lock. Answers
// and deltas of any size travel as streams of frames; each frame is decoded as it arrives.
// Errors: ConnectionError when the connection fails or is lost (the client is closed then,
// connect() again), ServerError carrying the server's message when it refuses a request.

#include "wire/data_packet.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"
#include "wire/protocol.h"
#include "wire/socket.h"
#include "wire/tls.h"
#include "wire/value.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

class Client {
public:
    Client() = default;
    explicit Client(const std::string& address, const std::string& fingerprint = {})
    {
        connect(address, fingerprint);
    }

    // With a fingerprint the connection runs over TLS 1.3 and only to the server whose
    // certificate has it; without one, only to a loopback address or a Unix socket.
    void connect(const std::string& address, const std::string& fingerprint = {});
    bool connected() const { return static_cast<bool>(fd_); }
    // The server has closed the connection (or sent something unasked, which it does only
    // before closing it) since the last answer: a server closes connections idle past its
    // deadline, and the caller then signs in anew instead of failing its next request.
    bool peerClosed() const;
    void close();

    // Asks for the class; returns the server's protocol version.
    std::uint32_t hello(std::string_view guid = kServerGuid, std::string_view programId = kProgramId);
    Session signIn(const std::string& user, const std::string& password);
    // Ends the session on the server; the connection stays, for a new sign-in.
    void signOut();
    DataPacket open(const std::string& provider, const std::string& commandText = {},
                    const std::vector<Param>& params = {});
    // The same, with the cells handed to the sink as they are decoded, frame by frame. When
    // the sink throws before the last frame, the connection is closed.
    void open(const std::string& provider, const std::string& commandText,
              const std::vector<Param>& params, PacketSink& sink);
    ApplyResult apply(const std::string& provider, const std::vector<DeltaRow>& rows,
                      std::int32_t maxErrors = 0);
    // A delta of any size: writeRow(i, out) writes row i (a "delta row", e.g. with
    // DeltaRowWriter) for i in [0, rowCount); the rows go out in frames as they fill. When
    // writeRow throws, the connection is closed and nothing of the delta is kept.
    using DeltaRowSource = std::function<void(std::size_t row, Writer& out)>;
    ApplyResult apply(const std::string& provider, std::size_t rowCount, const DeltaRowSource& writeRow,
                      std::int32_t maxErrors = 0);
    // Late-bound call by name; arguments passed by reference receive the values the server
    // left in them. Returns the method's result (Empty for a procedure).
    Value invoke(const std::string& method, std::vector<Arg>& args);

    // Requests sent on this client since it was made, over all its connections.
    std::uint64_t requestCount() const { return requests_; }
    // Frames of the last answer or delta.
    std::size_t lastFrameCount() const { return frames_; }
    // Bytes received since the client was made, frame prefixes included.
    std::uint64_t receivedBytes() const { return received_; }

    // Where deltas are cut into frames (at most kMaxRequestSize), and the largest answer
    // frame taken (at most kMaxFrameSize); both count bytes of a frame's body.
    void setFrameSize(std::uint32_t bytes) { frameSize_ = std::min(bytes, kMaxRequestSize); }
    void setMaxFrameSize(std::uint32_t bytes);

private:
    // Sends a whole frame and returns the answer's body once its type is checked.
    std::string exchange(const std::string& frame, MessageType expected);
    void send(std::string_view frame);
    // The next frame's body without its type byte; ServerError for an Error frame.
    std::string receive(MessageType expected);
    std::string receiveFrame();
    template <typename Decode>
    auto decode(const std::string& body, Decode decodeBody);
    [[noreturn]] void lost(const std::string& why);

    Fd fd_;
    std::unique_ptr<TlsChannel> tls_;
    std::uint32_t maxFrameSize_ = kMaxFrameSize;
    std::uint32_t frameSize_ = kDefaultFrameSize;
    FrameReader reader_{kMaxFrameSize};
    std::string address_;
    std::uint64_t requests_ = 0;
    std::size_t frames_ = 0;
    std::uint64_t received_ = 0;
};

}  // namespace wire
