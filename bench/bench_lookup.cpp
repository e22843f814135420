// One name lookup as the window makes it (its client dataset closed, given its parameters and
// opened through the server), against its two unavoidable parts: the same prepared lookup on
// SQLite in this process and a loopback request and answer of the same sizes with another
// process. The three run interleaved, one of each per iteration, on wall time, so a busy
// stretch of the machine weighs on all of them alike. Then sixteen clients at once against
// sixteen loopback ping-pongs at once.

#include "bench_dataset.h"
#include "bench_support.h"
#include "db/fields.h"
#include "server_process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 16;
constexpr auto kConcurrentStretch = std::chrono::milliseconds(1500);

const std::string& kLookup = bench::kEmployeeLookup;
const std::vector<wire::Param>& kParams = bench::kEmployeeLookupParams;

wire::Client signedInClient(const std::string& address)
{
    wire::Client client(address);
    client.hello();
    client.signIn(appserver::kDemoUser, appserver::kDefaultDemoPassword);
    return client;
}

struct Fixture {
    bench::DemoDatabase database;
    ServerProcess server{ServerProcess::ExistingDatabase{database.path()}};
    SDCOMConnection connection{nullptr};
    TComponent owner{nullptr};
    TClientDataSet employee{nullptr};
    bench::LoopbackPeer peer;
    std::size_t requestSize = 0;
    std::size_t answerSize = 0;

    Fixture()
    {
        server.Start();
        bench::Connect(connection, server.Address());
        bench::Bind(employee, connection, u"DtsPBiEmple", kLookup);
        // Persistent fields, as the data module's name datasets have.
        for (auto [name, size] : {std::pair{u"nom_empl", 25}, {u"ape_empl", 25}, {u"cod_inte", 6}}) {
            auto* field = new TStringField(&owner, size);  // the owner frees it
            field->SetFieldName(name);
            field->SetDataSet(&employee);
        }
        employee.Params.CreateParam(ftSmallint, u"codempr", ptInput);
        employee.Params.CreateParam(ftFloat, u"codempl", ptInput);
        requestSize = wire::encodeRequest(wire::OpenRequest{"DtsPBiEmple", kLookup, kParams}).size();
        wire::Client client = signedInClient(server.Address());
        const std::uint64_t before = client.receivedBytes();
        client.open("DtsPBiEmple", kLookup, kParams);
        answerSize = client.receivedBytes() - before;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The window's road: the auxiliary dataset re-queried with the row's codes.
bool lookUpThroughDataset(TClientDataSet& ds)
{
    ds.Close();
    ds.Params[0].SetAsSmallInt(1);
    ds.Params[1].SetAsFloat(1003.0);
    ds.Open();
    return ds.RecordCount() == 1 && !ds.FieldByName(u"nom_empl").AsString().empty();
}

std::vector<double> gRatios;
Clock::duration gThroughDataset{}, gInProcess{}, gLoopback{};
long gLookups = 0;

void BM_LookupInterleaved(benchmark::State& state)
{
    Fixture& f = fixture();
    appserver::Database db(f.database.path(), false);
    sqlite3_stmt* s = db.statement(kLookup);
    wire::Fd pingPong = f.peer.connect();
    Clock::duration throughDataset{}, inProcess{}, loopback{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!lookUpThroughDataset(f.employee)) state.SkipWithError("the lookup found no employee");
        const auto t1 = Clock::now();
        {
            appserver::StatementUse use(s);
            sqlite3_bind_int(s, 1, 1);
            sqlite3_bind_double(s, 2, 1003.0);
            if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("the lookup found no employee");
            for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
        const auto t2 = Clock::now();
        bench::LoopbackPeer::roundTrip(pingPong.get(), f.requestSize, f.answerSize);
        const auto t3 = Clock::now();
        throughDataset += t1 - t0;
        inProcess += t2 - t1;
        loopback += t3 - t2;
    }
    gThroughDataset += throughDataset;
    gInProcess += inProcess;
    gLoopback += loopback;
    gLookups += state.iterations();
    gRatios.push_back(std::chrono::duration<double>(throughDataset).count() /
                      std::chrono::duration<double>(inProcess + loopback).count());
}

// Lookups (or ping-pongs) that kClients threads complete in a stretch of time, each on a
// connection of its own.
template <class Connect, class RoundTrip>
double perSecond(Connect connect, RoundTrip roundTrip)
{
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0};
    std::atomic<long> done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&] {
            auto connection = connect();  // signing in is no part of the stretch
            ++ready;
            while (!go) std::this_thread::yield();
            long mine = 0;
            while (!stop) {
                roundTrip(connection);
                ++mine;
            }
            done += mine;
        });
    }
    while (ready < kClients) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(kConcurrentStretch);
    stop = true;
    for (auto& t : threads) t.join();
    return static_cast<double>(done) / std::chrono::duration<double>(Clock::now() - start).count();
}

double gServerRate = 0, gLoopbackRate = 0;

void BM_ConcurrentClients(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        gServerRate += perSecond([&] { return signedInClient(f.server.Address()); },
                                 [](wire::Client& c) {
                                     if (c.open("DtsPBiEmple", kLookup, kParams).rowCount() != 1)
                                         throw std::runtime_error("the lookup found no employee");
                                 });
        gLoopbackRate += perSecond([&] { return f.peer.connect(); },
                                   [&](wire::Fd& fd) {
                                       bench::LoopbackPeer::roundTrip(fd.get(), f.requestSize,
                                                                      f.answerSize);
                                   });
    }
}

BENCHMARK(BM_LookupInterleaved)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ConcurrentClients)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    bench::RunBenchmarks(argc, argv);
    if (gRatios.empty() || gLoopbackRate <= 0) {
        std::cerr << "lookup: a benchmark did not run\n";
        return 1;
    }
    std::sort(gRatios.begin(), gRatios.end());
    auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / gLookups;
    };
    std::fprintf(stderr,
                 "lookup: %.1f us through the dataset; %.1f us in process + %.1f us ping-pong\n",
                 micros(gThroughDataset), micros(gInProcess), micros(gLoopback));
    std::fprintf(stderr,
                 "lookupconc: %.0f lookups/s through the server, %.0f ping-pongs/s, %d clients\n",
                 gServerRate / 3, gLoopbackRate / 3, kClients);
    std::printf("ratio lookup %.2f goal <= 1.3\n", gRatios[gRatios.size() / 2]);
    std::printf("ratio lookupconc %.2f goal >= 0.5\n", gServerRate / gLoopbackRate);
    fixture().server.Stop();
    return 0;
}
