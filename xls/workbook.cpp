/*
 * Implements the worksheet model: error-code helpers, CellView reads, style interning and the cell
 * store. Each setter checks the address, the style id and its payload before calling Put. Put
 * appends in O(1) while cells arrive in ascending row-major order, and otherwise only marks the
 * vector unsorted. Normalize, run by Find, UsedSize, CellCount and CellAt, then stable-sorts the
 * cells and drops superseded duplicates. Texts live in one pool addressed by spans and formulas in
 * a side vector, both reached through the cell's index. Widths and heights are vectors padded with
 * kNoSize meaning unset.
 */
#include "xls/workbook.h"

#include <algorithm>

#include "xls/error.h"

namespace xls {
namespace {

// Marks an unset width or height. A real width of 0xFFFF is therefore stored as 0xFFFE.
constexpr std::uint16_t kNoSize = 0xFFFF;
constexpr std::uint16_t kMaxRowHeight = 8192;
constexpr std::size_t kMaxStyles = 4000;

// A fixed-length prefix (weight letter, then 'N' or 'F' plus three raw colour bytes) comes before
// the format code, so two different styles never share a key. For example, bold with fill
// (255,0,0) and "0.00" gives 'B','F',0xFF,0x00,0x00,"0.00".
std::string StyleKey(const CellStyle& style) {
  std::string key;
  key += style.font == FontWeight::Bold ? 'B' : 'R';
  if (style.fill) {
    key += 'F';
    key += static_cast<char>(style.fill->red);
    key += static_cast<char>(style.fill->green);
    key += static_cast<char>(style.fill->blue);
  } else {
    key += 'N';
  }
  key += style.number_format;
  return key;
}

}  // namespace

std::string_view ErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::Null:
      return "#NULL!";
    case ErrorCode::Div0:
      return "#DIV/0!";
    case ErrorCode::Value:
      return "#VALUE!";
    case ErrorCode::Ref:
      return "#REF!";
    case ErrorCode::Name:
      return "#NAME?";
    case ErrorCode::Num:
      return "#NUM!";
    case ErrorCode::NA:
      return "#N/A";
  }
  // Reached only for a value outside the enumerators, such as one cast from an arbitrary byte.
  return "#N/A";
}

// Exactly the seven ErrorCode values. SetError and SetFormula use this to reject any other byte.
bool IsErrorCode(std::uint8_t code) {
  switch (code) {
    case 0x00:
    case 0x07:
    case 0x0F:
    case 0x17:
    case 0x1D:
    case 0x24:
    case 0x2A:
      return true;
    default:
      return false;
  }
}

std::string_view CellView::Text() const {
  const auto& cell = sheet_->cells_[index_];
  // The view points into text_pool_, so a later AddPooledText that reallocates the pool
  // invalidates it.
  return cell.kind == CellKind::Text ? sheet_->PooledText(cell.index) : std::string_view();
}

bool CellView::Boolean() const {
  const auto& cell = sheet_->cells_[index_];
  // Cells of any other kind read as false, just as Error falls back to #N/A.
  return cell.kind == CellKind::Boolean && cell.small != 0;
}

ErrorCode CellView::Error() const {
  const auto& cell = sheet_->cells_[index_];
  return cell.kind == CellKind::Error ? static_cast<ErrorCode>(cell.small) : ErrorCode::NA;
}

const Formula& CellView::Formula() const {
  const auto& cell = sheet_->cells_[index_];
  if (cell.kind != CellKind::Formula)
    throw XlsError("Cell is not a formula cell");
  return sheet_->formulas_[cell.index];
}

// Seeds id 0 with a default CellStyle, so the default style argument of the setters is valid at
// once and AddStyle of a default style returns 0.
Worksheet::Worksheet() {
  styles_.emplace_back();
  style_ids_.emplace(StyleKey(styles_[0]), 0);
}

StyleId Worksheet::AddStyle(const CellStyle& style) {
  // Readers look a style up once per XF record, and a file may hold thousands of those.
  std::string key = StyleKey(style);
  // The lookup runs before the limit checks, so an existing style is still returned once
  // kMaxStyles is reached.
  if (const auto found = style_ids_.find(key); found != style_ids_.end())
    return found->second;
  if (styles_.size() >= kMaxStyles) {
    throw XlsError("Cell styles: expected at most " + std::to_string(kMaxStyles) +
                   " different styles, found more");
  }
  // Measured in UTF-16 units, the count the file stores, not in UTF-8 bytes.
  if (Utf16Length(style.number_format) > 255) {
    throw XlsError("Number format: expected at most 255 characters, found " +
                   std::to_string(Utf16Length(style.number_format)));
  }
  styles_.push_back(style);
  const auto id = static_cast<StyleId>(styles_.size() - 1);
  style_ids_.emplace(std::move(key), id);
  return id;
}

