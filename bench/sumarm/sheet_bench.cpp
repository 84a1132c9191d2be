// The specification sheet at its largest: 65,535 data rows between the header and the
// totals row. Targets: each compute under 150 ms; a transfer, an insert, a remove and a move
// each under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "sumarm/specification_sheet.h"

namespace {

constexpr int kDataRows = 65535;
constexpr grid::NumberLocale kPoint{U'.', U','};

// Every data row a plausible bar group: counts 1-12, the twelve diameters, lengths in
// metres (table mode) or centimetres (manual mode).
sumarm::SpecificationSheet FullSheet(bool centimetres) {
  static const char* const kDiameters[] = {"6.5", "8",  "10", "12", "14", "16",
                                           "18",  "20", "22", "25", "28", "32"};
  sumarm::SpecificationSheet sheet;
  sheet.writeHeader();
  grid::CellGrid& grid = sheet.grid();
  grid.setRowCount(kDataRows + 2);
  for (int row = 1; row <= kDataRows; ++row) {
    grid.setCell(0, row, std::to_string(row % 12 + 1));
    grid.setCell(1, row, kDiameters[row % 12]);
    grid.setCell(2, row, centimetres ? std::to_string(100 + row % 900) : "2.35");
    grid.setCell(3, row, "5.65");
    grid.setCell(4, row, "0.89");
  }
  return sheet;
}

const sumarm::BarGroup kGroup{
    .area = "5.65", .count = "5", .diameter = "12", .unitWeight = "0.89", .length = "1"};

void BM_ComputeTableMode(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet.computeTableMode(kPoint));
  }
  state.counters["rows"] = kDataRows;
}
BENCHMARK(BM_ComputeTableMode)->Unit(benchmark::kMillisecond);

void BM_ComputeManualMode(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet.computeManualMode(kPoint));
  }
  state.counters["rows"] = kDataRows;
}
BENCHMARK(BM_ComputeManualMode)->Unit(benchmark::kMillisecond);

// The transfer writes in the middle of the sheet; each one appends a row, as in use.
void BM_TransferCurrentCell(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(false);
  for (auto _ : state) {
    state.PauseTiming();
    sheet.grid().gotoCell(1, kDataRows / 2);
    state.ResumeTiming();
    sheet.transferCurrentCell(kGroup);
  }
}
BENCHMARK(BM_TransferCurrentCell)->Unit(benchmark::kMicrosecond);

void BM_InsertRowAbove(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(false);
  sheet.grid().gotoCell(1, 1);  // every row below moves down
  for (auto _ : state) {
    sheet.insertRowAbove();
  }
}
BENCHMARK(BM_InsertRowAbove)->Unit(benchmark::kMicrosecond);

void BM_RemoveSelectedRows(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(false);
  for (auto _ : state) {
    state.PauseTiming();
    sheet.grid().insertRows(1, 1);  // keep the sheet at its size
    sheet.grid().gotoCell(1, 1);
    state.ResumeTiming();
    sheet.removeSelectedRows();
  }
}
BENCHMARK(BM_RemoveSelectedRows)->Unit(benchmark::kMicrosecond);

void BM_MoveRowDown(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(false);
  for (auto _ : state) {
    state.PauseTiming();
    sheet.grid().gotoCell(1, kDataRows / 2);
    state.ResumeTiming();
    sheet.moveRowDown();
  }
}
BENCHMARK(BM_MoveRowDown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
