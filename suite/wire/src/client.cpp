#include "wire/client.h"

#include <array>

namespace wire {

void Client::connect(const std::string& address) {
  close();
  address_ = address;
  fd_ = connectTo(Address::parse(address));
}

void Client::close() {
  fd_.reset();
  reader_ = FrameReader(kMaxFrameSize);
}

void Client::lost(const std::string& why) {
  close();
  throw ConnectionError(why);
}

template <typename Decode>
auto Client::decode(const std::string& body, Decode decodeBody) {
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

std::string Client::receiveFrame() {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    if (auto body = reader_.next()) return std::move(*body);
    const std::size_t n = receiveSome(fd_.get(), buffer.data(), buffer.size());
    if (n == 0)
      lost("Se perdió la conexión con el servidor de aplicaciones en " + address_ +
           ": el servidor cerró la conexión");
    reader_.feed(buffer.data(), n);
  }
}

std::string Client::exchange(const std::string& frame, MessageType expected) {
  if (!fd_) throw ConnectionError("No hay conexión con el servidor de aplicaciones");
  ++requests_;
  std::string body;
  try {
    sendAll(fd_.get(), frame);
    body = receiveFrame();
  } catch (const ConnectionError&) {
    close();
    throw;
  } catch (const ProtocolError& e) {
    lost(std::string("Respuesta no válida del servidor de aplicaciones: ") + e.what());
  }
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

std::uint32_t Client::hello(std::string_view guid, std::string_view programId) {
  HelloRequest request{kProtocolVersion, std::string(guid), std::string(programId)};
  const std::string body = exchange(encodeRequest(request), MessageType::HelloOk);
  return decode(body, decodeHelloAnswer).version;
}

Session Client::signIn(const std::string& user, const std::string& password) {
  const std::string body =
      exchange(encodeRequest(SignInRequest{user, password}), MessageType::SignInOk);
  return decode(body, decodeSession);
}

DataPacket Client::open(const std::string& provider, const std::string& commandText,
                        const std::vector<Param>& params) {
  const std::string body =
      exchange(encodeRequest(OpenRequest{provider, commandText, params}), MessageType::Packet);
  return decode(body, [](Reader& in) { return readDataPacket(in); });
}

void Client::open(const std::string& provider, const std::string& commandText,
                  const std::vector<Param>& params, PacketSink& sink) {
  const std::string body =
      exchange(encodeRequest(OpenRequest{provider, commandText, params}), MessageType::Packet);
  decode(body, [&sink](Reader& in) {
    readDataPacket(in, sink);
    return 0;
  });
}

ApplyResult Client::apply(const std::string& provider, const std::vector<DeltaRow>& rows,
                          std::int32_t maxErrors) {
  const std::string body = exchange(encodeRequest(ApplyRequest{provider, maxErrors, rows}),
                                    MessageType::ApplyResult);
  return decode(body, decodeApplyResult);
}

Value Client::invoke(const std::string& method, std::vector<Arg>& args) {
  const std::string body =
      exchange(encodeRequest(InvokeRequest{method, args}), MessageType::InvokeResult);
  InvokeAnswer answer = decode(body, decodeInvokeAnswer);
  if (answer.args.size() != args.size())
    throw ServerError("El servidor devolvió " + std::to_string(answer.args.size()) +
                      " argumentos para " + std::to_string(args.size()));
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i].byRef) args[i].value = std::move(answer.args[i]);
  return std::move(answer.result);
}

}  // namespace wire
