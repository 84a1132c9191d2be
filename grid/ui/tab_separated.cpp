/*
 * Converts between a rectangle of grid cells and tab-separated text. RangeToTabSeparated joins
 * cell texts with tabs and rows with line breaks. PasteTabSeparated cuts text apart with the local
 * Split helper and writes the fields into the grid, adding rows as it goes.
 */
#include "grid/ui/tab_separated.h"

#include <vector>

namespace grid::ui {
namespace {

// Empty parts are kept: "a\t\tb" gives three parts, text without the separator gives one part
// holding all of it, and empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string RangeToTabSeparated(const CellGrid& grid, CellRange range) {
  std::string text;
  for (int row = range.top; row <= range.bottom; ++row) {
    if (row > range.top) {
      text += '\n';
    }
    for (int col = range.left; col <= range.right; ++col) {
      if (col > range.left) {
        text += '\t';
      }
      text += grid.cell(col, row);
    }
  }
  return text;
}

void PasteTabSeparated(CellGrid& grid, CellPos at, std::string_view text) {
  if (text.empty()) {
    return;
  }
  // Only one line break is dropped, so "a\r\n" becomes "a\r", whose '\r' is stripped below.
  if (text.back() == '\n') {
    text.remove_suffix(1);
  }
  const std::vector<std::string_view> lines = Split(text, '\n');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = at.row + static_cast<int>(i);
    // Rows are added one at a time until the target row exists. If addRow leaves the count
    // unchanged, the paste stops, because later lines would need rows that are even lower.
    while (row >= grid.rowCount()) {
      const int before = grid.rowCount();
      grid.addRow();
      if (grid.rowCount() == before) {
        return;  // the grid refuses to grow: nothing more can be kept
      }
    }
    // A skipped fixed row still uses up a row, so the next line lands one row lower.
    if (row < grid.fixedRows()) {
      continue;
    }
    std::string_view line = lines[i];
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = Split(line, '\t');
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const int col = at.col + static_cast<int>(j);
      if (col >= grid.colCount()) {
        break;
      }
      // A fixed column also uses up its field, so the fields to its right keep their columns.
      if (col >= grid.fixedCols()) {
        grid.setCell(col, row, std::string(fields[j]));
      }
    }
  }
}

}  // namespace grid::ui
