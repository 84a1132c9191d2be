// The PDF export of the largest specification sheet (65,535 computed rows, about 1,600
// pages) against a workbook save of the same sheet, in one run. Target: the export within
// 10x of the save. The peak resident memory of the process is reported after the export:
// pages are painted one at a time, so it stays near the sheet's own size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/schedule_print_ui/computed_schedule.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/ui/schedule_print.h"
#include "sumarm/workbook.h"

namespace {

using bench::kPoint;

std::string TempPath(const char* suffix) {
  return (std::filesystem::temp_directory_path() /
          ("bench_schedule_pdf_" + std::to_string(::getpid()) + suffix))
      .string();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SaveWorkbook(benchmark::State& state) {
  const grid::CellGrid& sheet = bench::ComputedSchedule();
  const std::string path = TempPath(".xls");
  for (auto _ : state) {
    sumarm::SaveWorkbook(sheet, path, {U'.', U',', "$"});
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSchedulePdf(benchmark::State& state) {
  const grid::CellGrid& sheet = bench::ComputedSchedule();
  const std::string path = TempPath(".pdf");
  int pages = 0;
  for (auto _ : state) {
    sumarm::ui::ExportSchedulePdf(sheet, kPoint, QStringLiteral("Спецификация"),
                                  QString::fromStdString(path), [&](int, int pageCount) {
                                    pages = pageCount;
                                    return true;
                                  });
  }
  state.counters["pages"] = pages;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["peak_RSS_MB"] = PeakResidentMegabytes();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportSchedulePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then the export against the save.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string pdf = "BM_ExportSchedulePdf/real_time";
    const std::string save = "BM_SaveWorkbook/real_time";
    if (times_.count(pdf) && times_.count(save) && times_[save] > 0) {
      std::printf("PDF export / workbook save %6.2fx (target: under 10x)\n",
                  times_[pdf] / times_[save]);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Fonts and painting need a GUI application; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::ComputedSchedule();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
