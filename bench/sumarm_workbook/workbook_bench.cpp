// Saving and loading the largest specification sheet: 65,535 rows of a bar schedule in seven
// columns, header in bold. Each is compared with plain file I/O of the same bytes (writing
// with std::ofstream and flushing to the disk as the save does; reading back with
// std::ifstream). Targets: within 5x of plain I/O, and a peak of memory in use during the call
// under 3x the file size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "sumarm/specification_sheet.h"
#include "sumarm/workbook.h"

// --- counting the bytes in use --------------------------------------------------------------

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* Counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr)
    throw std::bad_alloc();
  const long long live = g_live += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Uncounted(void* p) {
  if (p != nullptr) {
    g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
  }
}
}  // namespace

void* operator new(std::size_t size) {
  return Counted(size);
}
void* operator new[](std::size_t size) {
  return Counted(size);
}
void operator delete(void* p) noexcept {
  Uncounted(p);
}
void operator delete[](void* p) noexcept {
  Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Uncounted(p);
}

namespace {

constexpr int kRows = 65535;
const xls::FormatLocale kPoint{U'.', U',', "$"};

const std::string& SavedPath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("bench_sumarm_workbook_" + std::to_string(::getpid()) + ".xls"))
                                      .string();
  return path;
}

const std::string& PlainPath() {
  static const std::string path = SavedPath() + ".plain";
  return path;
}

grid::CellGrid Schedule() {
  static const char* const kRow[] = {"5", "12", "1", "5.65", "0.89", "5", "4.45"};
  sumarm::SpecificationSheet sheet;
  sheet.writeHeader();
  grid::CellGrid& grid = sheet.grid();
  grid.setRowCount(kRows);
  for (int row = 1; row < kRows; ++row) {
    for (int col = 0; col < 7; ++col)
      grid.setCell(col, row, kRow[col]);
  }
  return grid;
}

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Memory in use at the call's peak above what was in use before it, and what it keeps.
struct MemoryUse {
  long long peak = 0;
  long long kept = 0;
};

template <typename Call>
MemoryUse Measure(Call&& call) {
  const long long before = g_live.load();
  g_peak = before;
  call();
  return {g_peak.load() - before, g_live.load() - before};
}

void SetMemoryCounters(benchmark::State& state, MemoryUse use, double fileBytes) {
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["peak_MB"] = static_cast<double>(use.peak) / 1e6;
  state.counters["kept_MB"] = static_cast<double>(use.kept) / 1e6;
  state.counters["peak_per_file"] = static_cast<double>(use.peak - use.kept) / fileBytes;
}

void BM_SaveWorkbook(benchmark::State& state) {
  const grid::CellGrid sheet = Schedule();
  for (auto _ : state)
    sumarm::SaveWorkbook(sheet, SavedPath(), kPoint);
  const auto size = static_cast<double>(std::filesystem::file_size(SavedPath()));
  SetMemoryCounters(state, Measure([&] { sumarm::SaveWorkbook(sheet, SavedPath(), kPoint); }),
                    size);
  state.SetBytesProcessed(static_cast<long long>(size) * state.iterations());
}
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same byte count written as the save writes it: one write, flushed to the disk.
void BM_PlainWrite(benchmark::State& state) {
  const std::vector<char> bytes = FileBytes(SavedPath());
  for (auto _ : state) {
    {
      std::ofstream out(PlainPath(), std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const int descriptor = ::open(PlainPath().c_str(), O_WRONLY);
    ::fsync(descriptor);
    ::close(descriptor);
  }
  state.SetBytesProcessed(static_cast<long long>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadWorkbook(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<sumarm::SpecificationSheet>();
    state.ResumeTiming();
    sumarm::LoadWorkbook(sheet->grid(), SavedPath(), kPoint);
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
  const auto size = static_cast<double>(std::filesystem::file_size(SavedPath()));
  sumarm::SpecificationSheet sheet;
  SetMemoryCounters(
      state, Measure([&] { sumarm::LoadWorkbook(sheet.grid(), SavedPath(), kPoint); }), size);
  state.SetBytesProcessed(static_cast<long long>(size) * state.iterations());
}
BENCHMARK(BM_LoadWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state) {
  const auto size = std::filesystem::file_size(SavedPath());
  for (auto _ : state) {
    std::vector<char> bytes(size);
    std::ifstream in(SavedPath(), std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<long long>(size) * state.iterations());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then each workbook call against its plain I/O.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    Ratio("BM_SaveWorkbook/real_time", "BM_PlainWrite/real_time", "save / plain write");
    Ratio("BM_LoadWorkbook/real_time", "BM_PlainRead/real_time", "load / plain read");
  }

 private:
  void Ratio(const std::string& call, const std::string& plain, const char* label) {
    if (times_.count(call) && times_.count(plain) && times_[plain] > 0) {
      std::printf("%-20s %6.2fx (target: under 5x)\n", label, times_[call] / times_[plain]);
    }
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The file the load and the plain I/O read.
  sumarm::SaveWorkbook(Schedule(), SavedPath(), kPoint);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove(SavedPath());
  std::filesystem::remove(PlainPath());
  return 0;
}