void Worksheet::CheckAddress(std::uint32_t row, std::uint32_t column) {
  if (row >= kMaxRows) {
    // Adding 1ull reports a one-based number without wrapping when row is UINT32_MAX.
    throw XlsError("Cell row: expected at most 65536 rows, found row " +
                   std::to_string(row + 1ull));
  }
  if (column >= kMaxColumns) {
    throw XlsError("Cell column: expected at most 256 columns, found column " +
                   std::to_string(column + 1ull));
  }
}

void Worksheet::CheckStyle(StyleId style) const {
  if (style >= styles_.size()) {
    throw XlsError("Cell style: expected an id below " + std::to_string(styles_.size()) +
                   ", found " + std::to_string(style));
  }
}

void Worksheet::Put(const Cell& cell) {
  // Grows even when the call replaces an existing cell, and never shrinks.
  used_columns_ = std::max<std::uint32_t>(used_columns_, cell.column + 1u);
  // Fast path: the new address is strictly after the last one, so the vector stays sorted.
  if (cells_.empty() ||
      (sorted_ && Key(cells_.back().row, cells_.back().column) < Key(cell.row, cell.column))) {
    cells_.push_back(cell);
    return;
  }
  // Setting the last cell again overwrites it in place and keeps the vector sorted.
  if (sorted_ && Key(cells_.back().row, cells_.back().column) == Key(cell.row, cell.column)) {
    cells_.back() = cell;
    return;
  }
  // Any other order, or any call once unsorted, just appends. For example, (0,0), (0,1), then
  // (0,0) again leaves the vector unsorted until the next read.
  sorted_ = false;
  cells_.push_back(cell);
}

void Worksheet::SortCells() const {
  // Stable, so equal addresses stay in the order they were set, which the deduplication below
  // depends on.
  std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
    return Key(a.row, a.column) < Key(b.row, b.column);
  });
  // Keep the last of each run of equal addresses: it was set last.
  std::size_t out = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    // A cell is copied only when the next one has a different address. For example, keys 5, 5, 7
    // keep the second 5 and the 7.
    if (i + 1 < cells_.size() &&
        Key(cells_[i].row, cells_[i].column) == Key(cells_[i + 1].row, cells_[i + 1].column)) {
      continue;
    }
    cells_[out++] = cells_[i];
  }
  cells_.resize(out);
  sorted_ = true;
}

void Worksheet::SetBlank(std::uint32_t row, std::uint32_t column, StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  Cell cell{};
  cell.index = 0;
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Blank;
  cell.style = style;
  Put(cell);
}

void Worksheet::SetNumber(std::uint32_t row, std::uint32_t column, double value, StyleId style) {
  // AppendNumberCell performs the same address and style checks as the other setters.
  AppendNumberCell(row, column, value, style);
}

void Worksheet::SetText(std::uint32_t row, std::uint32_t column, std::string_view utf8,
                        StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  const std::size_t length = Utf16Length(utf8);
  if (length > kMaxTextLength) {
    throw XlsError("Cell text: expected at most 32767 characters, found " + std::to_string(length));
  }
  // The text enters the pool only after the length check, so a rejected text leaves no span
  // behind.
  AppendPooledTextCell(row, column, AddPooledText(utf8), style);
}

void Worksheet::SetBoolean(std::uint32_t row, std::uint32_t column, bool value, StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  Cell cell{};
  cell.index = 0;
  cell.small = value ? 1 : 0;
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Boolean;
  cell.style = style;
  Put(cell);
}

void Worksheet::SetError(std::uint32_t row, std::uint32_t column, ErrorCode code, StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  if (!IsErrorCode(static_cast<std::uint8_t>(code))) {
    throw XlsError("Cell error code: expected one of the seven error values, found " +
                   std::to_string(static_cast<int>(code)));
  }
  Cell cell{};
  cell.index = 0;
  cell.small = static_cast<std::uint8_t>(code);
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Error;
  cell.style = style;
  Put(cell);
}

void Worksheet::SetFormula(std::uint32_t row, std::uint32_t column, xls::Formula formula,
                           StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  if (formula.rgce.size() > 0xFFFF) {
    throw XlsError("Formula tokens: expected at most 65535 bytes, found " +
                   std::to_string(formula.rgce.size()));
  }
  if (formula.cached.kind == FormulaResult::Kind::Text &&
      Utf16Length(formula.cached.text) > kMaxTextLength) {
    throw XlsError("Formula result text: expected at most 32767 characters, found " +
                   std::to_string(Utf16Length(formula.cached.text)));
  }
  if (formula.cached.kind == FormulaResult::Kind::Error &&
      !IsErrorCode(static_cast<std::uint8_t>(formula.cached.error))) {
    throw XlsError("Formula result error code: expected one of the seven error values, found " +
                   std::to_string(static_cast<int>(formula.cached.error)));
  }
  // Every check comes before the push, so a rejected formula adds nothing to formulas_.
  formulas_.push_back(std::move(formula));
  Cell cell{};
  // The cell's index is the formula's position in formulas_, which Formula() reads back.
  cell.index = static_cast<std::uint32_t>(formulas_.size() - 1);
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Formula;
  cell.style = style;
  Put(cell);
}

