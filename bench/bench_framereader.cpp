// A 64 KiB read full of small requests, as a pipelining client sends them, split into frames
// against the same frames fed one per read in the same run: the reader's cost must follow
// the bytes, not frames times the read's size.

#include "bench_support.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <iostream>

namespace {

// Two benchmarks push the same list of encoded sign-out requests through a fresh reader per
// iteration, one feed per frame or one feed for all, and both empty it through the same helper.
// The main function divides the second time by the first. The goal is only printed beside the
// ratio: a slower result still exits with 0.
constexpr double kGoal = 2.0;
constexpr std::size_t kReadSize = 64 * 1024;

const std::vector<std::string>& frames()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        const std::string frame = wire::encodeRequest(wire::SignOutRequest{});
        // Only whole frames go in, so the total may fall short of the read size: frames of 10
        // bytes would give 6,553 of them, 65,530 bytes.
        for (std::size_t bytes = 0; bytes + frame.size() <= kReadSize; bytes += frame.size())
            out.push_back(frame);
        return out;
    }();
    return all;
}

void drain(benchmark::State& state, wire::FrameReader& reader, std::size_t& bodies)
{
    // Runs until the reader has no complete body left; the count adds up across calls, so the
    // caller can check the total after many feeds.
    while (auto body = reader.next()) {
        benchmark::DoNotOptimize(body);
        ++bodies;
    }
    if (reader.midFrame()) state.SkipWithError("a frame was left unfinished");
}

void BM_OneFramePerRead(benchmark::State& state)
{
    for (auto _ : state) {
        wire::FrameReader reader(wire::kMaxRequestSize);
        std::size_t bodies = 0;
        for (const std::string& frame : frames()) {
            reader.feed(frame.data(), frame.size());
            drain(state, reader, bodies);
        }
        if (bodies != frames().size()) state.SkipWithError("frames were lost");
    }
}

void BM_AllFramesInOneRead(benchmark::State& state)
{
    std::string read;
    // Joined before the timed loop, so the copying is not measured.
    for (const std::string& frame : frames()) read += frame;
    for (auto _ : state) {
        wire::FrameReader reader(wire::kMaxRequestSize);
        std::size_t bodies = 0;
        reader.feed(read.data(), read.size());
        drain(state, reader, bodies);
        if (bodies != frames().size()) state.SkipWithError("frames were lost");
    }
}

BENCHMARK(BM_OneFramePerRead)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AllFramesInOneRead)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    auto t = bench::RunBenchmarks(argc, argv);
    // Checked before indexing, since the map's operator[] would insert a zero for a missing name
    // and spoil the division.
    if (t.count("BM_OneFramePerRead") == 0 || t.count("BM_AllFramesInOneRead") == 0) {
        std::cerr << "framereader: a benchmark did not run\n";
        return 1;
    }
    std::printf("ratio framereader %.2f goal <= %.1f\n",
                t["BM_AllFramesInOneRead"] / t["BM_OneFramePerRead"], kGoal);
    return 0;
}
