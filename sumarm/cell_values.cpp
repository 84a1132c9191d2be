/*
 * Converts between the text typed or shown in a sheet cell and the workbook's stored values.
 * SavedValueFromText sorts trimmed text into a formula, a boolean, a number or text. Numbers go
 * through ReadNumber, which strips a sign and a leading or trailing currency symbol or percent
 * sign. It hands the rest to ReadDecimal with the locale's separators, parses the rebuilt digits
 * with std::from_chars and picks a number format that matches how the amount was typed. The
 * SheetText functions go the other way: they format numbers by their format code and write the
 * workbook's line breaks as CR LF, while WithLineFeeds turns typed CR and CR LF into LF.
 */
#include "sumarm/cell_values.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arith/arith.h"
#include "xls/formula.h"
#include "xls/unicode.h"

namespace sumarm {
namespace {

// Trims only the space character, not tabs or other blanks; "  12 " gives "12", and all spaces
// give an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Folds only ASCII letters; any other bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// A decimal number's digits in the form std::from_chars reads ("1234.5e-3").
struct DecimalText {
  std::string digits;
  int fractionDigits = 0;
  bool exponent = false;
};

// The separators a number may be typed with under the locale.
struct Separators {
  std::string decimal;
  std::vector<std::string> thousands;  // empty when grouping is not accepted

  explicit Separators(const xls::FormatLocale& locale)
      : decimal(xls::Utf8FromCodePoint(locale.decimalSeparator)) {
    // Grouping is refused when the locale has no thousands separator or uses the same character
    // for both separators.
    if (locale.thousandsSeparator == locale.decimalSeparator || locale.thousandsSeparator == 0) {
      return;
    }
    thousands.push_back(xls::Utf8FromCodePoint(locale.thousandsSeparator));
    // Where the locale groups with a no-break space, a typed plain space means the same.
    if (locale.thousandsSeparator == U'\u00A0' || locale.thousandsSeparator == U'\u202F') {
      thousands.push_back(" ");
    }
  }

  // Length of the thousands separator at text[pos], or 0.
  std::size_t ThousandsAt(std::string_view text, std::size_t pos) const {
    for (const std::string& separator : thousands) {
      if (text.substr(pos, separator.size()) == separator)
        return separator.size();
    }
    return 0;
  }
};

// Counts the ASCII digits from pos; gives 0 at the end of the text.
std::size_t DigitRun(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end]))
    ++end;
  return end - pos;
}

// Reads the whole of `text` as an unsigned decimal number: digits grouped in threes by the
// thousands separator (or not grouped), an optional decimal separator with fraction digits,
// an optional exponent. At least one digit before or after the separator.
std::optional<DecimalText> ReadDecimal(std::string_view text, const Separators& separators) {
  DecimalText number;
  std::size_t pos = 0;
  std::size_t run = DigitRun(text, pos);
  std::string integer(text.substr(pos, run));
  pos += run;
  // Grouping is accepted only after a first run of one to three digits, and every group after it
  // must be exactly three digits. "12,345,678" gives "12345678", while "1234,567", "1,23",
  // "1,2345" and a trailing "1," are refused.
  if (std::size_t separator = separators.ThousandsAt(text, pos); separator > 0 && run > 0) {
    if (run > 3)
      return std::nullopt;
    while (separator > 0) {
      const std::size_t group = DigitRun(text, pos + separator);
      if (group != 3)
        return std::nullopt;
      integer.append(text.substr(pos + separator, 3));
      pos += separator + 3;
      separator = separators.ThousandsAt(text, pos);
    }
  }
  std::string fraction;
  // A separator with no digits after it is allowed: "5." gives "5." with no fraction digits.
  if (text.substr(pos, separators.decimal.size()) == separators.decimal) {
    pos += separators.decimal.size();
    run = DigitRun(text, pos);
    fraction = std::string(text.substr(pos, run));
    pos += run;
  }
  // Refuses a lone separator or an empty text; ".5" is accepted and becomes "0.5".
  if (integer.empty() && fraction.empty())
    return std::nullopt;
  number.digits = (integer.empty() ? "0" : integer) + "." + fraction;
  number.fractionDigits = static_cast<int>(fraction.size());
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t p = pos + 1;
    std::string exponent = "e";
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
      exponent.push_back(text[p++]);
    run = DigitRun(text, p);
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (run == 0)
      return std::nullopt;
    exponent.append(text.substr(p, run));
    number.digits += exponent;
    number.exponent = true;
    pos = p + run;
  }
  // Anything left over, such as a second sign, a letter or an inner space, refuses the whole text.
  if (pos != text.size())
    return std::nullopt;
  return number;
}

