#pragma once

// Renders a number the way a spreadsheet shows it under a number format code ("0.00",
// "#,##0", "0%", "0.00E+00", "\"$\"#,##0.00;[Red]-\"$\"#,##0.00", "dd.mm.yyyy h:mm", ...),
// with the user's separators. Codes are read in the file's own syntax: '.' is the decimal
// point and ',' the thousands separator whatever the locale; the output uses the locale's.
//
// Supported: up to four sections (positive;negative;zero;text) with optional [>=100]-style
// conditions, digit placeholders 0 # ?, decimal point, thousands grouping and scaling commas,
// percent, scientific notation (E+ E-, engineering "##0.0E+0"), literal text in quotes,
// backslash escapes, _x spacing, *x fill (dropped), colours ([Red], [Color10]; ignored),
// currency and locale tags ([$€-407] shows "€"), "General", fractions ("# ?/?", "?/?",
// "# ?/16"; the closest fraction within the denominator's digits), and dates and times on
// serial day numbers (y m d h s, AM/PM, A/P, [h] [m] [s] elapsed, fractional seconds) in the
// 1900 or 1904 date system. Month and day names are English.

#include <cstdint>
#include <string>
#include <string_view>

namespace xls {

// The user's number settings; the currency symbol is UTF-8.
struct FormatLocale {
  char32_t decimalSeparator = U'.';
  char32_t thousandsSeparator = U',';
  std::string currencySymbol = "$";
};

// Day 1 is 1900-01-01 (with Excel's fictitious 1900-02-29 as day 60), or 1904-01-02.
enum class DateSystem : std::uint8_t { From1900, From1904 };

// The text shown for `value` under `formatCode`. An empty code means "General". A date outside
// the calendar (negative, or after 9999-12-31) shows as a General number instead of the
// spreadsheet's "#####".
std::string FormatValue(double value, std::string_view formatCode, const FormatLocale& locale,
                        DateSystem dateSystem = DateSystem::From1900);

// The General format: up to 15 significant digits, no thousands separator, scientific
// ("1.5E+20") from 1E+15 up and below 1E-9.
std::string FormatGeneral(double value, const FormatLocale& locale);

// True when the code shows a date or a time (it has y, m, d, h or s outside quotes,
// AM/PM, or an elapsed-time bracket).
bool IsDateFormat(std::string_view formatCode);

// True for the built-in format ids that are dates or times: 14-22 and 45-47, and the
// East Asian date ids 27-36 and 50-58.
bool IsDateFormatId(std::uint16_t id);

}  // namespace xls
