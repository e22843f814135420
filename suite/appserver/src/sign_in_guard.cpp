#include "appserver/sign_in_guard.h"

#include "appserver/database.h"

#include <algorithm>
#include <sodium.h>

namespace appserver {
namespace {

using Clock = std::chrono::steady_clock;

// A mistyped password or two costs nothing; the delays begin after.
constexpr int kFreeFailures = 2;
// Failures are forgotten this long after the last one.
constexpr auto kFailureMemory = std::chrono::minutes(15);
// Peers that invent user names must not grow the table without end.
constexpr std::size_t kMaxTracked = 65536;

std::string userKey(const std::string& user)
{
    return "u:" + user;
}
std::string addressKey(const std::string& address)
{
    return "a:" + address;
}

}  // namespace

SignInGuard::SignInGuard(const Limits& limits) : limits_(limits)
{
    if (sodium_init() < 0) throw DbError("No se pudo iniciar libsodium");
    // The dummy must cost what a stored hash costs (accounts.cpp makes them with these limits).
    if (crypto_pwhash_str_needs_rehash(dummyHash(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError("La clave de referencia no tiene el costo de las claves guardadas");
}

const char* SignInGuard::dummyHash()
{
    return "$argon2id$v=19$m=65536,t=2,p=1$kUm4Mj5yjnePYmm2j1t0vQ$zECkQO9OLKwyK/b5YIcJgJn07ENFRPA2FsYmo5h0b/A";
}

int SignInGuard::failuresOf(const std::string& key, Clock::time_point now)
{
    const auto found = failures_.find(key);
    if (found == failures_.end()) return 0;
    if (now - found->second.last > kFailureMemory) {
        failures_.erase(found);
        return 0;
    }
    return found->second.count;
}

Milliseconds SignInGuard::delayFor(const std::string& user, const std::string& address)
{
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const int failures = std::max(failuresOf(userKey(user), now), failuresOf(addressKey(address), now));
    if (failures <= kFreeFailures) return Milliseconds(0);
    // Doubling from the first delay; the shift stays small so nothing overflows.
    const int doublings = std::min(failures - kFreeFailures - 1, 20);
    const auto grown = limits_.signInDelay * (std::int64_t{1} << doublings);
    return std::min(grown, limits_.maxSignInDelay);
}

bool SignInGuard::verify(const std::string& hash, const std::string& password)
{
    {
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, limits_.passwordCheckWait,
                             [this] { return running_ < limits_.passwordChecks; }))
            throw DbError("El servidor está ocupado; intente iniciar sesión de nuevo en unos segundos");
        ++running_;
        ++verifications_;
    }
    const bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_one();
    return ok;
}

void SignInGuard::forgetOld(Clock::time_point now)
{
    std::erase_if(failures_,
                  [now](const auto& entry) { return now - entry.second.last > kFailureMemory; });
    // Still full of recent failures: the oldest ones go (their peers start over, delayed by
    // the address's count all the same).
    while (failures_.size() >= kMaxTracked) {
        auto oldest = std::min_element(
            failures_.begin(), failures_.end(),
            [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        failures_.erase(oldest);
    }
}

void SignInGuard::failed(const std::string& user, const std::string& address)
{
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    if (failures_.size() + 2 > kMaxTracked) forgetOld(now);
    for (const std::string& key : {userKey(user), addressKey(address)}) {
        Failures& f = failures_[key];
        if (now - f.last > kFailureMemory) f.count = 0;
        ++f.count;
        f.last = now;
    }
}

void SignInGuard::succeeded(const std::string& user)
{
    std::lock_guard lock(mutex_);
    failures_.erase(userKey(user));
}

std::uint64_t SignInGuard::verifications() const
{
    std::lock_guard lock(mutex_);
    return verifications_;
}

}  // namespace appserver
