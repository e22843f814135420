/*
 * Answers one client's messages, taking it from greeting to sign-in to work through state_.
 * answer() decodes a message, dispatch() picks the handler by state and request type, and the
 * resulting frame is sent back. Errors become refusals, except a lost connection, which reaches
 * the caller. close_ is set where the connection has to end.
 */
#include "appserver/session.h"

#include "appserver/log.h"
#include "wire/errors.h"

#include <new>
#include <optional>
#include <strings.h>

namespace appserver {
namespace {

// Each refused password costs an Argon2id verification; after this many the connection ends.
constexpr int kMaxFailedSignIns = 3;

}  // namespace

Session::Session(Database& db, std::string name, SignInGuard& guard, std::string address,
                 std::uint32_t frameSize)
    : db_(db),
      name_(std::move(name)),
      guard_(guard),
      address_(std::move(address)),
      accounts_(db),
      providers_(db, session_, scope_, frameSize),
      automation_(db, session_, scope_)
{}

// Leaves state_ and close_ alone; a caller that wants the connection ended sets close_ itself.
std::string Session::refuse(const std::string& message)
{
    logLine(name_ + ": refused: " + message);
    return wire::encodeError(message);
}

void Session::answer(std::string_view body, const wire::FrameSender& send)
{
    std::string frame;
    try {
        frame = dispatch(wire::decodeRequest(body), send);
    } catch (const wire::ConnectionError&) {
        throw;  // the client is gone: nobody to refuse
    } catch (const wire::ProtocolError& e) {
        // Covers messages that cannot be decoded and, from dispatch(), a request that interrupts
        // an apply in progress.
        close_ = true;
        frame = refuse(std::string("Mensaje no válido: ") + e.what());
    } catch (const std::bad_alloc&) {
        close_ = true;
        frame = refuse("Sin memoria para atender la solicitud");
    } catch (const std::exception& e) {
        // Other failures refuse only this request, and the client may go on with the next.
        frame = refuse(e.what());
    }
    // An empty frame means the handler has already sent its answer through send, as an open does.
    if (!frame.empty()) send(frame);
}

std::string Session::dispatch(const wire::Request& request, const wire::FrameSender& send)
{
    // Tested before anything else, so not even a greeting or a sign-out can come between the parts
    // of one apply.
    if (providers_.applying()) {
        if (const auto* part = std::get_if<wire::ApplyPartRequest>(&request))
            return providers_.applyPart(*part);
        throw wire::ProtocolError("Se esperaba el resto de los cambios en curso");
    }
    if (const auto* hello = std::get_if<wire::HelloRequest>(&request)) return onHello(*hello);
    if (state_ == State::NeedHello)
        return refuse("Se requiere el saludo inicial con la clase del servidor");
    if (const auto* signIn = std::get_if<wire::SignInRequest>(&request)) return onSignIn(*signIn);
    if (state_ != State::Ready) return refuse("No ha iniciado sesión");
    // The session's check and the rows read for it share one snapshot and one round of locks.
    std::optional<ReadTransaction> reads;
    // Opened before the check below and held until dispatch() returns, so it spans both
    // sessionStands() and providers_.open().
    if (std::holds_alternative<wire::OpenRequest>(request)) reads.emplace(db_);
    if (!sessionStands()) {
        close_ = true;
        return refuse("La sesión de " + session_.userCode + " terminó; inicie sesión de nuevo");
    }
    if (std::holds_alternative<wire::SignOutRequest>(request)) return onSignOut();
    if (const auto* open = std::get_if<wire::OpenRequest>(&request)) {
        providers_.open(*open, send);
        return {};
    }
    if (const auto* apply = std::get_if<wire::ApplyRequest>(&request)) return providers_.apply(*apply);
    if (const auto* part = std::get_if<wire::ApplyPartRequest>(&request))
        return providers_.applyPart(*part);
    // InvokeRequest is the kind left at this point; for another, std::get would throw and answer()
    // would send a refusal.
    return wire::encodeInvokeAnswer(automation_.invoke(std::get<wire::InvokeRequest>(request)));
}

std::string Session::onHello(const wire::HelloRequest& r)
{
    if (r.version != wire::kProtocolVersion)
        return refuse("Versión de protocolo no soportada: " + std::to_string(r.version) +
                      " (el servidor usa la " + std::to_string(wire::kProtocolVersion) + ")");
    if (strcasecmp(r.guid.c_str(), std::string(wire::kServerGuid).c_str()) != 0 ||
        strcasecmp(r.programId.c_str(), std::string(wire::kProgramId).c_str()) != 0)
        return refuse("Este servidor no sirve la clase " + r.programId + " " + r.guid + "; sirve " +
                      std::string(wire::kProgramId) + " " + std::string(wire::kServerGuid));
    // A repeated greeting is answered too, but it does not move a session that is already past
    // this state.
    if (state_ == State::NeedHello) state_ = State::NeedSignIn;
    return wire::encodeHelloAnswer({wire::kProtocolVersion, std::string(wire::kProgramId)});
}

std::string Session::onSignIn(const wire::SignInRequest& r)
{
    if (state_ == State::Ready) return refuse("La sesión ya está iniciada");
    auto signedIn = accounts_.signIn(r.user, r.password, guard_, address_);
    if (!signedIn) {
        // Refusals that bring the count to 1 and 2 leave the connection open; the one that brings
        // it to 3 sets close_. An exception from signIn() skips the count, and a successful
        // sign-in does not reset it.
        if (++failedSignIns_ >= kMaxFailedSignIns) close_ = true;
        logLine(name_ + ": sign-in refused");
        return wire::encodeError("Usuario o clave no válidos");
    }
    session_ = std::move(*signedIn);
    scope_.enter(db_, session_.userCode);
    // Set last, so if entering the scope throws, requests that need a signed-in user are still
    // refused.
    state_ = State::Ready;
    logLine(name_ + ": signed in as " + session_.userCode);
    return wire::encodeSession(session_);
}

}  // namespace appserver

namespace appserver {

bool Session::sessionStands()
{
    return accounts_.valid(session_);
}

// Goes back to NeedSignIn rather than NeedHello, so the client can sign in again on the same
// connection without a new greeting.
void Session::endSession()
{
    scope_.leave(db_);
    session_ = {};
    state_ = State::NeedSignIn;
}

std::string Session::onSignOut()
{
    accounts_.signOut(session_);
    logLine(name_ + ": signed out " + session_.userCode);
    // Clears session_, so the sign-out and the log line that use it have to come first.
    endSession();
    return wire::encodeSignedOut();
}

}  // namespace appserver
