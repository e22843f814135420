/*
 * Carries the suite's dataset and method calls to the application server over one wire client.
 * Records, updates and invocations pass through request(), which gets a signed-in client from
 * ready() and turns wire errors into the suite's exceptions. Open stores the address and
 * credentials and signs in; after a lost connection the next request signs in again with the
 * stored data. Values are converted on the way in and out.
 */
#include "tramec/sdcom_connection.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "wire/client.h"
#include "wire_convert.h"

#include <cstdlib>

namespace {

// The fingerprint of the server's certificate, the setting beside its address: with it the
// connection runs over TLS to that server alone; an address off the loopback needs it.
constexpr const char* kFingerprintVariable = "PRUVIA_SERVER_FINGERPRINT";

// "unix" names a socket path; any other protocol a HOST:PORT.
std::string addressOf(const UnicodeString& server, const UnicodeString& protocol)
{
    // Server /tmp/app with protocol unix becomes unix:/tmp/app; one that already starts with unix:
    // is left as it is.
    const UnicodeString s = Trim(server);
    if (UpperCase(Trim(protocol)) == u"UNIX" && !s.starts_with(u"unix:"))
        return "unix:" + UnicodeToUtf8(s);
    return UnicodeToUtf8(s);
}

UnicodeString lostMessage(const std::exception& e)
{
    return u"Se perdió la conexión con el servidor de aplicaciones (" + Utf8ToUnicode(e.what()) +
           u"). Intente de nuevo.";
}

}  // namespace

SDCOMConnection::SDCOMConnection(TComponent* owner)
    : TComponent(owner), client_(std::make_unique<wire::Client>())
{}

SDCOMConnection::~SDCOMConnection()
{
    Close();
}

template <class F>
auto SDCOMConnection::request(F&& call)
{
    try {
        // ready() runs inside the try, so connecting and signing in report their failures the same
        // way as the call itself. A call that fails is not repeated here.
        return call(ready());
    } catch (const wire::ServerError& e) {
        // The server answered with an error, so the connection still works and stays open; in the
        // cases below it is closed and the next request connects anew.
        throw EServerError(Utf8ToUnicode(e.what()));
    } catch (const wire::ConnectionError& e) {
        client_->close();
        throw EConnectionError(lostMessage(e));
    } catch (const wire::Error& e) {
        client_->close();
        throw EConnectionError(lostMessage(e));
    }
}

TSignInResult SDCOMConnection::Open(const UnicodeString& server, const UnicodeString& protocol,
                                    const UnicodeString& user, const UnicodeString& password)
{
    Close();
    address_ = addressOf(server, protocol);
    const char* pinned = std::getenv(kFingerprintVariable);
    fingerprint_ = pinned ? pinned : "";
    user_ = user;
    secret_ = password;
    // ready() refuses to connect until this is set, so it comes before the empty request, whose
    // only purpose is to sign in and fill session_.
    opened_ = true;
    request([](wire::Client&) { return 0; });
    return session_;
}

void SDCOMConnection::Close()
{
    if (client_->connected()) {
        try {
            client_->signOut();
        } catch (const wire::Error&) {
            // A server that is gone has ended the session already, or will at its expiry.
        }
    }
    client_->close();
}

bool SDCOMConnection::Connected() const
{
    // A client can still count as connected after the server has hung up; peerClosed catches that
    // before a request is sent on it.
    return client_->connected() && !client_->peerClosed();
}

wire::Client& SDCOMConnection::ready()
{
    if (Connected()) return *client_;
    if (!opened_)
        throw EConnectionError(u"La conexión con el servidor de aplicaciones no está abierta");
    client_->connect(address_, fingerprint_);
    client_->hello(UnicodeToUtf8(ServerGUID), UnicodeToUtf8(ServerName));
    wire::Session session = client_->signIn(UnicodeToUtf8(user_), UnicodeToUtf8(secret_));
    // The token replaces the password, so later reconnections sign in with it and secret_ no
    // longer holds the password.
    secret_ = Utf8ToUnicode(session.token);
    session_ = {Utf8ToUnicode(session.userCode), Utf8ToUnicode(session.userType), secret_};
    if (OnSignIn) OnSignIn(session_);
    return *client_;
}

TDataPacket SDCOMConnection::GetRecords(const UnicodeString& providerName,
                                        const UnicodeString& commandText, const TParams& params)
{
    tramec::PacketBuilder builder;
    request([&](wire::Client& c) {
        c.open(UnicodeToUtf8(providerName), UnicodeToUtf8(commandText), tramec::ToWire(params),
               builder);
        return 0;
    });
    return builder.Take();
}

TApplyResult SDCOMConnection::ApplyUpdates(const UnicodeString& providerName, const TDeltaSource& delta,
                                           int maxErrors)
{
    TDeltaRow row;  // one row at a time, its storage reused
    auto writeRow = [&](size_t i, wire::Writer& out) {
        delta.Row(i, row);
        tramec::WriteDeltaRow(out, row);
    };
    auto result = request([&](wire::Client& c) {
        return c.apply(UnicodeToUtf8(providerName), delta.RowCount(), writeRow, maxErrors);
    });
    return tramec::FromWire(result);
}

Variant SDCOMConnection::Invoke(const UnicodeString& method, std::vector<TDispArg>& args)
{
    std::vector<wire::Arg> wireArgs;
    wireArgs.reserve(args.size());
    for (const TDispArg& a : args)
        wireArgs.push_back({tramec::ToWire(a.Ref ? *a.Ref : a.Value), a.Ref != nullptr});
    wire::Value result = request(
        [&](wire::Client& c) { return c.invoke(UnicodeToUtf8(method), wireArgs); });
    // Only arguments passed by reference receive what came back, and only after the request
    // succeeded; if it throws, the caller's variables keep their values.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].Ref) *args[i].Ref = tramec::FromWire(wireArgs[i].value);
    return tramec::FromWire(result);
}

uint64_t SDCOMConnection::RequestCount() const
{
    return client_->requestCount();
}
