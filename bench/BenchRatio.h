#pragma once
// Declares that one benchmark is judged against a baseline in the same run; the bench main
// prints each ratio (measured time / baseline time) and the target it should stay under.

#include <string>
#include <vector>

namespace seam::bench {

struct RatioCheck {
  std::string measured;
  std::string baseline;
  double target;  // 0 when only reported
};

std::vector<RatioCheck>& RatioChecks();

// A family of benchmarks (names starting with `prefix`) whose slowest member is printed with a
// limit in milliseconds, by wall time and by CPU time (the steadier on a busy machine).
struct SlowestCheck {
  std::string prefix;
  double limitMs;
};

std::vector<SlowestCheck>& SlowestChecks();

struct RatioRegistrar {
  RatioRegistrar(std::string measured, std::string baseline, double target) {
    RatioChecks().push_back({std::move(measured), std::move(baseline), target});
  }
};

#define SEAM_BENCH_CONCAT_INNER(a, b) a##b
#define SEAM_BENCH_CONCAT(a, b) SEAM_BENCH_CONCAT_INNER(a, b)
struct SlowestRegistrar {
  SlowestRegistrar(std::string prefix, double limitMs) {
    SlowestChecks().push_back({std::move(prefix), limitMs});
  }
};

#define SEAM_BENCH_SLOWEST(prefix, limitMs)                                                      \
  static const ::seam::bench::SlowestRegistrar SEAM_BENCH_CONCAT(seamSlowest_, __LINE__)(prefix, \
                                                                                         limitMs)

#define SEAM_BENCH_RATIO(measured, baseline, target)                                  \
  static const ::seam::bench::RatioRegistrar SEAM_BENCH_CONCAT(seamRatio_, __LINE__)( \
      measured, baseline, target)

}  // namespace seam::bench
