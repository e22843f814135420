// zvexlora-server --db FILE [--listen ADDRESS] [--init] [--demo] [--tls] [--fingerprint] [settings]

#include "appserver/database.h"
#include "appserver/demo_data.h"
#include "appserver/log.h"
#include "appserver/schema.h"
#include "appserver/server.h"
#include "wire/errors.h"
#include "wire/socket.h"
#include "wire/tls.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The server part goes to Server as it stands; the four flags steer the preparation that main does
// before that.
struct Options {
    appserver::ServerOptions server;
    bool init = false;
    bool demo = false;
    bool tls = false;
    bool fingerprint = false;
};

// A printf format: its three %s take the default address, the password variable and the default
// password, in the order usage passes them. A literal percent sign added here must be doubled.
constexpr const char* kUsage =
    "usage: zvexlora-server --db FILE [--listen ADDRESS] [--init] [--demo] [--tls] [--fingerprint] [settings]\n"
    "  --db FILE         the SQLite database\n"
    "  --listen ADDRESS  HOST:PORT or unix:PATH (default %s; port 0 picks a free one); an\n"
    "                    address off the loopback is served over TLS 1.3 only\n"
    "  --init            create the schema in a new database, and the server's key FILE.key\n"
    "                    and certificate FILE.crt when they are missing\n"
    "  --tls             TLS 1.3 on the loopback too\n"
    "  --fingerprint     print the certificate's fingerprint, the clients' setting, and end\n"
    "  --demo            fill it with the demonstration data (creating the schema if needed);\n"
    "                    the user DEMO gets the password in $%s, or \"%s\"\n"
    "  --cache-mib N     page cache of each connection (default 16)\n"
    "  --mmap-mib N      MiB of the database file mapped into memory (default 1024; 0: none)\n"
    "  --frame-size N    answers travel in frames of at most N bytes (default 1048576,\n"
    "                    from 256 to 67108864)\n";

void usage()
{
    std::fprintf(stderr, kUsage, appserver::kDefaultListenAddress, appserver::kDemoPasswordVariable,
                 appserver::kDefaultDemoPassword);
    // Passed as an argument, not as the format, so a percent sign in that text would print as it
    // is.
    std::fprintf(stderr, "%s", appserver::limitsUsage().c_str());
}

// A whole decimal number in [low, high].
bool number(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& out)
{
    // out is written before the range is tested, so a refused number may remain in it; the callers
    // give up on false and never use it.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// An option that lacks its value matches no branch and falls to the last one, so a trailing "--db"
// returns false and main prints the usage. A bad value for one of the limits throws instead, and
// main then prints just that message.
bool parse(int argc, char** argv, Options& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--db" && hasValue) {
            out.server.databasePath = argv[++i];
        } else if (arg == "--listen" && hasValue) {
            out.server.listenAddress = argv[++i];
        } else if (arg == "--init") {
            out.init = true;
        } else if (arg == "--demo") {
            out.demo = true;
        } else if (arg == "--tls") {
            out.tls = true;
        } else if (arg == "--fingerprint") {
            out.fingerprint = true;
        } else if (arg == "--cache-mib" && hasValue) {
            std::int64_t mib = 0;
            if (!number(argv[++i], 1, 1 << 20, mib)) return false;
            // MiB to bytes: 16 becomes 16777216. The largest accepted value, 1 << 20, becomes 2 to
            // the 40th, so the shift must stay in 64 bits.
            out.server.database.cacheBytes = mib << 20;
        } else if (arg == "--mmap-mib" && hasValue) {
            std::int64_t mib = 0;
            if (!number(argv[++i], 0, 1 << 20, mib)) return false;
            out.server.database.mmapBytes = mib << 20;
        } else if (arg == "--frame-size" && hasValue) {
            std::int64_t bytes = 0;
            if (!number(argv[++i], 256, wire::kMaxFrameSize, bytes)) return false;
            out.server.frameSize = static_cast<std::uint32_t>(bytes);
        } else if (hasValue && appserver::setLimit(out.server.limits, arg, argv[i + 1])) {
            // setLimit saw the value through argv[i + 1] without moving i, because the option was
            // not known to be a limit until it returned true. The value is skipped now.
            ++i;
        } else {
            return false;
        }
    }
    // The path is required even for --fingerprint, since the certificate's name is derived from
    // it.
    return !out.server.databasePath.empty();
}

// The directory of the running executable, found through Linux's /proc link and so independent of
// how the program was started; the working directory stands in when the link cannot be read.
std::string programDir()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path().string() : self.parent_path().string();
}

