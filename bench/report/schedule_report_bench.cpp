// The printable schedule of the largest sheet: 65,535 computed data rows. Target: building
// the report (texts, summary, notes) under 150 ms, as a compute of the same sheet, so that
// printing and exporting spend their time on drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "report/schedule_report.h"
#include "sumarm/specification_sheet.h"

namespace {

constexpr int kDataRows = 65535;
constexpr grid::NumberLocale kComma{U',', U'.'};

sumarm::SpecificationSheet ComputedSheet() {
  static const char* const kDiameters[] = {"6,5", "8",  "10", "12", "14", "16",
                                           "18",  "20", "22", "25", "28", "32"};
  sumarm::SpecificationSheet sheet;
  sheet.writeHeader();
  grid::CellGrid& grid = sheet.grid();
  grid.setRowCount(kDataRows + 2);
  for (int row = 1; row <= kDataRows; ++row) {
    grid.setCell(0, row, std::to_string(row % 12 + 1));
    grid.setCell(1, row, kDiameters[row % 12]);
    grid.setCell(2, row, "2,35");
    grid.setCell(3, row, "5,65");
    grid.setCell(4, row, "0,89");
  }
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
