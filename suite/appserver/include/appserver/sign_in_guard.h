#pragma once
// What keeps password guessing expensive for the guesser and cheap for the server, across
// every connection of the process: a few password checks at a time, and failed attempts
// counted per user and per peer address with a delay that grows with them.

#include "appserver/limits.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace appserver {

class SignInGuard {
public:
    explicit SignInGuard(const Limits& limits);

    // How long a sign-in of this user from this address waits before its check.
    Milliseconds delayFor(const std::string& user, const std::string& address);
    // Verifies the password against an Argon2id hash string once one of the check slots is
    // free; throws DbError when none frees within the wait.
    bool verify(const std::string& hash, const std::string& password);
    void failed(const std::string& user, const std::string& address);
    // A success forgives the user's failures; the address's stay until they expire.
    void succeeded(const std::string& user);

    // Checked users that do not exist go through the same verification against this hash,
    // made with the same cost as every stored one, so that their refusal takes as long.
    static const char* dummyHash();
    // Verifications run so far.
    std::uint64_t verifications() const;

private:
    struct Failures {
        int count = 0;
        std::chrono::steady_clock::time_point last;
    };
    int failuresOf(const std::string& key, std::chrono::steady_clock::time_point now);
    void forgetOld(std::chrono::steady_clock::time_point now);

    Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    unsigned running_ = 0;
    std::uint64_t verifications_ = 0;
    std::unordered_map<std::string, Failures> failures_;
};

}  // namespace appserver
