// The specification sheet at its largest: 65,535 data rows between the header and the
// totals row. Targets: each compute under 150 ms; a transfer, an insert, a remove and a move
// each under 5 ms.
#include <benchmark/benchmark.h>

#include "bench/fixtures/full_sheet.h"

namespace {

using bench::FullSheet;
using bench::Lengths;
constexpr int kDataRows = bench::kFullSheetDataRows;
constexpr grid::NumberLocale kPoint{U'.', U','};

const sumarm::BarGroup kGroup{
    .area = "5.65", .count = "5", .diameter = "12", .unitWeight = "0.89", .length = "1"};

void BM_ComputeTableMode(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(kPoint);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet.computeTableMode(kPoint));
  }
  state.counters["rows"] = kDataRows;
}
BENCHMARK(BM_ComputeTableMode)->Unit(benchmark::kMillisecond);

void BM_ComputeManualMode(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(kPoint, Lengths::Centimetres);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet.computeManualMode(kPoint));
  }
  state.counters["rows"] = kDataRows;
}
BENCHMARK(BM_ComputeManualMode)->Unit(benchmark::kMillisecond);

// The transfer writes in the middle of the sheet; each one appends a row, as in use.
void BM_TransferCurrentCell(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(kPoint);
  for (auto _ : state) {
    state.PauseTiming();
    sheet.grid().gotoCell(1, kDataRows / 2);
    state.ResumeTiming();
    sheet.transferCurrentCell(kGroup);
  }
}
BENCHMARK(BM_TransferCurrentCell)->Unit(benchmark::kMicrosecond);

void BM_InsertRowAbove(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(kPoint);
  sheet.grid().gotoCell(1, 1);  // every row below moves down
  for (auto _ : state) {
    sheet.insertRowAbove();
  }
}
BENCHMARK(BM_InsertRowAbove)->Unit(benchmark::kMicrosecond);

void BM_RemoveSelectedRows(benchmark::State& state) {
  sumarm::SpecificationSheet sheet = FullSheet(kPoint);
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
  sumarm::SpecificationSheet sheet = FullSheet(kPoint);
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
