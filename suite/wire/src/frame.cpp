#include "wire/frame.h"

#include "wire/errors.h"

#include <cstring>

namespace wire {

void beginFrame(Writer& out, MessageType type) {
  out.u32(0);
  out.u8(static_cast<std::uint8_t>(type));
}

std::string finishFrame(Writer&& out) {
  out.patchU32(0, static_cast<std::uint32_t>(out.size() - 4));
  return out.take();
}

FrameStream::FrameStream(MessageType first, MessageType part, std::uint32_t limit,
                         std::size_t trailerBytes, FrameSender send)
    : part_(part), limit_(limit + std::size_t{4}), trailerBytes_(trailerBytes), send_(std::move(send)) {
  beginFrame(out_, first);
}

void FrameStream::beginItems() {
  countOffset_ = out_.size();
  out_.u32(0);
  items_ = 0;
}

void FrameStream::endPiece(bool more) {
  out_.patchU32(countOffset_, items_);
  out_.u8(more ? 1 : 0);
}

void FrameStream::endItem() {
  ++items_;
  if (fits()) return;
  if (items_ > 1) {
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

void FrameStream::endItems() { endPiece(false); }

void FrameStream::sendLast() {
  send_(finishFrame(std::move(out_)));
  ++frames_;
  out_ = Writer();
}

std::uint32_t beginPiece(Reader& in, std::size_t minItemSize) { return in.count(minItemSize); }

bool endPiece(Reader& in) {
  const std::uint8_t more = in.u8();
  if (more > 1) throw ProtocolError("Marca de continuación no válida");
  return more == 1;
}

std::optional<std::string> FrameReader::next() {
  if (pending_.size() < 4) return std::nullopt;
  std::uint32_t length;
  std::memcpy(&length, pending_.data(), 4);
  if (length == 0) throw ProtocolError("Trama vacía");
  if (length > maxSize_)
    throw ProtocolError("Trama demasiado grande: " + std::to_string(length) +
                        " bytes (máximo " + std::to_string(maxSize_) + ")");
  if (pending_.size() - 4 < length) return std::nullopt;
  std::string body;
  if (pending_.size() - 4 == length) {
    body = std::move(pending_);
    body.erase(0, 4);
    pending_.clear();
  } else {
    body = pending_.substr(4, length);
    pending_.erase(0, 4 + static_cast<std::size_t>(length));
  }
  return body;
}

}  // namespace wire
