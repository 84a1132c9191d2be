// Number texts against the standard library's conversions on what a bar schedule holds.
// ParseNumber must stay within 4x of std::from_chars and FormatNumber within 4x of
// std::to_chars; the ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "arith/arith.h"

namespace {

// The ratios use each side's fastest repetition, so a busy machine skews them less.
constexpr int kRepetitions = 5;

constexpr std::array<std::string_view, 8> kTexts = {"15.575", "5",    "0.89",  "1570.79",
                                                    "350",    "17.5", "0.332", "96.51"};
constexpr std::array<double, 8> kValues = {15.575, 5, 0.89, 1570.79, 350, 17.5, 0.332, 96.51};

void BM_ParseNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kTexts) {
      benchmark::DoNotOptimize(arith::ParseNumber(text, '.'));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTexts.size()));
}
BENCHMARK(BM_ParseNumber)->Repetitions(kRepetitions);

void BM_FromChars(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kTexts) {
      double value;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTexts.size()));
}
BENCHMARK(BM_FromChars)->Repetitions(kRepetitions);

void BM_FormatNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (double value : kValues) {
      benchmark::DoNotOptimize(arith::FormatNumber(value, '.'));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_FormatNumber)->Repetitions(kRepetitions);

void BM_ToChars(benchmark::State& state) {
  for (auto _ : state) {
    for (double value : kValues) {
      // The same work a caller of FormatNumber gets: text in a std::string.
      char buffer[32];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      benchmark::DoNotOptimize(std::string(buffer, result.ptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_ToChars)->Repetitions(kRepetitions);

void BM_StoreDoubleOfParsed(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kTexts) {
      benchmark::DoNotOptimize(arith::StoreDouble(arith::ParseNumber(text, '.')));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTexts.size()));
}
BENCHMARK(BM_StoreDoubleOfParsed);

void BM_TableArea(benchmark::State& state) {
  for (auto _ : state) {
    for (const arith::BarSize& bar : arith::Catalogue()) {
      for (int n = 1; n <= 12; ++n) {
        benchmark::DoNotOptimize(arith::TableArea(bar.diameter, n));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 144);
}
BENCHMARK(BM_TableArea);

// Keeps each benchmark's best CPU time per iteration (steadier than wall time on a shared machine)
// so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) {
        continue;
      }
      std::string name = run.run_name.function_name;
      double time = run.GetAdjustedCPUTime();
      auto [it, inserted] = nanoseconds_.emplace(name, time);
      if (!inserted && time < it->second) {
        it->second = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool printRatios() const {
    bool ok = true;
    auto ratio = [&](const char* ours, const char* theirs) {
      auto a = nanoseconds_.find(ours), b = nanoseconds_.find(theirs);
      if (a == nanoseconds_.end() || b == nanoseconds_.end() || b->second <= 0) {
        return;
      }
      double r = a->second / b->second;
      std::printf("%s / %s = %.2f (limit 4.00) %s\n", ours, theirs, r,
                  r <= 4.0 ? "ok" : "TOO SLOW");
      ok = ok && r <= 4.0;
    };
    ratio("BM_ParseNumber", "BM_FromChars");
    ratio("BM_FormatNumber", "BM_ToChars");
    return ok;
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
