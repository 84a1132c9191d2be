// A full paint of the specification sheet costs the same for 3 rows as for 65,536: the
// widget walks only the rows in view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <string>

#include "grid/cell_grid.h"
#include "grid/ui/grid_widget.h"

namespace {

void PaintSheet(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  grid::CellGrid sheet(7, 3, 0, 1);
  sheet.setDefaultRowHeight(22);
  sheet.setDefaultColWidth(80);
  sheet.setRowCount(rows);
  // Texts in the rows that show once scrolled to the end.
  for (int row = std::max(1, rows - 40); row < rows; ++row) {
    for (int col = 0; col < 7; ++col) {
      sheet.setCell(col, row, std::to_string(row * 7 + col) + ",25");
    }
  }
  grid::ui::GridWidget widget(sheet);
  widget.setActiveCellStyle(grid::ui::ActiveCellStyle::CurrentRowAndHeader);
  widget.setAlignmentProvider([](int, int) {
    return grid::ui::CellAlignment{grid::ui::HorizontalAlignment::Center,
                                   grid::ui::VerticalAlignment::Bottom};
  });
  widget.resize(569, 465);
  widget.show();
  QApplication::processEvents();
  sheet.gotoCell(1, rows - 1);
  widget.scrollTo(1, rows - 1);
  for (auto _ : state) {
    QPixmap picture = widget.grab();
    benchmark::DoNotOptimize(picture);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(PaintSheet)->Arg(3)->Arg(64)->Arg(65536)->Unit(benchmark::kMicrosecond);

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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
