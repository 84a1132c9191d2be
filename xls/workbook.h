#pragma once

// The worksheet model the workbook codec writes and reads: cells with values and styles,
// column widths, row heights and the sheet's name. Rows and columns are zero-based here;
// worksheet row 1 / column A is (0, 0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/error.h"
#include "xls/number_format.h"

namespace xls {

inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;
inline constexpr std::size_t kMaxTextLength = 32767;  // UTF-16 code units

enum class CellKind : std::uint8_t { Blank, Number, Text, Boolean, Error, Formula };

// Error values with their BIFF8 codes.
enum class ErrorCode : std::uint8_t {
  Null = 0x00,   // #NULL!
  Div0 = 0x07,   // #DIV/0!
  Value = 0x0F,  // #VALUE!
  Ref = 0x17,    // #REF!
  Name = 0x1D,   // #NAME?
  Num = 0x24,    // #NUM!
  NA = 0x2A,     // #N/A
};

// The text a spreadsheet shows for an error value ("#DIV/0!").
std::string_view ErrorText(ErrorCode code);
bool IsErrorCode(std::uint8_t code);

enum class FontWeight : std::uint8_t { Regular, Bold };

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct CellStyle {
  FontWeight font = FontWeight::Regular;
  std::optional<Rgb> fill;
  std::string number_format = "General";  // a number format code
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

using StyleId = std::uint16_t;  // index into Worksheet::Styles(); 0 is the default style

// The value a formula cell showed when it was last computed.
struct FormulaResult {
  enum class Kind : std::uint8_t { Number, Text, Boolean, Error };
  Kind kind = Kind::Number;
  double number = 0;
  std::string text;
  bool boolean = false;
  ErrorCode error = ErrorCode::NA;
  friend bool operator==(const FormulaResult&, const FormulaResult&) = default;
};

struct Formula {
  std::vector<std::uint8_t> rgce;  // compiled formula tokens (BIFF8 parsed expression)
  FormulaResult cached;
  friend bool operator==(const Formula&, const Formula&) = default;
};

class Worksheet;

// Read access to one cell; valid until the worksheet changes.
class CellView {
 public:
  std::uint32_t Row() const;
  std::uint16_t Column() const;
  CellKind Kind() const;
  double Number() const;                // Number cells
  std::string_view Text() const;        // Text cells, UTF-8
  bool Boolean() const;                 // Boolean cells
  ErrorCode Error() const;              // Error cells
  const xls::Formula& Formula() const;  // Formula cells
  StyleId Style() const;

 private:
  friend class Worksheet;
  CellView(const Worksheet* sheet, std::size_t index) : sheet_(sheet), index_(index) {}
  const Worksheet* sheet_;
  std::size_t index_;
};

// Rows and columns used: one past the last used row and column (0 when nothing is used).
struct UsedSize {
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  friend bool operator==(const UsedSize&, const UsedSize&) = default;
};

// One worksheet. Cells are kept compactly: a flat sorted vector of 16-byte entries, texts in
// one pool, formulas and styles in side tables. Setting a cell twice keeps the last value.
// Setters throw XlsError for what the file format cannot hold (row beyond 65,536, column
// beyond 256, text beyond 32,767 characters), so a write never starts on such a sheet.
class Worksheet {
 public:
  Worksheet();

  std::string name = "Sheet1";
  bool selected = true;
  std::uint16_t default_column_width = 8 * 256;  // 1/256 of a character width
  std::uint16_t default_row_height = 255;        // twips
  // The workbook's day numbering (DATEMODE), which dates in number cells count in.
  DateSystem date_system = DateSystem::From1900;

  // Styles are shared: adding an equal style returns the existing id.
  StyleId AddStyle(const CellStyle& style);
  const std::vector<CellStyle>& Styles() const { return styles_; }
  const CellStyle& Style(StyleId id) const { return styles_.at(id); }

  void SetBlank(std::uint32_t row, std::uint32_t column, StyleId style = 0);
  void SetNumber(std::uint32_t row, std::uint32_t column, double value, StyleId style = 0);
  void SetText(std::uint32_t row, std::uint32_t column, std::string_view utf8, StyleId style = 0);
  void SetBoolean(std::uint32_t row, std::uint32_t column, bool value, StyleId style = 0);
  void SetError(std::uint32_t row, std::uint32_t column, ErrorCode code, StyleId style = 0);
  void SetFormula(std::uint32_t row, std::uint32_t column, xls::Formula formula, StyleId style = 0);

  // Cells in row-major order.
  std::size_t CellCount() const;
  CellView CellAt(std::size_t index) const;
  std::optional<CellView> Find(std::uint32_t row, std::uint32_t column) const;

  void SetColumnWidth(std::uint32_t column, std::uint16_t width);  // 1/256 character
  std::optional<std::uint16_t> ColumnWidth(std::uint32_t column) const;
  void SetRowHeight(std::uint32_t row, std::uint16_t twips);  // at most 8192 (409.6 pt)
  std::optional<std::uint16_t> RowHeight(std::uint32_t row) const;
  // Rows with an own height, ascending.
  std::vector<std::uint32_t> RowsWithHeight() const;

  // Used rows are those with cells or an own height; used columns those with cells.
  xls::UsedSize UsedSize() const;

  // Bulk loading for the reader: cells may arrive in any order and are sorted on the next read
  // access (the last of duplicates kept). Texts are appended to the pool and addressed by index.
  void ReserveCells(std::size_t count);
  std::uint32_t AddPooledText(std::string_view utf8);
  std::size_t PooledTextCount() const { return text_spans_.size(); }
  void AppendPooledTextCell(std::uint32_t row, std::uint32_t column, std::uint32_t text_index,
                            StyleId style);
  void AppendNumberCell(std::uint32_t row, std::uint32_t column, double value, StyleId style);

 private:
  friend class CellView;

  // 16 bytes: the payload (number, or index into texts/formulas, or bool/error code) and the
  // cell's address, kind and style.
  struct Cell {
    union {
      double number;
      std::uint32_t index;
      std::uint8_t small;
    };
    std::uint16_t row;
    std::uint8_t column;
    CellKind kind;
    StyleId style;
  };
  static_assert(sizeof(Cell) == 16);

  struct TextSpan {
    std::uint32_t offset;
    std::uint32_t length;
  };

  static void CheckAddress(std::uint32_t row, std::uint32_t column);
  static std::uint32_t Key(std::uint32_t row, std::uint32_t column) { return row << 8 | column; }
  void CheckStyle(StyleId style) const;
  void Put(const Cell& cell);
  void Normalize() const {
    if (!sorted_)
      SortCells();
  }
  void SortCells() const;
  std::string_view PooledText(std::uint32_t index) const;

  // Sorting is deferred to the first read after out-of-order appends, so building a sheet in
  // any order stays O(n log n). The model is used from one thread.
  mutable std::vector<Cell> cells_;
  mutable bool sorted_ = true;
  std::uint32_t used_columns_ = 0;  // cells are never removed, so this only grows
  std::string text_pool_;
  std::vector<TextSpan> text_spans_;
  std::vector<xls::Formula> formulas_;
  std::vector<CellStyle> styles_;
  std::unordered_map<std::string, StyleId> style_ids_;  // style key to id, for AddStyle
  std::vector<std::uint16_t> column_widths_;            // kNoSize where unset
  std::vector<std::uint16_t> row_heights_;              // kNoSize where unset
};

inline std::uint32_t CellView::Row() const {
  return sheet_->cells_[index_].row;
}
inline std::uint16_t CellView::Column() const {
  return sheet_->cells_[index_].column;
}
inline CellKind CellView::Kind() const {
  return sheet_->cells_[index_].kind;
}
inline StyleId CellView::Style() const {
  return sheet_->cells_[index_].style;
}
inline double CellView::Number() const {
  const auto& cell = sheet_->cells_[index_];
  return cell.kind == CellKind::Number ? cell.number : 0.0;
}
inline std::size_t Worksheet::CellCount() const {
  Normalize();
  return cells_.size();
}
inline CellView Worksheet::CellAt(std::size_t index) const {
  Normalize();
  return CellView(this, index);
}

// Number of UTF-16 code units in UTF-8 text (invalid bytes count as one each).
std::size_t Utf16Length(std::string_view utf8);

}  // namespace xls
