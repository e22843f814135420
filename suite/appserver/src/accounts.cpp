/*
 * Creates and changes users, checks who may sign in and keeps the table of session tokens. A
 * sign-in first tries the given password as a token from an earlier session, then falls back to
 * the slow password check, which the shared guard delays and counts. Either way it ends by storing
 * a fresh token, of which the database gets only the hash. That same hash is what later requests
 * are looked up by, so a session stands just as long as its row exists and is young enough.
 */
#include "appserver/accounts.h"

#include <ctime>
#include <sodium.h>
#include <thread>

namespace appserver {
namespace {

// 86400 seconds, the unit std::time counts in on the usual platforms. The age runs from the
// token's creation; using a token does not extend it.
constexpr std::int64_t kTokenLifetimeSeconds = 24 * 3600;

// A NULL column reads as an empty string. The text is fetched before its byte count, since
// fetching may convert the value and change its length.
std::string columnText(sqlite3_stmt* s, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, c))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may pass temporaries such as a
// freshly computed hash.
void bind(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string toHex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters here; dropping the
    // last leaves 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Tokens are random, so a fast hash keeps a stolen database from yielding usable ones.
std::string tokenHash(const std::string& token)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return toHex(digest, sizeof digest);
}

std::int64_t now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

// The sizes must match first, because sodium_memcmp reads the same number of bytes from both. Its
// time does not depend on where the contents differ.
bool sameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

Accounts::Accounts(Database& db) : db_(db)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and further Accounts objects may be built.
    if (sodium_init() < 0) throw DbError("No se pudo iniciar libsodium");
}

namespace {

// The result carries its own random salt and cost, so the same password hashes differently each
// time: check it by verification, not by comparing strings.
std::string passwordHash(const std::string& password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError("Sin memoria para calcular la clave");
    return hash;
}

}  // namespace

void Accounts::addUser(const std::string& code, const std::string& password, const std::string& type)
{
    sqlite3_stmt* s = db_.statement(
        "INSERT INTO main.SV_USUAR (COD_USUA, HAS_CLAV, TIP_USUA) VALUES (?1, ?2, ?3)");
    StatementUse use(s);
    bind(s, 1, code);
    bind(s, 2, passwordHash(password));
    bind(s, 3, type);
    if (sqlite3_step(s) != SQLITE_DONE) db_.fail("No se pudo crear el usuario " + code, SQLITE_ERROR);
}

void Accounts::run(const std::string& sql, const std::string& a, const std::string& b, const char* what)
{
    sqlite3_stmt* s = db_.statement(sql);
    StatementUse use(s);
    bind(s, 1, a);
    // The deletes have no second placeholder, so the second value is bound only when the text
    // names one.
    if (sql.find("?2") != std::string::npos) bind(s, 2, b);
    if (sqlite3_step(s) != SQLITE_DONE) db_.fail(what, SQLITE_ERROR);
}

// The schema's triggers end the user's sessions with either change.
void Accounts::removeUser(const std::string& code)
{
    run("DELETE FROM main.SV_USUAR WHERE COD_USUA = ?1", code, {}, "No se pudo borrar el usuario");
}

void Accounts::setPassword(const std::string& code, const std::string& password)
{
    run("UPDATE main.SV_USUAR SET HAS_CLAV = ?2 WHERE COD_USUA = ?1", code, passwordHash(password),
        "No se pudo cambiar la clave");
}

bool Accounts::valid(const wire::Session& session)
{
    // Asked before every request: the text is built once, not on each call.
    static const std::string kStands =
        "SELECT 1 FROM main.SV_SESIO WHERE HAS_TOKE = ?1 AND COD_USUA = ?2 AND FEC_CREA > ?3";
    sqlite3_stmt* s = db_.statement(kStands);
    StatementUse use(s);
    // The hash is kept with its token and computed again only when a different token comes.
    if (checkedToken_ != session.token) {
        checkedToken_ = session.token;
        checkedHash_ = tokenHash(session.token);
    }
    bind(s, 1, checkedHash_);
    bind(s, 2, session.userCode);
    // With the clock at 200000 the limit is 113600: a row created at 113600 has expired, one from
    // 113601 still stands.
    sqlite3_bind_int64(s, 3, now() - kTokenLifetimeSeconds);
    return sqlite3_step(s) == SQLITE_ROW;
}

