#include "sumarm/workbook.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "sumarm/cell_values.h"
#include "xls/compound_file.h"
#include "xls/error.h"
#include "xls/formula.h"
#include "xls/reader.h"
#include "xls/writer.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sumarm {
namespace {

namespace fs = std::filesystem;

constexpr int kDigitPixels = 7;          // widest digit of Arial 10 at 96 dpi
constexpr int kColumnMarginPixels = 5;   // cell margins and the grid line
constexpr int kNarrowColumnPixels = 12;  // one character's width below a full character
constexpr int kTwipsPerPixel = 15;
constexpr int kMaxRowTwips = 8192;  // 409.6 points, the tallest row the format holds
constexpr xls::Rgb kWhite{255, 255, 255};

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string OsReason(int error) {
  return std::generic_category().message(error);
}

// --- saving ----------------------------------------------------------------------------

// Styles in use, found without comparing format strings for the usual General cells.
class StyleTable {
 public:
  explicit StyleTable(xls::Worksheet& worksheet) : worksheet_(worksheet) {
    plain_[0] = 0;
    plain_[1] = worksheet_.AddStyle({xls::FontWeight::Bold, std::nullopt, "General"});
  }

  xls::StyleId Get(bool bold, const std::optional<xls::Rgb>& fill, const std::string& format) {
    // A fixed-size comparison the compiler does inline.
    if (!fill && format.size() == 7 && std::memcmp(format.data(), "General", 7) == 0)
      return plain_[bold ? 1 : 0];
    const xls::CellStyle style{bold ? xls::FontWeight::Bold : xls::FontWeight::Regular, fill,
                               format};
    for (const auto& [known, id] : others_) {
      if (known == style)
        return id;
    }
    const xls::StyleId id = worksheet_.AddStyle(style);
    others_.emplace_back(style, id);
    return id;
  }

 private:
  xls::Worksheet& worksheet_;
  xls::StyleId plain_[2] = {};
  std::vector<std::pair<xls::CellStyle, xls::StyleId>> others_;
};

std::optional<xls::Rgb> FillOf(const grid::CellGrid& sheet, int col, int row) {
  const std::optional<grid::Color> color = sheet.cellColor(col, row);
  if (!color)
    return std::nullopt;
  const xls::Rgb rgb{color->red, color->green, color->blue};
  if (rgb == kWhite)
    return std::nullopt;
  return rgb;
}

// A bar schedule repeats few values (counts, the catalogue's diameters and unit weights, the
// lengths), so both directions remember recent conversions of short texts and of numbers in a
// small direct-mapped table. Texts up to 15 bytes stay in std::string's own buffer, so a hit
// allocates nothing.
constexpr std::size_t kRecentSlots = 1024;
constexpr std::size_t kShortText = 15;

// FNV-1a: texts here are at most 15 bytes, where a general-purpose hash costs more.
std::size_t ShortHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

class RecentSavedValues {
 public:
  const SavedValue& Get(const std::string& text, const xls::FormatLocale& locale) {
    if (text.size() > kShortText) {
      uncached_ = SavedValueFromText(text, locale);
      return uncached_;
    }
    Entry& entry = slots_[ShortHash(text) % kRecentSlots];
    if (!entry.used || entry.text != text) {
      entry.value = SavedValueFromText(text, locale);
      entry.text = text;
      entry.used = true;
    }
    return entry.value;
  }

 private:
  struct Entry {
    bool used = false;
    std::string text;
    SavedValue value;
  };
  std::vector<Entry> slots_ = std::vector<Entry>(kRecentSlots);
  SavedValue uncached_;
};

class RecentNumberTexts {
 public:
  std::string Get(const xls::CellView& cell, const xls::Worksheet& worksheet,
                  const xls::FormatLocale& locale) {
    const std::string& format = worksheet.Style(cell.Style()).number_format;
    if (cell.Kind() != xls::CellKind::Number)
      return SheetTextFromCell(cell, format, locale, worksheet.date_system);
    const auto bits = std::bit_cast<std::uint64_t>(cell.Number());
    Entry& entry = slots_[(bits * 0x9E3779B97F4A7C15ull + cell.Style()) >> 54];
    if (!entry.used || entry.bits != bits || entry.style != cell.Style()) {
      entry.text = SheetTextFromCell(cell, format, locale, worksheet.date_system);
      entry.bits = bits;
      entry.style = cell.Style();
      entry.used = entry.text.size() <= kShortText;
    }
    return entry.text;
  }

