// Loading the largest specification sheet while a grid widget shows it, as the program does,
// against the same load with no view attached. The load redraws the sheet once at its end,
// so the view should add little beyond that one repaint.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "grid/ui/grid_widget.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/workbook.h"

namespace {

constexpr int kRows = 65535;
const xls::FormatLocale kPoint{U'.', U',', "$"};

const std::string& SavedPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("bench_sumarm_workbook_view_" + std::to_string(::getpid()) + ".xls"))
          .string();
  return path;
}

void SaveSchedule() {
  static const char* const kRow[] = {"5", "12", "1", "5.65", "0.89", "5", "4.45"};
  sumarm::SpecificationSheet sheet;
  sheet.writeHeader();
  grid::CellGrid& grid = sheet.grid();
  grid.setRowCount(kRows);
  for (int row = 1; row < kRows; ++row) {
    for (int col = 0; col < 7; ++col) {
      grid.setCell(col, row, kRow[col]);
    }
  }
  sumarm::SaveWorkbook(grid, SavedPath(), kPoint);
}

// Range 0: no view; 1: a shown grid widget on the sheet. The timing includes the repaint the
// load asks for.
void LoadWorkbook(benchmark::State& state) {
  const bool withView = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<sumarm::SpecificationSheet>();
    sheet->writeHeader();
    std::unique_ptr<grid::ui::GridWidget> view;
    if (withView) {
      view = std::make_unique<grid::ui::GridWidget>(sheet->grid());
      view->resize(569, 465);
      view->show();
      QApplication::processEvents();
    }
    state.ResumeTiming();
    sumarm::LoadWorkbook(sheet->grid(), SavedPath(), kPoint);
    QApplication::processEvents();
    state.PauseTiming();
    view.reset();
    sheet.reset();
    state.ResumeTiming();
  }
  state.SetLabel(withView ? "grid widget attached" : "no view");
}
BENCHMARK(LoadWorkbook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  SaveSchedule();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(SavedPath());
  return 0;
}
