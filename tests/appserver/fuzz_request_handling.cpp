// Feeds arbitrary bytes, as a stream of frames, into one connection's session over a fresh
// copy of a small database: signed in already when the input's first byte is odd, from the
// handshake on when it is even. Anything but answers and refusals (a crash, a leak, an
// overflow, undefined behaviour) is a bug; so is an answer that is no well-formed frame.

#include "appserver/accounts.h"
#include "appserver/database.h"
#include "appserver/schema.h"
#include "appserver/session.h"
#include "appserver/sign_in_guard.h"
#include "wire/errors.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUser = "TESTER";
constexpr const char* kPassword = "clave de prueba";

struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path source;
    std::filesystem::path copy;
    std::string token;
    appserver::Limits limits;
    std::unique_ptr<appserver::SignInGuard> guard;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

std::string fixtureSql()
{
    std::ifstream in(APPSERVER_FIXTURE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The database every input starts from, and a session token that signs in without a
// password check.
void makeSource(Fixture& f)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zvexlora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    f.dir = pattern;
    f.source = f.dir / "source.db";
    f.copy = f.dir / "copy.db";
    // Sign-ins never wait in the fuzzer: the delays are the server's, not the code under test.
    f.limits.signInDelay = std::chrono::milliseconds(0);
    f.limits.maxSignInDelay = std::chrono::milliseconds(0);
    f.guard = std::make_unique<appserver::SignInGuard>(f.limits);
    appserver::Database db(f.source.string(), true);
    appserver::createSchema(db);
    db.exec(fixtureSql());
    appserver::Accounts accounts(db);
    accounts.addUser(kUser, kPassword, "B");
    f.token = accounts.signIn(kUser, kPassword, *f.guard, "127.0.0.1")->token;
}

void freshCopy(const Fixture& f)
{
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(f.copy.string() + suffix);
    std::filesystem::copy_file(f.source, f.copy);
}

// Every answer frame must read as one: a length that matches and a known type.
void checkAnswer(std::string_view frame)
{
    wire::FrameReader reader(wire::kMaxFrameSize);
    reader.feed(frame.data(), frame.size());
    const auto body = reader.next();
    if (!body || reader.midFrame()) std::abort();
    wire::messageType(*body);
}

wire::Value i16(int v)
{
    return wire::Value(static_cast<std::int16_t>(v));
}

// Well-formed requests of every kind, for the mutations to start from: the first byte says
// whether the stream is signed in already.
std::vector<std::string> seeds()
{
    using wire::Value;
    constexpr std::uint8_t K = 7, W = 3;
    const std::string hello = wire::encodeRequest(wire::HelloRequest{
        wire::kProtocolVersion, std::string(wire::kServerGuid), std::string(wire::kProgramId)});
    const wire::DeltaRow movement{wire::ChangeKind::Insert,
                                  {{"COD_EMPR", K, Value(), i16(1)},
                                   {"FEC_PROC", K, Value(), Value(45400.0)},
                                   {"ACT_HORA", W, Value(), Value::date(45400.5)},
                                   {"COD_EMPL", K, Value(), Value(1001.0)},
                                   {"VAL_TRAN", K, Value(), Value(10.0)},
                                   {"OBS_ERVA", W, Value(), Value("nuevo")}}};
    const wire::DeltaRow changed{wire::ChangeKind::Modify,
                                 {{"COD_EMPR", K, i16(1), Value()},
                                  {"FEC_PROC", K, Value("2024-01-31 00:00:00"), Value::date(45323)},
                                  {"COD_EMPL", K, Value(1001.0), Value()},
                                  {"VAL_TRAN", K, Value(2500000.0), Value()},
                                  {"OBS_ERVA", W, Value::null(), Value("revisado")}}};
    const std::vector<wire::Request> requests = {
        wire::OpenRequest{"DtsPTemporal",
                          "select * from nm_movde where fec_proc > :f",
                          {{"f", wire::FieldType::DateTime, Value::date(45000)}}},
        wire::OpenRequest{"DtsPBiEmple",
                          "",
                          {{"codempr", wire::FieldType::Int16, i16(1)},
                           {"codempl", wire::FieldType::Float, Value(1001.0)}}},
        wire::OpenRequest{"DtsPVexlora", "SELECT * FROM NM_MOVDE\r\n", {}},
        wire::ApplyRequest{"DtsPVexlora", -1, {movement, changed}},
        wire::InvokeRequest{"BuscarPathProgramaArreglo",
                            {{Value::array({Value("\"ZBiEmple\"")}), true},
                             {Value(std::string(kUser) + " x 1B"), false},
                             {Value("B"), true},
                             {Value(kUser), true}}},
    };
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(std::string(1, '\1') + wire::encodeRequest(r));
    out.push_back(std::string(1, '\0') + hello +
                  wire::encodeRequest(wire::SignInRequest{kUser, "otra clave"}));
    out.push_back(std::string(1, '\0') + hello +
                  wire::encodeRequest(wire::SignInRequest{"NADIE", kPassword}));
    return out;
}

// The first folder libFuzzer is given gets the seeds when it is empty.
void writeSeeds(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const std::filesystem::path dir = argv[i];
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_empty(dir, ec)) return;
        int n = 0;
        for (const std::string& seed : seeds())
            std::ofstream(dir / ("seed-" + std::to_string(n++)), std::ios::binary) << seed;
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    writeSeeds(*argc, *argv);
    makeSource(fixture());
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(fixture().dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    Fixture& f = fixture();
    freshCopy(f);
    appserver::Database db(f.copy.string(), false);
    db.setQueryTimeLimit(std::chrono::milliseconds(200));
    db.limitValues(64 * 1024);
    appserver::Session session(db, "fuzz", *f.guard, "127.0.0.1", 64 * 1024);
    const wire::FrameSender send = checkAnswer;

    std::string stream;
    if (data[0] & 1) {
        stream = wire::encodeRequest(wire::HelloRequest{wire::kProtocolVersion,
                                                        std::string(wire::kServerGuid),
                                                        std::string(wire::kProgramId)}) +
                 wire::encodeRequest(wire::SignInRequest{kUser, f.token});
    }
    stream.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    wire::FrameReader reader(wire::kMaxRequestSize);
    reader.feed(stream.data(), stream.size());
    try {
        while (auto body = reader.next()) {
            session.answer(*body, send);
            if (session.closeRequested()) break;
        }
    } catch (const wire::ProtocolError&) {
        // A bad length prefix: the connection would end here.
    }
    return 0;
}
