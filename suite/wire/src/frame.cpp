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
