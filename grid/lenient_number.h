// The lenient reading of a cell that column totals use: whatever surrounds a number is
// dropped, so "12 cm2" gives 12 and a text without digits gives nothing at all.
#pragma once

#include <string>
#include <string_view>

#include "grid/cell_grid.h"

namespace grid {

// Reduces `text` (UTF-8) to a plain number text with "." as the point:
//  - a text in parentheses is negative;
//  - leading characters other than a digit, a separator, "e" or "E" are dropped while at
//    least two characters remain; a dropped "-" makes the value negative;
//  - the rest is scanned: thousands separators are skipped, the decimal separator becomes
//    ".", digits and "+-.eE" are kept, and the first other character ends the scan;
//  - a negative value gets a leading "-".
// The result may be empty or a lone "-" (both count as zero) or still not a number, such as
// "1.2.3" (the caller leaves such a cell out). Bytes that are not valid UTF-8 are taken as
// characters of their own that match no separator.
std::string LenientNumberText(std::string_view text, NumberLocale locale);
// The same into `number`, reusing its storage: a column total reads many cells.
void LenientNumberText(std::string_view text, NumberLocale locale, std::string& number);

}  // namespace grid
