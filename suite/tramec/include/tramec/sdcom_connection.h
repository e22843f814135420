// SDCOMConnection: the connection component through which every dataset of a form reaches
// the application server. It takes its address from the sign-in values, asks the server
// for its class, signs in, and offers the server's providers and its late-bound methods.
#pragma once

#include "db/app_server.h"
#include "rtl/component.h"
#include "rtl/variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wire {
class Client;
}

// One argument of a late-bound call. With Ref set it goes by reference and the value the
// server leaves in it is written back there.
struct TDispArg {
    Variant Value;
    Variant* Ref = nullptr;

    static TDispArg ByValue(Variant v) { return {std::move(v), nullptr}; }
    static TDispArg ByRef(Variant& v) { return {Variant(), &v}; }
};

struct TSignInResult {
    UnicodeString UserCode;
    UnicodeString UserType;
    UnicodeString Token;  // stands in for the password with the server from then on
};

class SDCOMConnection : public TComponent, public IAppServer {
public:
    explicit SDCOMConnection(TComponent* owner);
    ~SDCOMConnection() override;

    UnicodeString ServerGUID;
    UnicodeString ServerName;

    // Connects to the server of the sign-in values (server and protocol, as the host gave
    // them; over TLS to the certificate of PRUVIA_SERVER_FINGERPRINT when that is set, which
    // an address off the loopback needs), checks that it serves ServerGUID / ServerName and
    // signs in. A use after the
    // connection was lost connects and signs in again, with the session token.
    TSignInResult Open(const UnicodeString& server, const UnicodeString& protocol,
                       const UnicodeString& user, const UnicodeString& password);
    // Signs out, so the session's token no longer opens anything, and disconnects. Also
    // when the component goes.
    void Close();
    // After every sign-in, the first and each one after a lost connection: the server hands
    // out a new token each time.
    std::function<void(const TSignInResult&)> OnSignIn;
    // False once the server has closed the connection, as it does with one idle past its
    // deadline; the next request then signs in again with the session's token.
    bool Connected() const;

    TDataPacket GetRecords(const UnicodeString& providerName, const UnicodeString& commandText,
                           const TParams& params) override;
    using IAppServer::ApplyUpdates;
    // The delta goes out row by row, in frames, as it is read.
    TApplyResult ApplyUpdates(const UnicodeString& providerName, const TDeltaSource& delta,
                              int maxErrors) override;
    // The server's dispatch interface: a method called by name with positional arguments.
    Variant Invoke(const UnicodeString& method, std::vector<TDispArg>& args);

    // Requests that reached the server through this connection.
    uint64_t RequestCount() const;

private:
    wire::Client& ready();
    template <class F>
    auto request(F&& call);

    std::unique_ptr<wire::Client> client_;
    std::string address_;
    std::string fingerprint_;
    UnicodeString user_;
    UnicodeString secret_;  // the password until the first sign-in, the token afterwards
    bool opened_ = false;
    TSignInResult session_;
};
