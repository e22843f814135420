// A signed-in clerk's name lookup while 64 peers keep sending wrong passwords, against the
// same lookup on a quiet server in the same run. The server's defaults hold: a few password
// checks at a time, and a growing delay for the guessers. A second server without the delay
// shows what the bound on password checks alone keeps.

#include "bench_support.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace {

constexpr double kGoal = 3.0;
constexpr int kGuessers = 64;

bench::SignedInServer& withoutDelay()
{
    static bench::SignedInServer f({"--sign-in-delay", "0", "--max-sign-in-delay", "0"});
    return f;
}

// Peers that connect, say hello and try a wrong password, again and again.
class Guessers {
public:
    explicit Guessers(const std::string& address)
    {
        for (int i = 0; i < kGuessers; ++i)
            threads_.emplace_back([this, address, i] {
                while (!stop_) {
                    try {
                        wire::Client c(address);
                        c.hello();
                        c.signIn(i % 2 ? appserver::kDemoUser : "INTRUSO", "adivinada");
                    } catch (const wire::Error&) {
                        ++attempts_;
                    }
                }
            });
    }
    ~Guessers()
    {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    std::uint64_t attempts() const { return attempts_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> attempts_{0};
    std::vector<std::thread> threads_;
};

std::unique_ptr<Guessers> guessers;
std::unique_ptr<Guessers> undelayedGuessers;

void flooded(benchmark::State& state, bench::SignedInServer& server, std::unique_ptr<Guessers>& flood)
{
    if (!flood) {
        flood = std::make_unique<Guessers>(server.server.Address());
        std::this_thread::sleep_for(std::chrono::seconds(1));  // let the flood build up
    }
    bench::RunEmployeeLookups(state, server.client);
}

void BM_LookupQuiet(benchmark::State& state)
{
    bench::RunEmployeeLookups(state, bench::defaultServer().client);
}
void BM_LookupDuringSignInFlood(benchmark::State& state)
{
    flooded(state, bench::defaultServer(), guessers);
}
void BM_LookupQuietWithoutDelay(benchmark::State& state)
{
    bench::RunEmployeeLookups(state, withoutDelay().client);
}
void BM_LookupDuringFloodWithoutDelay(benchmark::State& state)
{
    flooded(state, withoutDelay(), undelayedGuessers);
}

BENCHMARK(BM_LookupQuiet)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupDuringSignInFlood)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupQuietWithoutDelay)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupDuringFloodWithoutDelay)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunBenchmarks(argc, argv);
    for (const char* name : {"BM_LookupQuiet", "BM_LookupDuringSignInFlood",
                             "BM_LookupQuietWithoutDelay", "BM_LookupDuringFloodWithoutDelay"})
        if (t.count(name) == 0) {
            std::cerr << "signinflood: " << name << " did not run\n";
            return 1;
        }
    std::cerr << "wrong sign-ins answered during the flood: " << guessers->attempts()
              << ", without the delay " << undelayedGuessers->attempts() << "\n";
    // The guessers may be waiting out their delays: stopping the servers answers them.
    bench::defaultServer().server.Stop();
    withoutDelay().server.Stop();
    guessers.reset();
    undelayedGuessers.reset();
    std::printf("ratio signinflood %.2f goal <= %.0f\n",
                t["BM_LookupDuringSignInFlood"] / t["BM_LookupQuiet"], kGoal);
    // Not a goal: what the bound on password checks alone keeps when the guessers come from
    // everywhere and guess every user, so that no delay strikes.
    std::printf("signinflood without the delay (password checks bounded only): %.2f\n",
                t["BM_LookupDuringFloodWithoutDelay"] / t["BM_LookupQuietWithoutDelay"]);
    return 0;
}
