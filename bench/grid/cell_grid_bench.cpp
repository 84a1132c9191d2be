// Row commands and column totals on a 65,536 x 7 sheet, and the memory an empty cell costs.
// Every timed operation must stay under 5 ms and an empty cell under 100 bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "grid/cell_grid.h"

// Live heap bytes, as the allocator holds them (usable size plus its chunk header), so the
// figure includes what small allocations really cost.
namespace {
// Updated on every allocation and release in the process, including those made inside the grid and
// the benchmark library; ReportMemory reads it as a difference between two moments, so whatever
// was allocated earlier cancels out.
std::atomic<long long> liveHeapBytes{0};
// Added once per allocation on top of the usable size, so each live block counts
// malloc_usable_size(p) + sizeof(std::size_t) bytes.
constexpr long long ChunkHeader = sizeof(std::size_t);
}  // namespace

void* operator new(std::size_t size) {
  // A zero-byte request is turned into one byte so that each call still gets its own block.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  // The figure added here is taken from the same pointer that operator delete later measures, so a
  // new followed by its delete returns the counter to where it was.
  liveHeapBytes += static_cast<long long>(malloc_usable_size(p)) + ChunkHeader;
  return p;
}

void operator delete(void* p) noexcept {
  if (p != nullptr) {
    liveHeapBytes -= static_cast<long long>(malloc_usable_size(p)) + ChunkHeader;
    std::free(p);
  }
}

void operator delete(void* p, std::size_t) noexcept {
  // Sized deletes go through the same accounting as plain ones.
  operator delete(p);
}

