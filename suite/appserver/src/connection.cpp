#include "appserver/connection.h"

#include "appserver/database.h"
#include "appserver/log.h"
#include "appserver/session.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <array>
#include <poll.h>

namespace appserver {
namespace {

// Waits for bytes from the client; false when the server is stopping.
bool waitForClient(int socket, int stopFd) {
  for (;;) {
    pollfd fds[2] = {{socket, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

// Answers every complete request that has arrived; false when the connection must end.
bool answerPending(wire::FrameReader& reader, Session& session, int socket) {
  const wire::FrameSender send = [socket](std::string_view frame) { wire::sendAll(socket, frame); };
  while (auto body = reader.next()) {
    session.answer(*body, send);
    if (session.closeRequested()) return false;
  }
  return true;
}

// Feeds what the client has sent: all that is waiting when stopping, else one read.
// False at the end of the stream.
bool receive(int socket, bool stopping, wire::FrameReader& reader) {
  std::array<char, 64 * 1024> buffer;
  if (!stopping) {
    const std::size_t n = wire::receiveSome(socket, buffer.data(), buffer.size());
    reader.feed(buffer.data(), n);
    return n > 0;
  }
  while (const std::size_t n = wire::receiveWaiting(socket, buffer.data(), buffer.size()))
    reader.feed(buffer.data(), n);
  return true;
}

// One read of what is waiting, without sleeping; false when nothing was.
bool receiveAhead(int socket, wire::FrameReader& reader) {
  std::array<char, 64 * 1024> buffer;
  const std::size_t n = wire::receiveWaiting(socket, buffer.data(), buffer.size());
  reader.feed(buffer.data(), n);
  return n > 0;
}

// A request that has arrived whole when the server is told to stop is still answered.
void serve(int socket, int stopFd, Session& session, const std::string& name) {
  wire::FrameReader reader(wire::kMaxRequestSize);
  for (;;) {
    // The rest of a frame that has begun is most often there already: take it before
    // sleeping in poll, so a long request costs one poll, not one per read.
    const bool readAhead = reader.midFrame() && receiveAhead(socket, reader);
    const bool stopping = !readAhead && !waitForClient(socket, stopFd);
    if (!readAhead && !receive(socket, stopping, reader)) {
      if (reader.midFrame()) logLine(name + ": client left in the middle of a request");
      return;
    }
    try {
      if (!answerPending(reader, session, socket)) return;
    } catch (const wire::ProtocolError& e) {
      logLine(name + ": malformed frame: " + e.what());
      wire::sendAll(socket, wire::encodeError(std::string("Mensaje no válido: ") + e.what()));
      return;
    }
    if (stopping) {
      logLine(name + ": closing, server stopping");
      return;
    }
  }
}

}  // namespace

void serveConnection(wire::Fd socket, int stopFd, const ServerOptions& options, std::uint64_t id) {
  const std::string name = "connection " + std::to_string(id);
  logLine(name + ": opened from " + wire::peerAddress(socket.get()));
  try {
    Database db(options.databasePath, false, options.database);
    Session session(db, name, options.frameSize);
    serve(socket.get(), stopFd, session, name);
  } catch (const wire::ConnectionError& e) {
    logLine(name + ": lost: " + e.what());
  } catch (const std::exception& e) {
    logLine(name + ": error: " + e.what());
    try {
      wire::sendAll(socket.get(), wire::encodeError(e.what()));
    } catch (const wire::Error&) {
      // The client is gone already.
    }
  }
  logLine(name + ": closed");
}

}  // namespace appserver