void Accounts::signOut(const wire::Session& session)
{
    run("DELETE FROM main.SV_SESIO WHERE HAS_TOKE = ?1", tokenHash(session.token), {},
        "No se pudo cerrar la sesión");
}

std::optional<wire::Session> Accounts::signIn(const std::string& user, const std::string& password,
                                              SignInGuard& guard, const std::string& address)
{
    // A token is random and long: it needs no slow check, and guessing one is hopeless.
    if (auto session = byToken(user, password)) return session;
    // This blocks the calling thread; a valid token has returned above without waiting.
    std::this_thread::sleep_for(guard.delayFor(user, address));
    std::string hash = SignInGuard::dummyHash(), code, type;
    bool known = false;
    {
        sqlite3_stmt* s = db_.statement(
            "SELECT HAS_CLAV, COD_USUA, TIP_USUA FROM main.SV_USUAR WHERE COD_USUA = ?1");
        StatementUse use(s);
        bind(s, 1, user);
        if (sqlite3_step(s) == SQLITE_ROW) {
            known = true;
            hash = columnText(s, 0);
            // The session takes the user code as stored, not as typed.
            code = columnText(s, 1);
            type = columnText(s, 2);
        }
    }
    // Runs for unknown users too, against the dummy hash, so it must stay ahead of the test of
    // known.
    const bool verified = guard.verify(hash, password);
    if (!known || !verified) {
        guard.failed(user, address);
        return std::nullopt;
    }
    guard.succeeded(user);
    return wire::Session{code, type, newToken(code)};
}

std::optional<wire::Session> Accounts::byToken(const std::string& user, const std::string& token)
{
    // Tokens are 32 bytes in hex, so other lengths skip the query. A real password of 64
    // characters just finds no row and goes on to the password check.
    if (token.size() != 64) return std::nullopt;
    wire::Session old;
    {
        sqlite3_stmt* s = db_.statement(
            "SELECT u.COD_USUA, u.TIP_USUA FROM main.SV_SESIO t JOIN main.SV_USUAR u ON u.COD_USUA = t.COD_USUA "
            "WHERE t.HAS_TOKE = ?1 AND t.COD_USUA = ?2 AND t.FEC_CREA > ?3");
        StatementUse use(s);
        bind(s, 1, tokenHash(token));
        bind(s, 2, user);
        sqlite3_bind_int64(s, 3, now() - kTokenLifetimeSeconds);
        if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
        old = wire::Session{columnText(s, 0), columnText(s, 1), token};
    }
    // A token serves one sign-in: whoever saw it cannot use it after its owner did.
    signOut(old);
    return wire::Session{old.userCode, old.userType, newToken(old.userCode)};
}

std::string Accounts::newToken(const std::string& user)
{
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const std::string token = toHex(random, sizeof random);
    // Expired rows of all users are purged in the same transaction that adds the new one.
    Transaction tx(db_);
    {
        sqlite3_stmt* purge = db_.statement("DELETE FROM main.SV_SESIO WHERE FEC_CREA <= ?1");
        StatementUse use(purge);
        sqlite3_bind_int64(purge, 1, now() - kTokenLifetimeSeconds);
        if (sqlite3_step(purge) != SQLITE_DONE)
            db_.fail("No se pudo depurar las sesiones", SQLITE_ERROR);
    }
    {
        sqlite3_stmt* s = db_.statement(
            "INSERT INTO main.SV_SESIO (HAS_TOKE, COD_USUA, FEC_CREA) VALUES (?1, ?2, ?3)");
        StatementUse use(s);
        bind(s, 1, tokenHash(token));
        bind(s, 2, user);
        sqlite3_bind_int64(s, 3, now());
        if (sqlite3_step(s) != SQLITE_DONE) db_.fail("No se pudo registrar la sesión", SQLITE_ERROR);
    }
    tx.commit();
    return token;
}

}  // namespace appserver