enum class Affix { None, Percent, Currency };

// A format code literal for the currency symbol: quoted, or escaped character by character
// when it holds a quote itself.
std::string QuotedLiteral(std::string_view symbol) {
  if (symbol.find('"') == std::string_view::npos) {
    std::string quoted;
    quoted.reserve(symbol.size() + 2);
    quoted += '"';
    quoted += symbol;
    quoted += '"';
    return quoted;
  }
  std::string out;
  for (std::size_t i = 0; i < symbol.size();) {
    const auto lead = static_cast<unsigned char>(symbol[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out += '\\';
    out.append(symbol.substr(i, length));
    i += length;
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // An empty prefix or suffix never matches, so a locale without a currency symbol never strips
  // one.
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<SavedValue> ReadNumber(std::string_view text, const xls::FormatLocale& locale) {
  const std::string_view currency = locale.currencySymbol;
  std::string_view rest = text;
  bool negative = false;
  bool signed_ = false;
  // Takes at most one sign in total. It is called again after a leading affix so that both "-$5"
  // and "$-5" read, while "-$-5" leaves a '-' for ReadDecimal to refuse.
  const auto takeSign = [&] {
    if (!signed_ && !rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      negative = rest[0] == '-';
      signed_ = true;
      rest.remove_prefix(1);
    }
  };
  takeSign();
  Affix affix = Affix::None;
  bool symbolFirst = false;
  bool blankBetween = false;
  // Only the first matching affix is stripped, in this order. In "$5%" the currency symbol is
  // taken, and "5%" then fails as a decimal, so the text stays text.
  if (StartsWith(rest, currency)) {
    affix = Affix::Currency;
    symbolFirst = true;
    rest.remove_prefix(currency.size());
    // A space between the symbol and the amount is recorded so that the format code keeps it.
    blankBetween = !rest.empty() && rest[0] == ' ';
    rest = TrimBlanks(rest);
    takeSign();  // "$-5"
  } else if (StartsWith(rest, "%")) {
    affix = Affix::Percent;
    rest = TrimBlanks(rest.substr(1));
    takeSign();
  } else if (EndsWith(rest, currency)) {
    affix = Affix::Currency;
    rest.remove_suffix(currency.size());
    blankBetween = !rest.empty() && rest.back() == ' ';
    rest = TrimBlanks(rest);
  } else if (EndsWith(rest, "%")) {
    affix = Affix::Percent;
    rest = TrimBlanks(rest.substr(0, rest.size() - 1));
  }

  // Blanks after a leading sign are not trimmed, so "- 5" fails here and stays text.
  const std::optional<DecimalText> number = ReadDecimal(rest, Separators(locale));
  if (!number)
    return std::nullopt;
  // "5E3%" or "$1E3" is no number a spreadsheet would read.
  if (number->exponent && affix != Affix::None)
    return std::nullopt;

  std::string digits = number->digits;
  if (affix == Affix::Percent)
    digits += "e-2";  // divide by 100 without a rounding step
  double value = 0;
  // from_chars ignores the C locale's decimal point, so the normalised '.' text parses the same
  // everywhere.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;  // beyond the double range: kept as text
  }
  SavedValue saved;
  saved.kind = xls::CellKind::Number;
  // "-0" stores plain 0, never a negative zero.
  saved.number = negative && value != 0 ? -value : value;
  const bool decimals = number->fractionDigits > 0;
  // The number rules write very small and very large numbers with an exponent ("1E-5"); such
  // a text stays General so that it loads back unchanged.
  const bool writtenByNumberRules =
      number->exponent && affix == Affix::None &&
      arith::FormatNumber(saved.number, locale.decimalSeparator) == text;
  // Only typed exponents that the number rules would not write get the scientific format. Plain
  // numbers with no affix keep SavedValue's default format.
  if (number->exponent && !writtenByNumberRules) {
    saved.numberFormat = "0.00E+00";
  } else if (affix == Affix::Percent) {
    saved.numberFormat = decimals ? "0.00%" : "0%";
  } else if (affix == Affix::Currency) {
    // A currency format always groups thousands, whether or not the amount was typed with
    // grouping.
    const std::string amount = decimals ? "#,##0.00" : "#,##0";
    const std::string symbol = QuotedLiteral(currency);
    const std::string gap = blankBetween ? " " : "";
    saved.numberFormat = symbolFirst ? symbol + gap + amount : amount + gap + symbol;
  }
  return saved;
}

}  // namespace

// Both CR LF and a lone CR become LF, and LF is kept as it is; "a\r\nb\rc" gives "a\nb\nc".
std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

namespace {

// General, and the text format "@", which shows a number as General does.
bool IsGeneralFormat(std::string_view code) {
  code = TrimBlanks(code);
  return code.empty() || code == "@" || EqualsIgnoringAsciiCase(code, "General");
}

}  // namespace

SavedValue SavedValueFromText(std::string_view cellText, const xls::FormatLocale& locale) {
  // The text is trimmed only to classify it; stored text (below) keeps the blanks the user typed
  // around it.
  const std::string_view text = TrimBlanks(cellText);
  SavedValue saved;
  if (text.empty())
    return saved;
  if (text[0] == '=') {
    saved.kind = xls::CellKind::Formula;
    // The formula is stored without its '=' and is not checked here.
    saved.text = std::string(text.substr(1));
    return saved;
  }
  // Any ASCII case is accepted, so "true" and "False" become booleans.
  if (EqualsIgnoringAsciiCase(text, "TRUE") || EqualsIgnoringAsciiCase(text, "FALSE")) {
    saved.kind = xls::CellKind::Boolean;
    saved.boolean = EqualsIgnoringAsciiCase(text, "TRUE");
    return saved;
  }
  if (std::optional<SavedValue> number = ReadNumber(text, locale))
    return *number;
  // Dates and times stay text too: the sheet never reinterprets what was typed.
  saved.kind = xls::CellKind::Text;
  saved.text = WithLineFeeds(cellText);
  return saved;
}

xls::Formula CompileSheetFormula(std::string_view formulaText) {
  std::string typed;
  typed.reserve(formulaText.size() + 1);
  typed += '=';
  typed += formulaText;
  xls::Formula formula;
  // Compiled with its '=' so that an error message quotes the formula as typed.
  formula.rgce = xls::CompileFormula(typed);
  // Until a result is computed, the cached result is the formula as typed, '=' included, held as
  // text.
  formula.cached.kind = xls::FormulaResult::Kind::Text;
  formula.cached.text = std::move(typed);
  return formula;
}

std::string SheetTextFromNumber(double value, std::string_view numberFormat,
                                const xls::FormatLocale& locale, xls::DateSystem dateSystem) {
  // General uses the same FormatNumber as ReadNumber's round-trip check, so a number shown this
  // way reads back unchanged.
  if (IsGeneralFormat(numberFormat))
    return arith::FormatNumber(value, locale.decimalSeparator);
  return xls::FormatValue(value, numberFormat, locale, dateSystem);
}

// The reverse of WithLineFeeds: each LF, CR or CR LF becomes CR LF, so "a\nb" gives "a\r\nb".
std::string SheetTextFromWorkbookText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string SheetTextFromCell(const xls::CellView& cell, std::string_view numberFormat,
                              const xls::FormatLocale& locale, xls::DateSystem dateSystem) {
  switch (cell.Kind()) {
    case xls::CellKind::Blank:
      return {};
    case xls::CellKind::Number:
      return SheetTextFromNumber(cell.Number(), numberFormat, locale, dateSystem);
    case xls::CellKind::Text:
      return SheetTextFromWorkbookText(cell.Text());
    case xls::CellKind::Boolean:
      return cell.Boolean() ? "TRUE" : "FALSE";
    case xls::CellKind::Error:
      return std::string(xls::ErrorText(cell.Error()));
    // A formula cell shows its cached result, formatted like a plain value of the same kind, never
    // the formula text.
    case xls::CellKind::Formula: {
      const xls::FormulaResult& result = cell.Formula().cached;
      switch (result.kind) {
        case xls::FormulaResult::Kind::Number:
          return SheetTextFromNumber(result.number, numberFormat, locale, dateSystem);
        case xls::FormulaResult::Kind::Text:
          return SheetTextFromWorkbookText(result.text);
        case xls::FormulaResult::Kind::Boolean:
          return result.boolean ? "TRUE" : "FALSE";
        case xls::FormulaResult::Kind::Error:
          return std::string(xls::ErrorText(result.error));
      }
      break;
    }
  }
  // Reached only for a kind that no case above handles; such a cell shows as empty.
  return {};
}

}  // namespace sumarm