std::optional<CellView> Worksheet::Find(std::uint32_t row, std::uint32_t column) const {
  // Out-of-range addresses return nullopt rather than throwing as the setters do.
  if (row >= kMaxRows || column >= kMaxColumns)
    return std::nullopt;
  Normalize();
  // Key is row << 8 | column. Column is below 256, so keys order row-major: (2,3) gives 515.
  const std::uint32_t key = Key(row, column);
  const auto found =
      std::lower_bound(cells_.begin(), cells_.end(), key,
                       [](const Cell& c, std::uint32_t k) { return Key(c.row, c.column) < k; });
  if (found == cells_.end() || Key(found->row, found->column) != key)
    return std::nullopt;
  return CellView(this, static_cast<std::size_t>(found - cells_.begin()));
}

void Worksheet::SetColumnWidth(std::uint32_t column, std::uint16_t width) {
  // Row 0 is always in range, so only the column is checked.
  CheckAddress(0, column);
  if (width == kNoSize)
    width = kNoSize - 1;
  if (column_widths_.size() <= column)
    column_widths_.resize(column + 1, kNoSize);
  column_widths_[column] = width;
}

std::optional<std::uint16_t> Worksheet::ColumnWidth(std::uint32_t column) const {
  if (column >= column_widths_.size() || column_widths_[column] == kNoSize)
    return std::nullopt;
  return column_widths_[column];
}

void Worksheet::SetRowHeight(std::uint32_t row, std::uint16_t twips) {
  CheckAddress(row, 0);
  // Capping at 8192 also keeps a height from ever equalling kNoSize.
  if (twips > kMaxRowHeight) {
    throw XlsError("Row height: expected at most 8192 twips, found " + std::to_string(twips));
  }
  if (row_heights_.size() <= row)
    row_heights_.resize(row + 1, kNoSize);
  row_heights_[row] = twips;
}

std::optional<std::uint16_t> Worksheet::RowHeight(std::uint32_t row) const {
  if (row >= row_heights_.size() || row_heights_[row] == kNoSize)
    return std::nullopt;
  return row_heights_[row];
}

std::vector<std::uint32_t> Worksheet::RowsWithHeight() const {
  std::vector<std::uint32_t> rows;
  // Scanning by index gives the ascending order the header promises.
  for (std::uint32_t r = 0; r < row_heights_.size(); ++r) {
    if (row_heights_[r] != kNoSize)
      rows.push_back(r);
  }
  return rows;
}

UsedSize Worksheet::UsedSize() const {
  Normalize();
  xls::UsedSize size;
  size.columns = used_columns_;
  if (!cells_.empty())
    size.rows = cells_.back().row + 1u;
  // Rows with an own height beyond the last cell also count. For example, a last cell in row 4
  // gives 5 rows, and a height set on row 9 raises that to 10, the first set row found scanning
  // down from the end.
  for (std::uint32_t r = static_cast<std::uint32_t>(row_heights_.size()); r > size.rows; --r) {
    if (row_heights_[r - 1] != kNoSize) {
      size.rows = r;
      break;
    }
  }
  return size;
}

void Worksheet::ReserveCells(std::size_t count) {
  cells_.reserve(count);
}

std::uint32_t Worksheet::AddPooledText(std::string_view utf8) {
  // Keeps every offset and length within uint32_t. The check runs before anything is appended, so
  // a failure leaves the pool unchanged. Equal texts are not shared: each call adds a new span.
  if (text_pool_.size() + utf8.size() > 0xFFFFFFFFu || text_spans_.size() >= 0xFFFFFFFFu) {
    throw XlsError("Text pool: expected under 4 GiB of cell text, found more");
  }
  text_spans_.push_back(
      {static_cast<std::uint32_t>(text_pool_.size()), static_cast<std::uint32_t>(utf8.size())});
  text_pool_.append(utf8);
  return static_cast<std::uint32_t>(text_spans_.size() - 1);
}

std::string_view Worksheet::PooledText(std::uint32_t index) const {
  // No bounds check. Text cells carry indexes already checked by AppendPooledTextCell.
  const TextSpan span = text_spans_[index];
  return std::string_view(text_pool_).substr(span.offset, span.length);
}

void Worksheet::AppendPooledTextCell(std::uint32_t row, std::uint32_t column,
                                     std::uint32_t text_index, StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  // Callers pass indexes from earlier AddPooledText calls, and anything else is rejected here.
  if (text_index >= text_spans_.size()) {
    throw XlsError("Text index: expected below " + std::to_string(text_spans_.size()) + ", found " +
                   std::to_string(text_index));
  }
  Cell cell{};
  cell.index = text_index;
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Text;
  cell.style = style;
  Put(cell);
}

void Worksheet::AppendNumberCell(std::uint32_t row, std::uint32_t column, double value,
                                 StyleId style) {
  CheckAddress(row, column);
  CheckStyle(style);
  Cell cell{};
  cell.number = value;
  cell.row = static_cast<std::uint16_t>(row);
  cell.column = static_cast<std::uint8_t>(column);
  cell.kind = CellKind::Number;
  cell.style = style;
  Put(cell);
}

}  // namespace xls
