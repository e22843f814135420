// Feeds arbitrary bytes to every decoder a peer can reach: frames, requests, answers and
// data packets. Anything but a clean ProtocolError (a crash, a leak, an overflow) is a bug.

#include "wire/codec.h"
#include "wire/data_packet.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

template <typename Decode>
void tryDecode(std::string_view bytes, Decode decode)
{
    try {
        wire::Reader in(bytes);
        decode(in);
    } catch (const wire::Error&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        wire::FrameReader reader(wire::kMaxRequestSize);
        reader.feed(bytes.data(), bytes.size());
        while (auto body = reader.next()) wire::decodeRequest(*body);
    } catch (const wire::Error&) {}
    try {
        wire::decodeRequest(bytes);
    } catch (const wire::Error&) {}
    tryDecode(bytes, [](wire::Reader& in) { in.value(); });
    tryDecode(bytes, [](wire::Reader& in) { wire::readDataPacket(in); });
    tryDecode(bytes, wire::decodeApplyResult);
    tryDecode(bytes, wire::decodeInvokeAnswer);
    tryDecode(bytes, wire::decodeSession);
    return 0;
}
