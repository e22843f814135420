// One name lookup through the application server, against its two unavoidable parts
// measured alone in the same run: the same prepared lookup on SQLite in this process, and a
// bare loopback request and answer of the same sizes. The ratio is what the server's own
// work (decoding, binding, encoding, its thread) costs on top.

#include "appserver/server_process.h"
#include "bench_support.h"

#include <iostream>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr double kGoal = 2.0;

// Answers every request of requestSize bytes with answerSize bytes, as fast as loopback allows.
class LoopbackPeer {
 public:
  LoopbackPeer(std::size_t requestSize, std::size_t answerSize)
      : listener_(wire::listenOn(wire::Address::parse("127.0.0.1:0"))) {
    address_ = wire::boundAddress(listener_.get(), wire::Address::parse("127.0.0.1:0"));
    thread_ = std::thread([this, requestSize, answerSize] {
      wire::Fd peer(::accept(listener_.get(), nullptr, nullptr));
      wire::setNoDelay(peer.get());
      std::string request(requestSize, '\0');
      const std::string answer(answerSize, 'x');
      for (;;) {
        std::size_t got = 0;
        while (got < requestSize) {
          const std::size_t n = wire::receiveSome(peer.get(), request.data() + got, requestSize - got);
          if (n == 0) return;
          got += n;
        }
        wire::sendAll(peer.get(), answer);
      }
    });
  }
  ~LoopbackPeer() { thread_.join(); }
  const std::string& address() const { return address_; }

 private:
  wire::Fd listener_;
  std::string address_;
  std::thread thread_;
};

const std::string& kLookup = bench::kEmployeeLookup;
const std::vector<wire::Param>& kParams = bench::kEmployeeLookupParams;

struct Fixture {
  bench::DemoDatabase database;
  appserver::ServerProcess server;
  wire::Client client;
  std::size_t requestSize = 0;
  std::size_t answerSize = 0;

  Fixture() {
    server.start(appserver::siblingProgram("zvexlora-server"), database.path());
    client.connect(server.address());
    client.hello();
    client.signIn(appserver::kDemoUser, appserver::kDefaultDemoPassword);
    requestSize = wire::encodeRequest(wire::OpenRequest{"DtsPBiEmple", kLookup, kParams}).size();
    wire::Writer packet;
    wire::writeDataPacket(packet, client.open("DtsPBiEmple", kLookup, kParams));
    answerSize = 5 + packet.size();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_LookupThroughServer(benchmark::State& state) {
  bench::RunEmployeeLookups(state, fixture().client);
}

void BM_LookupInProcess(benchmark::State& state) {
  appserver::Database db(fixture().database.path(), false);
  sqlite3_stmt* s = db.statement(kLookup);
  for (auto _ : state) {
    appserver::StatementUse use(s);
    sqlite3_bind_int(s, 1, 1);
    sqlite3_bind_double(s, 2, 1003.0);
    if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("the lookup found no employee");
    for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
  }
}

void BM_LoopbackRoundTrip(benchmark::State& state) {
  const Fixture& f = fixture();
  LoopbackPeer peer(f.requestSize, f.answerSize);
  wire::Fd fd = wire::connectTo(wire::Address::parse(peer.address()));
  const std::string request(f.requestSize, 'r');
  std::string answer(f.answerSize, '\0');
  for (auto _ : state) {
    wire::sendAll(fd.get(), request);
    std::size_t got = 0;
    while (got < f.answerSize) got += wire::receiveSome(fd.get(), answer.data() + got, f.answerSize - got);
  }
}

// Medians of several short runs: one noisy stretch of a busy machine moves a mean, not them.
BENCHMARK(BM_LookupThroughServer)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupInProcess)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  auto t = bench::RunBenchmarks(argc, argv);
  const double baseline = t["BM_LookupInProcess"] + t["BM_LoopbackRoundTrip"];
  if (t.count("BM_LookupThroughServer") == 0 || baseline <= 0) {
    std::cerr << "lookup: a benchmark did not run\n";
    return 1;
  }
  std::printf("ratio lookup %.2f goal <= %.0f\n", t["BM_LookupThroughServer"] / baseline, kGoal);
  fixture().server.stop();
  return 0;
}
