#pragma once
// Framing: a u32 little-endian body length before every message body.

#include "wire/codec.h"
#include "wire/protocol.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Starts a frame in a writer: the length is patched in by finishFrame.
void beginFrame(Writer& out, MessageType type);
std::string finishFrame(Writer&& out);

// Sends one whole frame, length prefix included.
using FrameSender = std::function<void(std::string_view frame)>;

// Writes a message of any length as a stream of frames ("Streams" in protocol.h), each of
// at most limit bytes, sending every frame as soon as it is full:
//
//   FrameStream stream(MessageType::Apply, MessageType::ApplyPart, limit, 1, send);
//   stream.out().text(provider);           // the first frame's own fields
//   stream.beginItems();
//   for (...) { stream.beginItem(); write(stream.out()); stream.endItem(); }
//   stream.endItems();                     // then the last frame's trailer, if any
//   stream.sendLast();
class FrameStream {
public:
    // trailerBytes: what the caller writes after endItems(); every frame keeps room for it.
    FrameStream(MessageType first, MessageType part, std::uint32_t limit, std::size_t trailerBytes,
                FrameSender send);

    // The frame being filled; the same object from the first frame to the last.
    Writer& out() { return out_; }
    void beginItems();
    void beginItem() { itemStart_ = out_.size(); }
    // When the item just written made the frame outgrow its limit, the frame is sent without
    // it and the item opens the next one. Throws Error for an item that fits no frame.
    void endItem();
    void endItems();
    void sendLast();
    std::size_t framesSent() const { return frames_; }

private:
    bool fits() const { return out_.size() + 1 + trailerBytes_ <= limit_; }
    void endPiece(bool more);

    MessageType part_;
    std::size_t limit_;
    std::size_t trailerBytes_;
    FrameSender send_;
    Writer out_;
    std::size_t countOffset_ = 0;
    std::size_t itemStart_ = 0;
    std::uint32_t items_ = 0;
    std::size_t frames_ = 0;
};

// Reads the u32 count that opens a piece and, after its items, the u8 more that ends it.
std::uint32_t beginPiece(Reader& in, std::size_t minItemSize);
bool endPiece(Reader& in);

// Splits a byte stream into frame bodies. Memory grows with the bytes fed, never with a
// claimed length: a peer that announces 2 GiB and sends ten bytes costs ten bytes.
//
// next() only moves a read position through the buffer; the bytes already read are dropped
// once, when the next read is fed, so a read full of small frames costs its size, not frames
// times its size. Invariant: read_ <= buffer_.size(); buffer_[read_..] is the unread stream.
class FrameReader {
public:
    explicit FrameReader(std::uint32_t maxSize) : maxSize_(maxSize) {}

    void feed(const char* data, std::size_t size);
    // The next complete body, if one has arrived. Throws ProtocolError as soon as the length
    // prefix is out of bounds.
    std::optional<std::string> next();
    // Bytes of an unfinished frame are waiting.
    bool midFrame() const { return unread() != 0; }

private:
    std::size_t unread() const { return buffer_.size() - read_; }

    std::uint32_t maxSize_;
    std::string buffer_;
    std::size_t read_ = 0;
};

}  // namespace wire
