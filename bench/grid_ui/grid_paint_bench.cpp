// A full paint of the specification sheet, scrolled to its end: 65,536 rows cost what a
// screenful of rows costs (64), because the widget walks only the rows in view; 3 rows show
// the cost of the header and the empty area alone.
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
  // Texts of one length in the rows that show once scrolled to the end, so that only the row
  // count differs between the cases.
  for (int row = std::max(1, rows - 40); row < rows; ++row) {
    for (int col = 0; col < 7; ++col) {
      sheet.setCell(col, row, std::to_string(100 + col) + ",25");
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