 private:
  struct Entry {
    bool used = false;
    std::uint64_t bits = 0;
    xls::StyleId style = 0;
    std::string text;
  };
  static_assert(kRecentSlots == std::size_t{1} << 10);  // the top ten bits of the hash
  std::vector<Entry> slots_ = std::vector<Entry>(kRecentSlots);
};

// A uniquely named file beside the target, written completely and flushed to the disk before
// it replaces the target, so that a failed save never leaves a half-written workbook.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& target, const std::string& shownTarget)
      : shownTarget_(shownTarget) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0;; ++attempt) {
      path_ = target;
      path_.replace_filename(fs::path(u8".") += target.filename());
      std::string suffix = ".";
      suffix += std::to_string(stamp % 1000000007ull);
      suffix += '-';
      suffix += std::to_string(counter++);
      suffix += ".tmp";
      path_ += suffix;
      if (Create())
        return;
      const int error = errno;
      if (error != EEXIST || attempt == 20)
        throw WorkbookError("Cannot save " + shownTarget_ + ": " + OsReason(error));
    }
  }

  ~TemporaryFile() {
    if (descriptor_ >= 0)
      Close();
    if (!committed_) {
      std::error_code ignored;
      fs::remove(path_, ignored);
    }
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Writes all bytes, flushes them to the disk and closes the file; a failure names the
  // target and the system's reason.
  void WriteAll(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 30);
      const auto written = WriteSome(bytes.data() + done, chunk);
      if (written < 0) {
        if (errno == EINTR)
          continue;
        Fail(errno);
      }
      if (written == 0)
        Fail(ENOSPC);
      done += static_cast<std::size_t>(written);
    }
    if (!Sync())
      Fail(errno);
    if (!Close())
      Fail(errno);
  }

  // Moves the file over the target, with the permissions of the file it replaces.
  void Replace(const fs::path& target) {
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    if (!error && fs::is_regular_file(old))
      fs::permissions(path_, old.permissions(), error);
    fs::rename(path_, target, error);
    if (error) {
      throw WorkbookError("Cannot save " + shownTarget_ + ": " + error.message());
    }
    committed_ = true;
    SyncFolder(target);
  }

 private:
  [[noreturn]] void Fail(int error) {
    throw WorkbookError("Cannot save " + shownTarget_ + ": " + OsReason(error));
  }

#ifdef _WIN32
  bool Create() {
    return _wsopen_s(&descriptor_, path_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                     _SH_DENYRW, _S_IREAD | _S_IWRITE) == 0;
  }
  long long WriteSome(const std::uint8_t* data, std::size_t size) {
    return _write(descriptor_, data, static_cast<unsigned>(size));
  }
  bool Sync() {
    return _commit(descriptor_) == 0;
  }
  bool Close() {
    const int result = _close(descriptor_);
    descriptor_ = -1;
    return result == 0;
  }
  static void SyncFolder(const fs::path&) {}
#else
  bool Create() {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return descriptor_ >= 0;
  }
  long long WriteSome(const std::uint8_t* data, std::size_t size) {
    return ::write(descriptor_, data, size);
  }
  bool Sync() {
    return ::fsync(descriptor_) == 0;
  }
  bool Close() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0;
  }
  // The rename itself reaches the disk with the folder's entry; a failure here loses nothing
  // that the rename has not already made visible.
  static void SyncFolder(const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty())
      folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
      ::fsync(descriptor);
      ::close(descriptor);
    }
  }
#endif

  std::string shownTarget_;
  fs::path path_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// --- loading ---------------------------------------------------------------------------

bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size())
    return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& path, const std::string& shownPath) {
  const auto fail = [&](const std::string& reason) -> WorkbookError {
    return WorkbookError("Cannot load " + shownPath + ": " + reason);
  };
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error)
    throw fail(error.message());
  if (fs::is_directory(status))
    throw fail("it is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw fail(errno != 0 ? OsReason(errno) : "the file cannot be opened");
  const std::uintmax_t size = fs::file_size(path, error);
  std::vector<std::uint8_t> bytes;
  if (!error)
    bytes.reserve(static_cast<std::size_t>(size));
  // Read to the end rather than trusting the size: the file may change under us.
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (!in)
      break;
  }
  if (in.bad())
    throw fail("the file cannot be read");
  return bytes;
}

}  // namespace