namespace {

constexpr int SheetRows = 65536;
constexpr int SheetCols = 7;
constexpr grid::NumberLocale PointLocale{U'.', U','};

// The specification sheet's shape: one fixed header row, every body cell a short number.
const grid::CellGrid& FilledSheet() {
  // Built once, on the first call, which happens in a benchmark's setup before its timed loop;
  // every benchmark then copies this sheet or reads it, so each starts from the same 65,536 filled
  // rows.
  static const grid::CellGrid sheet = [] {
    grid::CellGrid g(SheetCols, SheetRows, 0, 1);
    for (int c = 0; c < SheetCols; ++c) {
      g.setCell(c, 0, "header");
    }
    for (int r = 1; r < SheetRows; ++r) {
      for (int c = 0; c < SheetCols; ++c) {
        g.setCell(c, r, "15.575");
      }
    }
    return g;
  }();
  return sheet;
}

void BM_InsertRowsAtTop(benchmark::State& state) {
  // One copy for the whole run, so the sheet gains one row on each iteration.
  grid::CellGrid sheet = FilledSheet();
  for (auto _ : state) {
    sheet.insertRows(1, 1);
  }
}
BENCHMARK(BM_InsertRowsAtTop)->Unit(benchmark::kMicrosecond);

void BM_InsertHalfTheSheetAtTop(benchmark::State& state) {
  for (auto _ : state) {
    // Only insertRows is timed; the full-sheet copy and its destruction fall inside the paused
    // spans, and each iteration's copy is why the run is fixed at 20 iterations.
    state.PauseTiming();
    grid::CellGrid sheet = FilledSheet();
    state.ResumeTiming();
    sheet.insertRows(1, SheetRows / 2);
    // Moving the contents into a block-scoped object makes their destruction happen before
    // ResumeTiming, rather than at the end of the loop body.
    state.PauseTiming();
    // Destroying the copy is not part of the measurement.
    { grid::CellGrid discard = std::move(sheet); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertHalfTheSheetAtTop)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_RemoveOneRowAtTop(benchmark::State& state) {
  grid::CellGrid sheet = FilledSheet();
  for (auto _ : state) {
    sheet.gotoCell(1, 1);
    sheet.removeSelectedRows();
    state.PauseTiming();
    // Putting the removed row back while paused keeps every timed removal working on a sheet of
    // the same size.
    sheet.insertRows(1, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveOneRowAtTop)->Unit(benchmark::kMicrosecond);

void BM_RemoveHalfTheSheet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    grid::CellGrid sheet = FilledSheet();
    // Points are {column, row}: all 7 columns of rows 1 through 32,768, leaving the header row 0
    // in place.
    sheet.selectRange({0, 1}, {SheetCols - 1, SheetRows / 2});
    state.ResumeTiming();
    sheet.removeSelectedRows();
    state.PauseTiming();
    { grid::CellGrid discard = std::move(sheet); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveHalfTheSheet)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_RemoveEveryBodyRow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    grid::CellGrid sheet = FilledSheet();
    // All 65,535 body rows, so only the header row is left.
    sheet.selectRange({0, 1}, {SheetCols - 1, SheetRows - 1});
    state.ResumeTiming();
    sheet.removeSelectedRows();
    state.PauseTiming();
    { grid::CellGrid discard = std::move(sheet); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveEveryBodyRow)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_MoveRowNeighbours(benchmark::State& state) {
  grid::CellGrid sheet = FilledSheet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet.moveRow(SheetRows / 2, SheetRows / 2 + 1));
  }
}
BENCHMARK(BM_MoveRowNeighbours)->Unit(benchmark::kMicrosecond);

void BM_MoveRowAcrossTheSheet(benchmark::State& state) {
  grid::CellGrid sheet = FilledSheet();
  bool down = true;
  // The direction alternates, so the moves go both ways across the whole sheet; row 0 here is the
  // header row.
  for (auto _ : state) {
    benchmark::DoNotOptimize(down ? sheet.moveRow(0, SheetRows - 1)
                                  : sheet.moveRow(SheetRows - 1, 0));
    down = !down;
  }
}
BENCHMARK(BM_MoveRowAcrossTheSheet)->Unit(benchmark::kMicrosecond);

void BM_AddRow(benchmark::State& state) {
  grid::CellGrid sheet = FilledSheet();
  for (auto _ : state) {
    // The same sheet keeps growing; BM_AddRowThatGrowsTheStore times the case where the store has
    // to grow.
    sheet.addRow();
  }
}
BENCHMARK(BM_AddRow)->Unit(benchmark::kMicrosecond);

// The worst AddRow: the row store is full and has to grow.
void BM_AddRowThatGrowsTheStore(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    grid::CellGrid sheet = FilledSheet();  // a copy holds no spare capacity
    state.ResumeTiming();
    sheet.addRow();
    state.PauseTiming();
    { grid::CellGrid discard = std::move(sheet); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddRowThatGrowsTheStore)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_ColumnSumWholeColumn(benchmark::State& state) {
  const grid::CellGrid& sheet = FilledSheet();
  for (auto _ : state) {
    // Column 3 from row 1 to SheetRows - 1, leaving out row 0, whose text is "header".
    benchmark::DoNotOptimize(sheet.columnSum(3, 1, SheetRows - 1, PointLocale));
  }
}
BENCHMARK(BM_ColumnSumWholeColumn)->Unit(benchmark::kMicrosecond);

void BM_Clear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    grid::CellGrid sheet = FilledSheet();
    state.ResumeTiming();
    sheet.clear();
    state.PauseTiming();
    { grid::CellGrid discard = std::move(sheet); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond)->Iterations(20);

void ReportMemory() {
  const long long before = liveHeapBytes;
  // Allocated with new so that the grid object itself, not only what it allocates, enters the
  // count.
  auto* sheet = new grid::CellGrid(SheetCols, SheetRows, 0, 1);
  const long long empty = liveHeapBytes - before;
  // 7 x 65,536 = 458,752 cells, so the 100-byte limit allows about 45.9 million bytes.
  const double cells = double(SheetCols) * SheetRows;
  std::printf("Empty %d x %d sheet: %lld bytes, %.2f bytes per empty cell\n", SheetRows, SheetCols,
              empty, static_cast<double>(empty) / cells);
  for (int r = 0; r < SheetRows; ++r) {
    for (int c = 0; c < SheetCols; ++c) {
      // Row 0 is filled too, so all 458,752 cells hold text and the figure includes the empty
      // sheet's own cost.
      sheet->setCell(c, r, "15.575");
    }
  }
  const long long filled = liveHeapBytes - before;
  std::printf("Same sheet with \"15.575\" in every cell: %lld bytes, %.2f bytes per cell\n", filled,
              static_cast<double>(filled) / cells);
  delete sheet;
  // Flushed so these lines appear before the benchmark table.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // Run before any benchmark, so FilledSheet's static copy does not exist yet.
  ReportMemory();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
