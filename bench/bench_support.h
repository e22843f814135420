// What the benchmarks share: a demo database of their own, the employee name lookup that
// stands for one request to the server, and a reporter that keeps each benchmark's median.
#pragma once

#include "appserver/database.h"
#include "appserver/demo_data.h"
#include "appserver/schema.h"
#include "wire/client.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// A demo database in a folder of its own, removed at the end; extraSql runs after the demo
// data is written.
class DemoDatabase {
 public:
  explicit DemoDatabase(const std::string& extraSql = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zvexlora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    appserver::Database db(path(), true);
    appserver::createSchema(db);
    appserver::fillDemoData(db, dir_.string(), appserver::kDefaultDemoPassword);
    if (!extraSql.empty()) db.exec(extraSql);
  }
  ~DemoDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;
  std::string path() const { return (dir_ / "bench.db").string(); }

 private:
  std::filesystem::path dir_;
};

inline const std::string kEmployeeLookup =
    "select nom_empl, ape_empl, cod_inte from bi_emple\r\n"
    "where cod_empr = :codempr\r\n"
    "  and cod_empl = :codempl\r\n";

inline const std::vector<wire::Param> kEmployeeLookupParams = {
    {"", wire::FieldType::Int16, wire::Value(std::int16_t{1})},
    {"", wire::FieldType::Float, wire::Value(1003.0)}};

// One employee name lookup per iteration, through a signed-in client.
inline void RunEmployeeLookups(benchmark::State& state, wire::Client& client) {
  for (auto _ : state) {
    auto packet = client.open("DtsPBiEmple", kEmployeeLookup, kEmployeeLookupParams);
    if (packet.rowCount() != 1) state.SkipWithError("the lookup found no employee");
    benchmark::DoNotOptimize(packet);
  }
}

// Shows the usual table on standard error and keeps each benchmark's median time, in the
// benchmark's own unit, by its function name.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Runs the registered benchmarks with their table on standard error, so standard output
// keeps only the ratio lines, and returns each benchmark's median time.
inline std::map<std::string, double> RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.times;
}

}  // namespace bench