// --- sizes -----------------------------------------------------------------------------

std::uint16_t ColumnWidthFromPixels(int pixels) {
  pixels = std::max(0, pixels);
  const double characters = pixels < kNarrowColumnPixels
                                ? static_cast<double>(pixels) / kNarrowColumnPixels
                                : static_cast<double>(pixels - kColumnMarginPixels) / kDigitPixels;
  return static_cast<std::uint16_t>(std::min(65535.0, std::round(characters * 256)));
}

int PixelsFromColumnWidth(std::uint16_t width) {
  const double characters = width / 256.0;
  if (characters < 1)
    return static_cast<int>(std::lround(characters * kNarrowColumnPixels));
  return static_cast<int>(std::lround(characters * kDigitPixels)) + kColumnMarginPixels;
}

std::uint16_t RowHeightFromPixels(int pixels) {
  return static_cast<std::uint16_t>(std::clamp(pixels * kTwipsPerPixel, 0, kMaxRowTwips));
}

int PixelsFromRowHeight(std::uint16_t twips) {
  return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

std::string CellName(int col, int row) {
  std::string letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// --- the two halves --------------------------------------------------------------------

xls::Worksheet WorksheetFromSheet(const grid::CellGrid& sheet, const xls::FormatLocale& locale) {
  const int rows = sheet.rowCount();
  const int cols = sheet.colCount();
  if (rows > static_cast<int>(xls::kMaxRows)) {
    throw WorkbookError("the sheet has " + std::to_string(rows) +
                        " rows; an Excel 97-2003 worksheet holds at most " +
                        std::to_string(xls::kMaxRows));
  }
  if (cols > static_cast<int>(xls::kMaxColumns)) {
    throw WorkbookError("the sheet has " + std::to_string(cols) +
                        " columns; an Excel 97-2003 worksheet holds at most " +
                        std::to_string(xls::kMaxColumns));
  }

  xls::Worksheet worksheet;
  worksheet.name = "Sheet1";
  worksheet.selected = true;
  worksheet.default_row_height = RowHeightFromPixels(sheet.defaultRowHeight());
  worksheet.default_column_width = ColumnWidthFromPixels(sheet.defaultColWidth());
  for (int c = 0; c < cols; ++c)
    worksheet.SetColumnWidth(static_cast<std::uint32_t>(c),
                             ColumnWidthFromPixels(sheet.colWidth(c)));

  StyleTable styles(worksheet);
  RecentSavedValues values;
  // Room for every cell, so that the cells are not copied while the vector grows; a very large
  // sheet, which is mostly empty, grows instead of reserving for cells it does not have.
  constexpr std::size_t kReserveCap = std::size_t{1} << 20;  // 16 MB of cells
  worksheet.ReserveCells(
      std::min(kReserveCap, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)));
  for (int r = 0; r < rows; ++r) {
    const auto row = static_cast<std::uint32_t>(r);
    // Every row gets its own height, so a reader sees exactly the sheet's rows as used.
    worksheet.SetRowHeight(row, RowHeightFromPixels(sheet.rowHeight(r)));
    const bool bold = r < sheet.fixedRows();
    for (int c = 0; c < cols; ++c) {
      const auto col = static_cast<std::uint32_t>(c);
      const SavedValue& value = values.Get(sheet.cell(c, r), locale);
      const xls::StyleId style = styles.Get(bold, FillOf(sheet, c, r), value.numberFormat);
      switch (value.kind) {
        case xls::CellKind::Number:
          worksheet.SetNumber(row, col, value.number, style);
          break;
        case xls::CellKind::Boolean:
          worksheet.SetBoolean(row, col, value.boolean, style);
          break;
        case xls::CellKind::Text: {
          const std::size_t length = xls::Utf16Length(value.text);
          if (length > xls::kMaxTextLength) {
            throw WorkbookError("cell " + CellName(c, r) + " holds " + std::to_string(length) +
                                " characters; an Excel 97-2003 cell holds at most " +
                                std::to_string(xls::kMaxTextLength));
          }
          worksheet.SetText(row, col, value.text, style);
          break;
        }
        case xls::CellKind::Formula:
          try {
            worksheet.SetFormula(row, col, CompileSheetFormula(value.text), style);
          } catch (const xls::XlsError& error) {
            throw WorkbookError("cell " + CellName(c, r) + ": " + error.what());
          }
          break;
        case xls::CellKind::Blank:
        case xls::CellKind::Error:
          // An empty cell is written only when it carries formatting, and in the last cell
          // of the sheet, so that a reader sees the last column as used too.
          if (style != 0 || (r == rows - 1 && c == cols - 1))
            worksheet.SetBlank(row, col, style);
          break;
      }
    }
  }
  return worksheet;
}

void SheetFromWorksheet(grid::CellGrid& sheet, const xls::Worksheet& worksheet,
                        const xls::FormatLocale& locale) {
  const xls::UsedSize used = worksheet.UsedSize();
  sheet.clear();
  if (static_cast<int>(used.rows) > sheet.fixedRows())
    sheet.setRowCount(static_cast<int>(used.rows));
  if (static_cast<int>(used.columns) > sheet.fixedCols())
    sheet.setColCount(static_cast<int>(used.columns));

  // Defaults first: they reset every row and column, and the own sizes below differ from
  // them only where the file says so (a grid announces every size change as a new layout).
  sheet.setDefaultRowHeight(PixelsFromRowHeight(worksheet.default_row_height));
  sheet.setDefaultColWidth(PixelsFromColumnWidth(worksheet.default_column_width));
  for (const std::uint32_t row : worksheet.RowsWithHeight()) {
    if (static_cast<int>(row) >= sheet.rowCount())
      break;
    sheet.setRowHeight(static_cast<int>(row), PixelsFromRowHeight(*worksheet.RowHeight(row)));
  }
  for (int c = 0; c < sheet.colCount(); ++c) {
    if (const auto width = worksheet.ColumnWidth(static_cast<std::uint32_t>(c)))
      sheet.setColWidth(c, PixelsFromColumnWidth(*width));
  }

  const int rows = sheet.rowCount();
  const int cols = sheet.colCount();
  RecentNumberTexts texts;
  for (std::size_t i = 0, count = worksheet.CellCount(); i < count; ++i) {
    const xls::CellView cell = worksheet.CellAt(i);
    const int row = static_cast<int>(cell.Row());
    if (row >= rows)
      break;  // cells come in row order
    const int col = cell.Column();
    if (col >= cols || cell.Kind() == xls::CellKind::Blank)
      continue;
    sheet.setCell(col, row, texts.Get(cell, worksheet, locale));
  }
}

// --- files -----------------------------------------------------------------------------

void SaveWorkbook(const grid::CellGrid& sheet, const std::string& utf8Path,
                  const xls::FormatLocale& locale) {
  std::vector<std::uint8_t> bytes;
  try {
    // In steps, each dropping what the next no longer needs: the cells, then the stream.
    std::vector<std::uint8_t> stream = xls::WriteWorkbookStream(WorksheetFromSheet(sheet, locale));
    const xls::cfb::StreamToWrite streams[] = {{"Workbook", stream}};
    bytes = xls::cfb::WriteCompoundFile(streams);
  } catch (const WorkbookError& error) {
    throw WorkbookError("Cannot save " + utf8Path + ": " + error.what());
  } catch (const xls::XlsError& error) {
    throw WorkbookError("Cannot save " + utf8Path + ": " + error.what());
  }
  const fs::path target = PathFromUtf8(utf8Path);
  TemporaryFile temporary(target, utf8Path);
  temporary.WriteAll(bytes);
  temporary.Replace(target);
}

void LoadWorkbook(grid::CellGrid& sheet, const std::string& utf8Path,
                  const xls::FormatLocale& locale) {
  // Text files are the usual wrong choice in the dialog; they are refused whatever they hold.
  for (const std::string_view extension : {".csv", ".txt"}) {
    if (HasExtension(utf8Path, extension)) {
      throw WorkbookError("Cannot load " + utf8Path + ": a " + std::string(extension) +
                          " file is not an Excel 97-2003 workbook");
    }
  }
  const fs::path path = PathFromUtf8(utf8Path);
  xls::Worksheet worksheet;
  {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, utf8Path);
    try {
      worksheet = xls::ReadWorkbook(bytes);
    } catch (const xls::XlsError& error) {
      throw WorkbookError("Cannot load " + utf8Path + ": " + error.what());
    }
  }  // the file's bytes go before the sheet grows
  // A view redraws the loaded sheet once instead of once per cell.
  const grid::CellGrid::UpdateBatch batch(sheet);
  SheetFromWorksheet(sheet, worksheet, locale);
}

}  // namespace sumarm
