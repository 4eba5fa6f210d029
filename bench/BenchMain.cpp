// Runs every benchmark, then prints the declared ratios against their baselines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchRatio.h"
#include "app/GameTypes.h"

namespace seam::bench {

// Keeps the time of each successful benchmark as its results arrive and, once the last is in,
// compares the declared pairs and families. The declarations come from static registrars in the
// benchmark files, which run before main and in no fixed order across files, so both lists are
// function-local statics, built on first use. The names in a pair must match the reported ones
// exactly, arguments included, as in BM_PhysicsFixedStep/100.
std::vector<RatioCheck>& RatioChecks() {
  static std::vector<RatioCheck> checks;
  return checks;
}

std::vector<SlowestCheck>& SlowestChecks() {
  static std::vector<SlowestCheck> checks;
  return checks;
}

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregates and failed runs are passed over, so neither enters a ratio. With repetitions each
  // run overwrites the one before, and the last one counts.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        // This time is in the benchmark's own unit, so both sides of a ratio need the same Unit;
        // the seconds kept below do not depend on it.
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        const auto iterations = static_cast<double>(r.iterations);
        perIteration_[r.benchmark_name()] = {r.real_accumulated_time / iterations,
                                             r.cpu_accumulated_time / iterations};
        cpuTimes_[r.benchmark_name()] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The CPU-time ratio beside the wall-time one: on a shared, busy machine the wall time of a
    // single-threaded benchmark carries other programs' load.
    std::printf("\n%-44s %-34s %10s %8s %10s\n", "measured", "baseline", "ratio", "target",
                "cpu ratio");
    for (const RatioCheck& c : RatioChecks()) {
      auto m = times_.find(c.measured), b = times_.find(c.baseline);
      // A filtered run may lack one side; such a pair is left out.
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      double ratio = m->second / b->second;
      // No end check is needed: cpuTimes_ is filled together with times_, so a name found there is
      // here too.
      auto mc = cpuTimes_.find(c.measured), bc = cpuTimes_.find(c.baseline);
      double cpuRatio = bc->second > 0 ? mc->second / bc->second : 0;
      if (c.target > 0) {
        std::printf("%-44s %-34s %9.2fx %7.1fx %s %8.2fx %s\n", c.measured.c_str(),
                    c.baseline.c_str(), ratio, c.target, ratio <= c.target ? "ok  " : "OVER",
                    cpuRatio, cpuRatio <= c.target ? "ok" : "OVER");
      } else {
        std::printf("%-44s %-34s %9.2fx %8s      %8.2fx\n", c.measured.c_str(), c.baseline.c_str(),
                    ratio, "-", cpuRatio);
      }
    }
    for (const SlowestCheck& c : SlowestChecks()) {
      std::string byWall, byCpu;
      double wallMs = 0, cpuMs = 0;
      for (const auto& [name, seconds] : perIteration_) {
        if (!name.starts_with(c.prefix)) continue;
        // The wall and CPU maxima are tracked apart, so they may name different benchmarks.
        if (seconds.first * 1e3 > wallMs) wallMs = seconds.first * 1e3, byWall = name;
        if (seconds.second * 1e3 > cpuMs) cpuMs = seconds.second * 1e3, byCpu = name;
      }
      if (byWall.empty()) continue;
      std::printf(
          "\nslowest of %s* (limit %.0f ms): by wall time %s, %.2f ms %s; by CPU time %s, "
          "%.2f ms %s\n",
          c.prefix.c_str(), c.limitMs, byWall.c_str(), wallMs, wallMs <= c.limitMs ? "ok" : "OVER",
          byCpu.c_str(), cpuMs, cpuMs <= c.limitMs ? "ok" : "OVER");
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> cpuTimes_;
  // Wall and CPU seconds per iteration.
  std::map<std::string, std::pair<double, double>> perIteration_;
};
}  // namespace
}  // namespace seam::bench

// OVER is only printed: the exit status is 1 for an unrecognised argument and 0 otherwise.
int main(int argc, char** argv) {
  seam::TypeRegistry::Global().Include(seam::RegisterGameTypes);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  seam::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