// Read once, then gone from the environment and from the memory that held it.
std::string takeDemoPassword()
{
    char* value = std::getenv(appserver::kDemoPasswordVariable);
    if (!value) return appserver::kDefaultDemoPassword;
    std::string password = value;
    // The copy must come first, since this wipes the text it was taken from, and the wipe must
    // precede unsetenv, after which value should no longer be used. Unlike a plain memset,
    // explicit_bzero is not optimised away.
    explicit_bzero(value, password.size());
    unsetenv(appserver::kDemoPasswordVariable);
    return password;
}

std::string keyPath(const Options& o)
{
    // The suffix follows the whole name, extension included: datos.db gives datos.db.key.
    return o.server.databasePath + ".key";
}
std::string certificatePath(const Options& o)
{
    return o.server.databasePath + ".crt";
}

void makeIdentity(const Options& o)
{
    // Either file alone is enough to stop, so a new pair is made just when both are absent and a
    // certificate whose fingerprint clients already hold is left in place.
    if (std::filesystem::exists(keyPath(o)) || std::filesystem::exists(certificatePath(o))) return;
    const std::string fingerprint = wire::makeServerIdentity(keyPath(o), certificatePath(o));
    appserver::logLine("TLS key " + keyPath(o) + " and certificate " + certificatePath(o) +
                       " written; fingerprint " + fingerprint);
}

// Off the loopback the wire is TLS or nothing: Server::run refuses such an address without it.
void prepareTls(Options& o)
{
    const bool local = wire::isLocal(wire::Address::parse(o.server.listenAddress));
    if (local && !o.tls) return;
    if (!std::filesystem::exists(keyPath(o)) || !std::filesystem::exists(certificatePath(o))) {
        // With --tls the missing files end the start with a message naming them. Without it the
        // address is off the loopback; tls stays unset and the decision is left to the server.
        if (o.tls)
            throw wire::Error("--tls requiere la clave " + keyPath(o) + " y el certificado " +
                              certificatePath(o) + " (créelos con --init)");
        return;
    }
    o.server.tls = std::make_shared<const wire::TlsServerContext>(keyPath(o), certificatePath(o));
    appserver::logLine("TLS 1.3; certificate fingerprint " + o.server.tls->fingerprint());
}

// Leaves the file with a current schema or throws. db is local, so this connection is gone before
// main starts the server.
void prepareDatabase(const Options& o)
{
    appserver::Database db(o.server.databasePath, o.init || o.demo);
    if (o.init) makeIdentity(o);
    if (o.init) appserver::createSchema(db);
    if (o.demo) {
        // With --init the schema was created a moment ago; the test keeps --init --demo from
        // creating it twice.
        if (!appserver::hasSchema(db)) appserver::createSchema(db);
        const std::string password = takeDemoPassword();
        const auto db_path = std::filesystem::absolute(o.server.databasePath);
        // /srv/datos.db gives /srv/datos-programas. The path is made absolute first so that a bare
        // file name also has a parent directory.
        const auto links = db_path.parent_path() / (db_path.stem().string() + "-programas");
        appserver::fillDemoData(db, programDir(), password, links.string());
        appserver::logLine("demonstration data written; user " + std::string(appserver::kDemoUser));
    }
    // Reached by a plain start too, where nothing above has created a schema; upgradeSchema must
    // not run without one.
    if (!appserver::hasSchema(db))
        throw appserver::DbError("La base de datos " + o.server.databasePath +
                                 " no tiene el esquema; use --init");
    appserver::upgradeSchema(db);
}

}  // namespace

// Exits with 2 for a bad command line, 1 for a failure while preparing or running, and otherwise
// with what the server returns. sqlite3_config has to come first, because SQLite refuses it once
// the library is initialised by opening a database.
int main(int argc, char** argv)
{
    // Counting every allocation takes one mutex for all the connections' threads.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Options options;
    try {
        if (!parse(argc, argv, options)) {
            usage();
            return 2;
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "zvexlora-server: %s\n", e.what());
        return 2;
    }
    try {
        // Answered before the database is opened, so it needs just the certificate and works while
        // the database is absent.
        if (options.fingerprint) {
            std::printf("%s\n", wire::certificateFingerprint(certificatePath(options)).c_str());
            return 0;
        }
        prepareDatabase(options);
        prepareTls(options);
        return appserver::Server(options.server).run();
    } catch (const std::exception& e) {
        appserver::logLine(std::string("fatal: ") + e.what());
        return 1;
    }
}
