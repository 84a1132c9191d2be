// Undo and redo of the specification sheet's commands at its largest, 65,535 data rows.
// Target: every undo and every redo under 100 ms. Before the timings, the bytes the history
// keeps for each step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include "bench/fixtures/full_sheet.h"

namespace {

constexpr int kDataRows = bench::kFullSheetDataRows;
constexpr grid::NumberLocale kPoint{U'.', U','};

using Command = std::function<void(sumarm::SpecificationSheet&)>;

// Every data row a bar group in metres, nothing to undo yet.
sumarm::SpecificationSheet& FullSheet() {
  static sumarm::SpecificationSheet sheet = bench::FullSheet(kPoint);
  return sheet;
}

// The replacement a load makes: every cell emptied, then a sheet of the same size written.
void LoadLike(sumarm::SpecificationSheet& sheet) {
  grid::CellGrid& grid = sheet.grid();
  const grid::CellGrid::EditStep step(grid);
  grid.clear();
  for (int row = 1; row <= kDataRows; ++row) {
    grid.setCell(0, row, "3");
    grid.setCell(1, row, "16");
    grid.setCell(2, row, "4.1");
  }
}

struct Named {
  const char* name;
  Command command;
};

const Named kCommands[] = {
    {"RemoveEveryDataRow",
     [](sumarm::SpecificationSheet& s) {
       s.grid().selectRange({0, 1}, {6, kDataRows});
       s.removeSelectedRows();
     }},
    {"InsertAboveTheFirstRow",
     [](sumarm::SpecificationSheet& s) {
       s.grid().gotoCell(0, 1);
       s.insertRowAbove();
     }},
    {"ComputeTableMode", [](sumarm::SpecificationSheet& s) { s.computeTableMode(kPoint); }},
    {"ComputeManualMode", [](sumarm::SpecificationSheet& s) { s.computeManualMode(kPoint); }},
    {"Clear", [](sumarm::SpecificationSheet& s) { s.clear(); }},
    {"Load", LoadLike},
};

// Runs the command on a copy of the full sheet, leaving its one step to undo.
sumarm::SpecificationSheet WithStep(const Command& command) {
  sumarm::SpecificationSheet sheet = FullSheet();
  command(sheet);
  return sheet;
}

void BM_Undo(benchmark::State& state, const Command& command) {
  sumarm::SpecificationSheet sheet = WithStep(command);
  for (auto _ : state) {
    sheet.grid().undo();
    state.PauseTiming();
    sheet.grid().redo();
    state.ResumeTiming();
  }
}

void BM_Redo(benchmark::State& state, const Command& command) {
  sumarm::SpecificationSheet sheet = WithStep(command);
  for (auto _ : state) {
    state.PauseTiming();
    sheet.grid().undo();
    state.ResumeTiming();
    sheet.grid().redo();
  }
}

void ReportStepBytes() {
  for (const Named& named : kCommands) {
    const sumarm::SpecificationSheet sheet = WithStep(named.command);
    const std::size_t bytes = sheet.grid().undoBytes();
    std::printf("%-24s step keeps %10zu bytes, %7.1f per data row\n", named.name, bytes,
                static_cast<double>(bytes) / kDataRows);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  ReportStepBytes();
  for (const Named& named : kCommands) {
    benchmark::RegisterBenchmark((std::string("BM_Undo/") + named.name).c_str(), BM_Undo,
                                 named.command)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark((std::string("BM_Redo/") + named.name).c_str(), BM_Redo,
                                 named.command)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
