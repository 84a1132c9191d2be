// Workbook write and read on a full bar schedule (65,535 rows x 7 columns), against plain file
// I/O of the same bytes, with the peak memory each step allocates beyond its input.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "xls/reader.h"
#include "xls/writer.h"

namespace {

// Heap accounting: every allocation carries its size in a header.
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};
// The header is alignof(max_align_t) bytes long, so malloc's block plus kHeader keeps the
// alignment malloc gives, and the stored size_t fits inside it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Counts the requested size, not what malloc actually reserves. The compare-exchange loop only
// ever raises g_peak: a failed exchange reloads peak, and the loop ends once a value at least as
// high is stored.
void* Allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr)
    throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t now = g_current += size;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return block + kHeader;
}

// Reads back the size that Allocate stored, so every pointer freed here must have come from
// Allocate.
void Release(void* pointer) {
  if (pointer == nullptr)
    return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  g_current -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

// Peak bytes allocated while `work` runs, beyond what was allocated before it.
template <typename Work>
std::size_t PeakExtra(Work&& work) {
  // Resetting g_peak to the current total means the result is only what work adds. Allocations
  // made earlier, such as the static sheet and file bytes, are excluded.
  const std::size_t before = g_current.load();
  g_peak = before;
  work();
  return g_peak.load() - before;
}

}  // namespace

// The plain and array forms and the sized deletes all go through the counting pair, so they share
// the same header layout.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

namespace {

constexpr std::uint32_t kRows = 65535;

const xls::Worksheet& BarSchedule() {
  // Built once, on the first call. Callers reach it before their timed loops, so building it is
  // neither timed nor counted.
  static const xls::Worksheet sheet = [] {
    xls::Worksheet s;
    const xls::StyleId bold = s.AddStyle({xls::FontWeight::Bold, std::nullopt, "General"});
    const char* header[] = {"Брой", "Диаметър", "Дължина", "As", "Тегло", "Общо [m]", "Общо [kg]"};
    for (std::uint32_t c = 0; c < 7; ++c)
      s.SetText(0, c, header[c], bold);
    const double values[] = {5, 12, 1, 5.65, 0.89, 5, 4.45};
    // Row 0 holds the seven bold header texts and rows 1 to 65,534 hold numbers. That gives 7 ×
    // 65,535 = 458,745 cells, the count the read benchmarks check.
    for (std::uint32_t r = 1; r < kRows; ++r) {
      for (std::uint32_t c = 0; c < 7; ++c)
        s.SetNumber(r, c, values[c]);
    }
    for (std::uint32_t r = 0; r < kRows; ++r)
      s.SetRowHeight(r, 300);
    for (std::uint32_t c = 0; c < 7; ++c)
      s.SetColumnWidth(c, 3000);
    return s;
  }();
  return sheet;
}

const std::vector<std::uint8_t>& FileBytes() {
  // Written once and kept, so the plain I/O benchmarks and the readers all use the same bytes.
  static const std::vector<std::uint8_t> bytes = xls::WriteWorkbook(BarSchedule());
  return bytes;
}

std::filesystem::path TempFile() {
  return std::filesystem::temp_directory_path() / "bench_xls_schedule.xls";
}

void WriteFile(const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(TempFile().c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // fflush hands the stdio buffer to the operating system. Nothing here waits for the data to
  // reach the disk.
  std::fflush(file);
  std::fclose(file);
}

std::vector<std::uint8_t> ReadFile() {
  std::FILE* file = std::fopen(TempFile().c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  // The size comes from the position at the end of the file, so one fread fills the whole vector.
  // A short read aborts rather than timing a partial file.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
  std::fseek(file, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
  return bytes;
}

void Report(benchmark::State& state, std::size_t peak) {
  const double file = static_cast<double>(FileBytes().size());
  state.counters["file_MB"] = file / 1e6;
  state.counters["peak_extra_MB"] = static_cast<double>(peak) / 1e6;
  // The extra peak divided by the workbook's size. For example, a read that peaks at twice the
  // file bytes shows 2.
  state.counters["peak_per_file"] = static_cast<double>(peak) / file;
}

void BM_PlainFileWrite(benchmark::State& state) {
  const auto& bytes = FileBytes();
  for (auto _ : state)
    WriteFile(bytes);
  // Memory is not measured for writing, so zero is reported.
  Report(state, 0);
}

void BM_PlainFileRead(benchmark::State& state) {
  WriteFile(FileBytes());
  std::size_t peak = 0;
  for (auto _ : state) {
    // Each iteration overwrites peak, so the counters show the last iteration's value. The vector
    // that ReadFile returns is counted in it.
    peak = PeakExtra([] { benchmark::DoNotOptimize(ReadFile()); });
  }
  Report(state, peak);
}

void BM_WriteWorkbookBytes(benchmark::State& state) {
  const auto& sheet = BarSchedule();
  std::size_t peak = 0;
  for (auto _ : state) {
    peak = PeakExtra([&] { benchmark::DoNotOptimize(xls::WriteWorkbook(sheet)); });
  }
  Report(state, peak);
}

void BM_ReadWorkbookBytes(benchmark::State& state) {
  const auto& bytes = FileBytes();
  std::size_t peak = 0;
  for (auto _ : state) {
    peak = PeakExtra([&] {
      const xls::Worksheet sheet = xls::ReadWorkbook(bytes);
      // The count check uses the result and aborts if the sheet has lost or gained cells.
      if (sheet.CellCount() != 7u * kRows)
        std::abort();
    });
  }
  Report(state, peak);
}

void BM_LoadWorkbookFile(benchmark::State& state) {
  WriteFile(FileBytes());
  std::size_t peak = 0;
  for (auto _ : state) {
    peak = PeakExtra([&] {
      const xls::Worksheet sheet = xls::LoadWorkbookFile(TempFile());
      // The same check as for the in-memory read.
      if (sheet.CellCount() != 7u * kRows)
        std::abort();
    });
  }
  Report(state, peak);
}

BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWorkbookBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkbookBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorkbookFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
