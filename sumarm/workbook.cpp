#include "sumarm/workbook.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "sumarm/cell_values.h"
#include "sumarm/workbook_file.h"
#include "xls/compound_file.h"
#include "xls/error.h"
#include "xls/formula.h"
#include "xls/reader.h"
#include "xls/writer.h"

namespace sumarm {
namespace {

constexpr int kDigitPixels = 7;          // widest digit of Arial 10 at 96 dpi
constexpr int kColumnMarginPixels = 5;   // cell margins and the grid line
constexpr int kNarrowColumnPixels = 12;  // one character's width below a full character
constexpr int kTwipsPerPixel = 15;
constexpr int kMaxRowTwips = 8192;  // 409.6 points, the tallest row the format holds
constexpr xls::Rgb kWhite{255, 255, 255};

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

// --- loading ---------------------------------------------------------------------------

bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size())
    return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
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

namespace {

// A cell text as the format can hold it.
const std::string& CheckedText(const std::string& text, int col, int row) {
  const std::size_t length = xls::Utf16Length(text);
  if (length > xls::kMaxTextLength) {
    throw WorkbookError("cell " + CellName(col, row) + " holds " + std::to_string(length) +
                        " characters; an Excel 97-2003 cell holds at most " +
                        std::to_string(xls::kMaxTextLength));
  }
  return text;
}

}  // namespace

// --- the two halves --------------------------------------------------------------------

xls::Worksheet WorksheetFromSheet(const grid::CellGrid& sheet, const xls::FormatLocale& locale,
                                  SaveReport* report) {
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
        case xls::CellKind::Text:
          worksheet.SetText(row, col, CheckedText(value.text, c, r), style);
          break;
        case xls::CellKind::Formula: {
          std::optional<xls::Formula> formula;
          try {
            formula = CompileSheetFormula(value.text);
          } catch (const xls::XlsError&) {
            // One typo must not keep the whole schedule from being saved: the cell keeps what
            // was typed, as text, and the save says so.
          }
          if (formula) {
            worksheet.SetFormula(row, col, std::move(*formula), style);
          } else {
            worksheet.SetText(row, col, CheckedText(WithLineFeeds(sheet.cell(c, r)), c, r), style);
            if (report != nullptr)
              report->formulasKeptAsText.push_back(CellName(c, r));
          }
          break;
        }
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

SaveReport SaveWorkbook(const grid::CellGrid& sheet, const std::string& utf8Path,
                        const xls::FormatLocale& locale) {
  SaveReport report;
  std::vector<std::uint8_t> bytes;
  try {
    // In steps, each dropping what the next no longer needs: the cells, then the stream.
    std::vector<std::uint8_t> stream =
        xls::WriteWorkbookStream(WorksheetFromSheet(sheet, locale, &report));
    const xls::cfb::StreamToWrite streams[] = {{"Workbook", stream}};
    bytes = xls::cfb::WriteCompoundFile(streams);
  } catch (const WorkbookError& error) {
    throw WorkbookError("Cannot save " + utf8Path + ": " + error.what());
  } catch (const xls::XlsError& error) {
    throw WorkbookError("Cannot save " + utf8Path + ": " + error.what());
  } catch (const std::bad_alloc&) {
    throw WorkbookError("Cannot save " + utf8Path +
                        ": there is not enough memory to build the workbook");
  }
  ReplaceFile(utf8Path, bytes);
  return report;
}

std::string KeptAsTextNotice(const SaveReport& report) {
  const std::vector<std::string>& cells = report.formulasKeptAsText;
  if (cells.empty())
    return {};
  constexpr std::size_t kNamed = 20;
  std::string names;
  for (std::size_t i = 0; i < cells.size() && i < kNamed; ++i)
    names += (i == 0 ? "" : ", ") + cells[i];
  if (cells.size() > kNamed)
    names += " and " + std::to_string(cells.size() - kNamed) + " more";
  const bool one = cells.size() == 1;
  return std::string("The workbook was saved. ") + (one ? "The formula in " : "The formulas in ") +
         names + (one ? " is" : " are") + " not valid in an Excel 97-2003 workbook, so " +
         (one ? "it was" : "they were") + " saved as the text typed.";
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
  const auto outOfMemory = [&] {
    return WorkbookError("Cannot load " + utf8Path +
                         ": there is not enough memory to read this workbook");
  };
  xls::Worksheet worksheet;
  try {
    const std::vector<std::uint8_t> bytes = ReadWorkbookFile(utf8Path);
    try {
      worksheet = xls::ReadWorkbook(bytes);
    } catch (const xls::XlsError& error) {
      throw WorkbookError(LoadFailureMessage(utf8Path, error));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::length_error&) {
      throw;
    } catch (const std::exception& error) {
      // Not foreseen by the reader: still a damaged workbook to the engineer.
      throw WorkbookError(LoadFailureMessage(utf8Path, xls::XlsError(error.what())));
    }
  } catch (const std::bad_alloc&) {
    throw outOfMemory();
  } catch (const std::length_error&) {
    throw outOfMemory();
  }  // the file's bytes go before the sheet grows
  // A view redraws the loaded sheet once instead of once per cell.
  const grid::CellGrid::UpdateBatch batch(sheet);
  try {
    SheetFromWorksheet(sheet, worksheet, locale);
  } catch (const std::bad_alloc&) {
    throw outOfMemory();
  }
}

}  // namespace sumarm
