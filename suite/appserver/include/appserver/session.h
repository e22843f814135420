#pragma once
// One connection's conversation: handshake, sign-in, then providers and methods.

#include "appserver/accounts.h"
#include "appserver/automation.h"
#include "appserver/database.h"
#include "appserver/providers.h"
#include "wire/messages.h"

#include <string>
#include <string_view>

namespace appserver {

class Session {
 public:
  // name identifies the connection in the log.
  Session(Database& db, std::string name);

  // The answer frame to one request body. Malformed requests are answered with an error
  // and closeRequested() turns true.
  std::string answer(std::string_view body);
  bool closeRequested() const { return close_; }

 private:
  enum class State { NeedHello, NeedSignIn, Ready };

  std::string dispatch(const wire::Request& request);
  std::string onHello(const wire::HelloRequest& r);
  std::string onSignIn(const wire::SignInRequest& r);
  std::string refuse(const std::string& message);

  Database& db_;
  std::string name_;
  State state_ = State::NeedHello;
  int failedSignIns_ = 0;
  bool close_ = false;
  wire::Session session_;
  Accounts accounts_;
  Providers providers_;
  Automation automation_;
};

}  // namespace appserver
