#pragma once
// Users, their passwords (Argon2id through libsodium) and session tokens.

#include "appserver/database.h"
#include "wire/messages.h"

#include <optional>
#include <string>

namespace appserver {

class Accounts {
 public:
  explicit Accounts(Database& db);

  // The password may also be a token this user received less than a day ago; it is then
  // answered again, so a client that keeps the token in place of the password can sign in
  // anew after losing its connection. nullopt when neither matches.
  std::optional<wire::Session> signIn(const std::string& user, const std::string& password);

  void addUser(const std::string& code, const std::string& password, const std::string& type);

 private:
  std::optional<wire::Session> byToken(const std::string& user, const std::string& token);
  std::string newToken(const std::string& user);

  Database& db_;
};

// Equal texts, compared in constant time.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace appserver
