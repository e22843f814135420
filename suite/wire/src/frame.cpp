/*
 * Wraps messages in length-prefixed frames, spreads long item lists over several frames and cuts a
 * received byte stream back into frames. FrameStream needs beginItems, then the items, each closed
 * by endItem, then endItems and finally sendLast. FrameReader collects bytes through feed, and
 * next hands out one complete body at a time, or nothing until enough has arrived.
 */
#include "wire/frame.h"

#include "wire/errors.h"

#include <cassert>
#include <cstring>

namespace wire {

void beginFrame(Writer& out, MessageType type)
{
    out.u32(0);
    out.u8(static_cast<std::uint8_t>(type));
}

std::string finishFrame(Writer&& out)
{
    // Fills the slot beginFrame reserved at offset 0. The length leaves out its own 4 bytes: a
    // frame with just a type byte is 5 bytes long and says 1.
    out.patchU32(0, static_cast<std::uint32_t>(out.size() - 4));
    return out.take();
}

FrameStream::FrameStream(MessageType first, MessageType part, std::uint32_t limit,
                         std::size_t trailerBytes, FrameSender send)
    : part_(part), limit_(limit + std::size_t{4}), trailerBytes_(trailerBytes), send_(std::move(send))
{
    beginFrame(out_, first);
}

void FrameStream::beginItems()
{
    countOffset_ = out_.size();
    out_.u32(0);
    items_ = 0;
}

void FrameStream::endPiece(bool more)
{
    out_.patchU32(countOffset_, items_);
    out_.u8(more ? 1 : 0);
}

void FrameStream::endItem()
{
    ++items_;
    if (fits()) return;
    if (items_ > 1) {
        // The item that overflowed is lifted out, the frame before it is closed with the more flag
        // and sent, and the item opens the next frame. An item alone in its frame cannot be moved,
        // so it ends in the throw.
        const std::string item = out_.bytes().substr(itemStart_);
        out_.truncate(itemStart_);
        --items_;
        endPiece(true);
        send_(finishFrame(std::move(out_)));
        ++frames_;
        out_ = Writer();
        beginFrame(out_, part_);
        beginItems();
        itemStart_ = out_.size();
        out_.raw(item.data(), item.size());
        items_ = 1;
        if (fits()) return;
    }
    throw Error("Un elemento de " + std::to_string(out_.size() - itemStart_) +
                " bytes no cabe en una trama de " + std::to_string(limit_ - 4) + " bytes");
}

void FrameStream::endItems()
{
    endPiece(false);
}

void FrameStream::sendLast()
{
    send_(finishFrame(std::move(out_)));
    ++frames_;
    out_ = Writer();
}

std::uint32_t beginPiece(Reader& in, std::size_t minItemSize)
{
    return in.count(minItemSize);
}

bool endPiece(Reader& in)
{
    const std::uint8_t more = in.u8();
    if (more > 1) throw ProtocolError("Marca de continuación no válida");
    return more == 1;
}

void FrameReader::feed(const char* data, std::size_t size)
{
    // Consumed bytes are dropped here, once per feed, rather than after each frame that next()
    // returns.
    if (read_ != 0) {
        buffer_.erase(0, read_);
        read_ = 0;
    }
    buffer_.append(data, size);
}

std::optional<std::string> FrameReader::next()
{
    assert(read_ <= buffer_.size());
    if (unread() < 4) return std::nullopt;
    std::uint32_t length;
    std::memcpy(&length, buffer_.data() + read_, 4);
    if (length == 0) throw ProtocolError("Trama vacía");
    // Checked before the body has arrived, so an oversized frame is refused on its first four
    // bytes instead of being buffered.
    if (length > maxSize_)
        throw ProtocolError("Trama demasiado grande: " + std::to_string(length) + " bytes (máximo " +
                            std::to_string(maxSize_) + ")");
    if (unread() - 4 < length) return std::nullopt;
    std::string body;
    if (read_ == 0 && buffer_.size() - 4 == length) {
        // The whole buffer is this frame: hand it over instead of copying it.
        body = std::move(buffer_);
        body.erase(0, 4);
        buffer_.clear();
    } else {
        body = buffer_.substr(read_ + 4, length);
        read_ += 4 + static_cast<std::size_t>(length);
    }
    if (read_ == buffer_.size()) {
        buffer_.clear();
        read_ = 0;
    }
    return body;
}

}  // namespace wire
