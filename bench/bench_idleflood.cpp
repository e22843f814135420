// A signed-in clerk's name lookup while 1,000 idle connections are open, against the same
// lookup on a quiet server in the same run.

#include "bench_support.h"

#include <iostream>
#include <sys/resource.h>

namespace {

// Both benchmarks run the same lookup through the same signed-in client; the second first opens
// the idle connections, which then stay open until the main function drops them. The quiet one
// must therefore be registered, and so run, first. A ratio above the goal is printed but does not
// change the exit code.
constexpr double kGoal = 1.5;
constexpr int kIdle = 1000;

std::vector<wire::Fd> idle;

void BM_LookupQuiet(benchmark::State& state)
{
    bench::RunEmployeeLookups(state, bench::defaultServer().client);
}

void BM_LookupWithIdleConnections(benchmark::State& state)
{
    // The library calls this function again for each repetition, so the connections are opened
    // once and kept.
    if (idle.empty()) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        // The soft limit on open files is raised to the hard one, as each connection takes a
        // descriptor in this process.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        const auto address = wire::Address::parse(bench::defaultServer().server.Address());
        for (int i = 0; i < kIdle; ++i) idle.push_back(wire::connectTo(address));
    }
    bench::RunEmployeeLookups(state, bench::defaultServer().client);
}

BENCHMARK(BM_LookupQuiet)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupWithIdleConnections)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunBenchmarks(argc, argv);
    if (t.count("BM_LookupQuiet") == 0 || t.count("BM_LookupWithIdleConnections") == 0) {
        std::cerr << "idleflood: a benchmark did not run\n";
        return 1;
    }
    bench::defaultServer().server.Stop();
    idle.clear();
    std::printf("ratio idleflood %.2f goal <= %.1f\n",
                t["BM_LookupWithIdleConnections"] / t["BM_LookupQuiet"], kGoal);
    return 0;
}
