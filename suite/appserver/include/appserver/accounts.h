#pragma once
// Users, their passwords (Argon2id through libsodium) and session tokens.

#include "appserver/database.h"
#include "appserver/sign_in_guard.h"
#include "wire/messages.h"

#include <optional>
#include <string>

namespace appserver {

class Accounts {
public:
    explicit Accounts(Database& db);

    // The password may also be a token this user received less than a day ago, so a client
    // that keeps the token in place of the password can sign in anew after losing its
    // connection; that token ends and a new one is answered. nullopt when neither matches.
    // A password is checked through the guard, after the delay that the failures of this
    // user and of this peer address call for; an unknown user's the same way, against the
    // guard's dummy hash.
    std::optional<wire::Session> signIn(const std::string& user, const std::string& password,
                                        SignInGuard& guard, const std::string& address);
    // Whether the session's token still stands (the schema ends the sessions of a user who
    // goes or gets a new password, however that happens).
    bool valid(const wire::Session& session);
    void signOut(const wire::Session& session);

    void addUser(const std::string& code, const std::string& password, const std::string& type);
    // Both end every session of the user, on every connection at its next request.
    void removeUser(const std::string& code);
    void setPassword(const std::string& code, const std::string& password);

private:
    std::optional<wire::Session> byToken(const std::string& user, const std::string& token);
    std::string newToken(const std::string& user);
    void run(const std::string& sql, const std::string& a, const std::string& b, const char* what);

    Database& db_;
    // The hash of the token valid() checks on every request, computed once per token.
    std::string checkedToken_;
    std::string checkedHash_;
};

// Equal texts, compared in constant time.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace appserver
