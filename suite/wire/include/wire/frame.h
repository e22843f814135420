#pragma once
// Framing: a u32 little-endian body length before every message body.

#include "wire/codec.h"
#include "wire/protocol.h"

#include <cstddef>
#include <optional>
#include <string>

namespace wire {

// Starts a frame in a writer: the length is patched in by finishFrame.
void beginFrame(Writer& out, MessageType type);
std::string finishFrame(Writer&& out);

// Splits a byte stream into frame bodies. Memory grows with the bytes fed, never with a
// claimed length: a peer that announces 2 GiB and sends ten bytes costs ten bytes.
class FrameReader {
 public:
  explicit FrameReader(std::uint32_t maxSize) : maxSize_(maxSize) {}

  void feed(const char* data, std::size_t size) { pending_.append(data, size); }
  // The next complete body, if one has arrived. Throws ProtocolError as soon as the length
  // prefix is out of bounds.
  std::optional<std::string> next();
  // Bytes of an unfinished frame are waiting.
  bool midFrame() const { return !pending_.empty(); }

 private:
  std::uint32_t maxSize_;
  std::string pending_;
};

}  // namespace wire
