#pragma once
// One connection's conversation: handshake, sign-in, then providers and methods.

#include "appserver/accounts.h"
#include "appserver/automation.h"
#include "appserver/company_scope.h"
#include "appserver/database.h"
#include "appserver/providers.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <string>
#include <string_view>

namespace appserver {

class Session {
public:
    // name identifies the connection in the log; address is the peer's, without its port,
    // for counting failed sign-ins; answers are cut into frames of at most frameSize bytes.
    Session(Database& db, std::string name, SignInGuard& guard, std::string address,
            std::uint32_t frameSize = wire::kDefaultFrameSize);

    // Sends the answer frames to one request body (none to a frame of a delta that goes on).
    // Malformed requests are answered with an error and closeRequested() turns true.
    void answer(std::string_view body, const wire::FrameSender& send);
    bool closeRequested() const { return close_; }
    // The frames of a delta are still coming.
    bool applying() const { return providers_.applying(); }
    bool signedIn() const { return state_ == State::Ready; }

private:
    enum class State { NeedHello, NeedSignIn, Ready };

    std::string dispatch(const wire::Request& request, const wire::FrameSender& send);
    std::string onHello(const wire::HelloRequest& r);
    std::string onSignIn(const wire::SignInRequest& r);
    std::string onSignOut();
    // The session's row is read again before each request: a session signed out elsewhere,
    // revoked, or whose user is gone serves nothing more.
    bool sessionStands();
    void endSession();
    std::string refuse(const std::string& message);

    Database& db_;
    std::string name_;
    SignInGuard& guard_;
    std::string address_;
    State state_ = State::NeedHello;
    int failedSignIns_ = 0;
    bool close_ = false;
    wire::Session session_;
    CompanyScope scope_;
    Accounts accounts_;
    Providers providers_;
    Automation automation_;
};

}  // namespace appserver
