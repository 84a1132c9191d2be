// Opening the print preview of the largest specification sheet (65,535 computed rows, about
// 1,600 pages): the time until its first page is on the screen, and the memory it takes.
// The preview lays the document out once and draws only the pages in view, so neither
// grows with the page count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QString>
#include <algorithm>
#include <string>

#include "bench/schedule_print_ui/computed_schedule.h"
#include "report/schedule_report.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/ui/schedule_preview.h"

namespace {

using bench::kPoint;

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) {
      return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
  }
  return -1;
}

// Lets the platform show the preview and its first pages be drawn, as after a key press.
bool WaitForPages(const sumarm::ui::SchedulePreviewDialog& preview) {
  for (int round = 0; round < 1000 && preview.cachedPageCount() == 0; ++round) {
    QApplication::processEvents();
  }
  return preview.cachedPageCount() > 0;
}

// Starts the peak over again at the current resident size.
void ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) {
    refs.write("5");
  }
}

void BM_OpenPreview(benchmark::State& state) {
  const grid::CellGrid& sheet = bench::ComputedSchedule();
  int pages = 0;
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    const double before = StatusMegabytes("VmRSS");
    state.ResumeTiming();
    {
      // As Ctrl+P does: the report of the sheet, the preview shown, its first page drawn.
      sumarm::ui::SchedulePreviewDialog preview(report::BuildScheduleReport(sheet, kPoint),
                                                {QStringLiteral("Спецификация"),
                                                 QDate::currentDate()});
      preview.show();
      if (!WaitForPages(preview)) {
        state.SkipWithError("The preview drew no page.");
        break;
      }
      pages = preview.pageCount();
      state.PauseTiming();
      growth = std::max(growth, StatusMegabytes("VmHWM") - before);
    }
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["preview_peak_MB"] = growth;
  state.counters["process_peak_MB"] = StatusMegabytes("VmHWM");
}
BENCHMARK(BM_OpenPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paging through the preview: each step draws the next page.
void BM_NextPage(benchmark::State& state) {
  const grid::CellGrid& sheet = bench::ComputedSchedule();
  sumarm::ui::SchedulePreviewDialog preview(report::BuildScheduleReport(sheet, kPoint),
                                            {QStringLiteral("Спецификация"), QDate::currentDate()});
  preview.show();
  if (!WaitForPages(preview)) {
    state.SkipWithError("The preview drew no page.");
    return;
  }
  ResetPeak();
  const double before = StatusMegabytes("VmRSS");
  int page = 1;
  for (auto _ : state) {
    page = page % preview.pageCount() + 1;
    preview.showPage(page);
    QApplication::processEvents();
  }
  state.counters["cached_pages"] = preview.cachedPageCount();
  state.counters["peak_growth_MB"] = StatusMegabytes("VmHWM") - before;
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A real dialog on the offscreen platform: nothing appears on a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::ComputedSchedule();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
