// The value rules between the specification sheet's cell texts and worksheet cells: what a
// text is saved as, and what text a worksheet cell loads back as.
#pragma once

#include <string>
#include <string_view>

#include "xls/number_format.h"
#include "xls/workbook.h"

namespace sumarm {

// What one sheet cell is saved as.
struct SavedValue {
  xls::CellKind kind = xls::CellKind::Blank;  // Blank, Number, Text, Boolean or Formula
  double number = 0;
  bool boolean = false;
  // Text: the text as typed, blanks kept, line breaks as single LFs.
  // Formula: the formula text after the '='.
  std::string text;
  std::string numberFormat = "General";
};

// Decides the worksheet value of a cell text. The text is trimmed of blanks first; then:
// empty -> blank; "=..." -> formula; TRUE/FALSE in any case -> truth value; a decimal number
// under the locale (its thousands separator only between groups of three digits) -> number
// in General; with a leading or trailing '%' -> number / 100 in "0%" (or "0.00%" when typed
// with decimals); with the currency symbol before or after -> number in a currency format
// showing the symbol where it was typed; with an exponent -> number in "0.00E+00", unless
// the text is exactly what the number rules write for that number ("1E-5"); anything
// else, dates included, -> the untrimmed text. Numbers are converted correctly rounded from
// their decimal digits.
SavedValue SavedValueFromText(std::string_view cellText, const xls::FormatLocale& locale);

// The text of a text cell: every line break (CR LF, lone CR) as a single LF.
std::string WithLineFeeds(std::string_view text);

// Compiles a formula typed in the sheet (the text after '=') for the workbook. Its stored
// result is the formula's own text with the '=', so that loading the file back gives the
// formula as typed; spreadsheet programs compute the real result on open. Throws
// xls::FormulaError for a formula that cannot be compiled.
xls::Formula CompileSheetFormula(std::string_view formulaText);

// The sheet text of a worksheet number under its number format: General (and the text
// format "@") gives the number rules' own text, so the compute commands read it again; other
// formats give what a spreadsheet shows, dates counted in the workbook's `dateSystem`.
std::string SheetTextFromNumber(double value, std::string_view numberFormat,
                                const xls::FormatLocale& locale,
                                xls::DateSystem dateSystem = xls::DateSystem::From1900);

// The sheet text of a worksheet text: every line break becomes CR LF.
std::string SheetTextFromWorkbookText(std::string_view text);

// The sheet text of a worksheet cell whose style has `numberFormat`: numbers as above, texts
// with CR LF line breaks, "TRUE"/"FALSE", error texts ("#DIV/0!"), formulas by their stored
// result, blanks empty.
std::string SheetTextFromCell(const xls::CellView& cell, std::string_view numberFormat,
                              const xls::FormatLocale& locale,
                              xls::DateSystem dateSystem = xls::DateSystem::From1900);

}  // namespace sumarm
