// The printable schedule of the largest sheet: 65,535 computed data rows. Target: building
// the report (texts, summary, notes) under 150 ms, as a compute of the same sheet, so that
// printing and exporting spend their time on drawing.
#include <benchmark/benchmark.h>

#include "bench/fixtures/full_sheet.h"
#include "report/schedule_report.h"

namespace {

constexpr int kDataRows = bench::kFullSheetDataRows;
constexpr grid::NumberLocale kComma{U',', U'.'};

sumarm::SpecificationSheet ComputedSheet() {
  sumarm::SpecificationSheet sheet = bench::FullSheet(kComma);
  sheet.computeTableMode(kComma);
  return sheet;
}

void BM_BuildScheduleReport(benchmark::State& state) {
  const sumarm::SpecificationSheet sheet = ComputedSheet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(report::BuildScheduleReport(sheet.grid(), kComma));
  }
  state.counters["rows"] = kDataRows;
}
BENCHMARK(BM_BuildScheduleReport)->Unit(benchmark::kMillisecond);

void BM_PlanPages(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(report::PlanPages(kDataRows, 44, 12));
  }
}
BENCHMARK(BM_PlanPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
