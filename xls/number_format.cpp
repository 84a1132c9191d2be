/*
 * Turns a numeric cell value and a spreadsheet number-format code into the text a spreadsheet
 * would show for it. FormatValue splits the code into ';' sections and parses each into a list of
 * Items. It picks a section by its [condition], or otherwise by sign and zero, then renders with
 * RenderDate for sections that hold date letters or with RenderNumber, which hands '/' sections to
 * RenderFraction. Numeric output goes through Decimal (15 significant digits) and Fixed (rounding
 * on digit strings), so rounding works on decimal digits rather than on binary doubles. The locale
 * supplies only the decimal and thousands separators; month and day names are English, and
 * anything unrenderable falls back to FormatGeneral.
 */
#include "xls/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "xls/unicode.h"

namespace xls {
namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t SequenceLength(char lead) {
  // Continuation bytes (0x80–0xBF) also count as length 1, so a scan that meets a broken sequence
  // still moves forward one byte at a time.
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0xC0)
    return 1;
  if (byte < 0xE0)
    return 2;
  if (byte < 0xF0)
    return 3;
  return 4;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Callers keep `at` within `text`, so the subtraction cannot wrap. Only ASCII letters are folded,
// which is enough for the keywords matched here.
bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[at + i]) != Lower(prefix[i]))
      return false;
  }
  return true;
}

// --- decimal digits ----------------------------------------------------------------------

// A non-negative number as decimal digits: 0.d1d2d3... x 10^exponent, at most 15 significant
// digits and no trailing zeros; no digits for zero. Spreadsheets round what they show from
// 15 significant digits, so 2.675 (held as 2.67499999...) shows as 2.68 under "0.00".
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Zero, infinities and NaN all give an empty digit string, which the callers read as zero.
Decimal ToDecimal(double magnitude) {
  Decimal decimal;
  if (magnitude == 0 || !std::isfinite(magnitude))
    return decimal;
  char buffer[64];
  // Locale-independent, correctly rounded: "d.dddddddddddddde+XX".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
  const std::string_view text(buffer, result.ptr - buffer);
  // The text holds a leading digit, a '.', 14 more digits and then the exponent, so index 1 (the
  // point) is skipped. For 2.675 the text is "2.67500000000000e+00", which gives the digits
  // "267500000000000".
  const std::size_t e = text.find('e');
  decimal.digits.push_back(text[0]);
  for (std::size_t i = 2; i < e; ++i)
    decimal.digits.push_back(text[i]);
  // The +1 shifts d.ddd x 10^k to the 0.dddd x 10^(k+1) form. For 2.675 the trailing zeros are
  // then trimmed, leaving digits "2675" with exponent 1.
  decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  while (!decimal.digits.empty() && decimal.digits.back() == '0')
    decimal.digits.pop_back();
  return decimal;
}

// The number rounded (halves up) to `places` decimals, split into its integer digits (empty for
// zero, no leading zeros) and exactly `places` fraction digits.
struct Fixed {
  std::string integer;
  std::string fraction;
  // Zero means no integer digits and a fraction made only of '0's; a negative value that rounds to
  // this shows no minus.
  bool IsZero() const {
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  }
};

// `keep` counts the digits of value x 10^places that sit left of the rounding point. Example:
// digits "2675", exponent 1, places 2 gives keep 3, n "267", and the next digit '5' rounds it to
// "268", so integer "2" and fraction "68".
Fixed RoundDecimal(const Decimal& decimal, int places) {
  // N = round(value x 10^places) as a digit string.
  const int keep = decimal.exponent + places;
  std::string n;
  // A negative `keep` means the first significant digit lies at least two places past the last one
  // kept. The value is then under half a unit and rounds to zero.
  if (decimal.digits.empty() || keep < 0) {
    n.assign(1, '0');
  } else if (keep == 0) {
    // The first digit sits right after the last kept place. For 0.006 with 2 places (digits "6",
    // exponent -2), the '6' rounds up to "1", which gives fraction "01".
    n.assign(1, decimal.digits[0] >= '5' ? '1' : '0');
  } else {
    n = decimal.digits.substr(0, std::min<std::size_t>(keep, decimal.digits.size()));
    // Pads numbers with fewer significant digits than places need. For 1200 (digits "12", exponent
    // 4) at 0 places, n becomes "1200".
    n.resize(keep, '0');
    // The carry runs left through '9's. For 9.996 at 2 places, "999" becomes "000", and a '1' is
    // prefixed to give "1000", that is integer "10" and fraction "00".
    if (static_cast<std::size_t>(keep) < decimal.digits.size() && decimal.digits[keep] >= '5') {
      int i = static_cast<int>(n.size()) - 1;
      while (i >= 0 && n[i] == '9')
        n[i--] = '0';
      if (i < 0) {
        n.insert(n.begin(), '1');
      } else {
        ++n[i];
      }
    }
  }
  // Leading zeros are stripped so that `integer` is empty below 1. The fraction is then
  // left-padded to exactly `places` digits.
  const std::size_t firstNonZero = n.find_first_not_of('0');
  n = firstNonZero == std::string::npos ? "" : n.substr(firstNonZero);
  Fixed fixed;
  if (n.size() <= static_cast<std::size_t>(places)) {
    fixed.fraction = std::string(places - n.size(), '0') + n;
  } else {
    fixed.integer = n.substr(0, n.size() - places);
    fixed.fraction = n.substr(n.size() - places);
  }
  return fixed;
}

// --- format code items ---------------------------------------------------------------------

enum class ItemKind {
  Literal,
  Digit,  // 0 # ?
  Point,
  Comma,
  Percent,
  Slash,  // a fraction's bar
  Exponent,
  General,
  TextPlaceholder,
  Year,
  Month,
  Day,
  Hour,
  Minute,
  Second,
  SubSecond,
  AmPm,
  ElapsedHours,
  ElapsedMinutes,
  ElapsedSeconds,
};

struct Item {
  ItemKind kind = ItemKind::Literal;
  std::string text;   // Literal text; AmPm as written
  int count = 0;      // letters of a date part, digits of fractional seconds
  char digit = 0;     // '0', '#' or '?'
  bool plus = false;  // Exponent: E+ shows the sign of positive exponents too
};

struct Condition {
  std::string op;
  double bound = 0;
  bool Holds(double value) const {
    if (op == "<")
      return value < bound;
    if (op == "<=")
      return value <= bound;
    if (op == ">")
      return value > bound;
    if (op == ">=")
      return value >= bound;
    if (op == "<>")
      return value != bound;
    return value == bound;
  }
};

struct Section {
  std::vector<Item> items;
  std::optional<Condition> condition;
  bool isDate = false;
};

// Splits the code at ';' outside quotes, escapes and brackets.
std::vector<std::string_view> SplitSections(std::string_view code) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  // Quoted text and bracket tags are skipped whole, and '\\', '_' and '*' consume the next byte,
  // so a ';' inside any of them does not split. An unclosed quote or bracket runs to the end of
  // the code.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      i = close == std::string_view::npos ? code.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      i = close == std::string_view::npos ? code.size() : close;
    } else if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last ';' always forms a section. An empty code therefore yields one empty
  // section, and "0;" yields "0" and "".
  sections.push_back(code.substr(std::min(start, code.size())));
  return sections;
}

// Matches tags such as "h", "hh", "mm" and "SSS", where every letter is the same one of h, m or s
// in any case. "hm" or an empty tag is not elapsed time.
bool IsElapsedTag(std::string_view tag) {
  if (tag.empty())
    return false;
  const char first = Lower(tag[0]);
  if (first != 'h' && first != 'm' && first != 's')
    return false;
  return std::all_of(tag.begin(), tag.end(), [&](char c) { return Lower(c) == first; });
}

// Whether a section shows a date or time: a date letter outside quotes, escapes and brackets
// (other than in "General"), AM/PM or an elapsed-time bracket.
bool IsDateSection(std::string_view section) {
  // Text inside quotes and escapes is skipped, so a literal "d" or \\y does not make a section a
  // date.
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"') {
      const std::size_t close = section.find('"', i + 1);
      i = close == std::string_view::npos ? section.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t close = section.find(']', i + 1);
      if (close != std::string_view::npos && IsElapsedTag(section.substr(i + 1, close - i - 1))) {
        return true;
      }
      i = close == std::string_view::npos ? section.size() : close;
    } else if (StartsWithIgnoringCase(section, i, "general")) {
      // Together with the loop's ++i this skips all seven letters of the keyword.
      i += 6;
    } else if (StartsWithIgnoringCase(section, i, "am/pm") ||
               StartsWithIgnoringCase(section, i, "a/p")) {
      return true;
    } else {
      const char l = Lower(c);
      if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's')
        return true;
    }
  }
  return false;
}

// Adjacent literals are merged into one item. Because of this a written denominator such as "16"
// reaches RenderFraction as one digit-only literal.
void AddLiteral(std::vector<Item>& items, std::string_view text) {
  if (!items.empty() && items.back().kind == ItemKind::Literal) {
    items.back().text.append(text);
    return;
  }
  Item item;
  item.text = std::string(text);
  items.push_back(std::move(item));
}

void AddItem(std::vector<Item>& items, ItemKind kind, int count = 0) {
  Item item;
  item.kind = kind;
  item.count = count;
  items.push_back(std::move(item));
}

// Handles a [...] tag: currency/locale, elapsed time, condition; colours are dropped.
void ReadBracket(std::string_view tag, Section& section) {
  // Bracket kinds are tried in order: currency, elapsed time, then condition. Anything else, such
  // as a colour name, adds nothing.
  if (!tag.empty() && tag[0] == '$') {
    // [$€-407]: the symbol before the '-' is shown; [$-409] only names a locale.
    const std::string_view symbol = tag.substr(1, tag.find('-') - 1);
    // When the tag has no '-', find gives npos and the length wraps, so the whole rest of the tag
    // is taken: "[$USD]" shows "USD".
    if (!symbol.empty())
      AddLiteral(section.items, symbol);
    return;
  }
  if (IsElapsedTag(tag)) {
    const char first = Lower(tag[0]);
    AddItem(section.items,
            first == 'h'   ? ItemKind::ElapsedHours
            : first == 'm' ? ItemKind::ElapsedMinutes
                           : ItemKind::ElapsedSeconds,
            static_cast<int>(tag.size()));
    return;
  }
  // Two-character operators are "<=", "<>" and ">=". For "[>=100]" the op is ">=" and the bound is
  // 100.
  if (!tag.empty() && (tag[0] == '<' || tag[0] == '>' || tag[0] == '=')) {
    std::size_t opLength = 1;
    if (tag.size() > 1 && (tag[1] == '=' || tag[1] == '>'))
      opLength = 2;
    Condition condition;
    condition.op = std::string(tag.substr(0, opLength));
    const std::string_view number = tag.substr(opLength);
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), condition.bound);
    // A bound that does not parse as a number leaves the section without a condition.
    if (result.ec == std::errc())
      section.condition = condition;
  }
}

// Date and time letters become their items; 'm' is resolved to minutes afterwards.
bool ReadDateLetters(std::string_view text, std::size_t& i, Section& section) {
  // Letters are matched in either case, and a run of the same letter becomes one item with its
  // length: "mmm" gives Month with count 3. Returning false lets ParseSection try its later
  // branches.
  const char l = Lower(text[i]);
  ItemKind kind;
  switch (l) {
    case 'y':
      kind = ItemKind::Year;
      break;
    case 'm':
      kind = ItemKind::Month;
      break;
    case 'd':
      kind = ItemKind::Day;
      break;
    case 'h':
      kind = ItemKind::Hour;
      break;
    case 's':
      kind = ItemKind::Second;
      break;
    default:
      return false;
  }
  std::size_t end = i;
  while (end < text.size() && Lower(text[end]) == l)
    ++end;
  AddItem(section.items, kind, static_cast<int>(end - i));
  i = end;
  return true;
}

// m and mm mean minutes right after hours or right before seconds.
void ResolveMinutes(std::vector<Item>& items) {
  // Literals are skipped when looking for neighbours, so in "h:mm" the Month's nearest part before
  // it is Hour. In "yyyy mm" the neighbour is Year, and the item stays a month.
  const auto isTimePart = [](ItemKind kind) { return kind != ItemKind::Literal; };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Three or more m's ("mmm") always name the month.
    if (items[i].kind != ItemKind::Month || items[i].count > 2)
      continue;
    std::optional<ItemKind> before;
    for (std::size_t j = i; j-- > 0;) {
      if (isTimePart(items[j].kind)) {
        before = items[j].kind;
        break;
      }
    }
    std::optional<ItemKind> after;
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (isTimePart(items[j].kind)) {
        after = items[j].kind;
        break;
      }
    }
    // Examples: "h:mm" and "mm:ss" give minutes, while "d/m/yy" keeps the month, because its
    // neighbours are Day and Year.
    if (before == ItemKind::Hour || before == ItemKind::ElapsedHours || after == ItemKind::Second ||
        after == ItemKind::ElapsedSeconds) {
      items[i].kind = ItemKind::Minute;
    }
  }
}

// The order of the branches matters. Quotes, escapes, brackets, "General" and '@' are recognised
// in every section. Letters become date items only in date sections, and digit placeholders and
// number punctuation only in numeric ones, so in a date section '0', ',' and '/' fall through to
// literals.
Section ParseSection(std::string_view text) {
  Section section;
  // The date decision is made up front over the whole section, so a 'd' late in the code also
  // changes how earlier characters parse.
  section.isDate = IsDateSection(text);
  // Only the first '.' is a decimal point; any later '.' becomes literal text.
  bool sawPoint = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      AddLiteral(section.items, text.substr(i + 1, end - i - 1));
      // For an unclosed quote `i` ends past the text, which the loop condition accepts.
      i = end + 1;
    } else if (c == '\\') {
      if (i + 1 < text.size()) {
        // The escaped character is copied whole even when it is a multi-byte UTF-8 sequence.
        const std::size_t length = SequenceLength(text[i + 1]);
        AddLiteral(section.items, text.substr(i + 1, length));
        i += 1 + length;
      } else {
        ++i;
      }
    } else if (c == '_') {
      // Space as wide as the next character: one blank in plain text.
      AddLiteral(section.items, " ");
      // Skips the '_' and the full character after it.
      i += i + 1 < text.size() ? 1 + SequenceLength(text[i + 1]) : 1;
    } else if (c == '*') {
      // Repeat the next character to fill the cell: nothing in plain text.
      i += i + 1 < text.size() ? 1 + SequenceLength(text[i + 1]) : 1;
    } else if (c == '[') {
      const std::size_t close = text.find(']', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      ReadBracket(text.substr(i + 1, end - i - 1), section);
      i = end + 1;
    } else if (StartsWithIgnoringCase(text, i, "general")) {
      AddItem(section.items, ItemKind::General);
      // "General" may sit among other text, such as General" kg", and is then rendered in place by
      // RenderNumber.
      i += 7;
    } else if (c == '@') {
      AddItem(section.items, ItemKind::TextPlaceholder);
      ++i;
    } else if (section.isDate && (StartsWithIgnoringCase(text, i, "am/pm") ||
                                  StartsWithIgnoringCase(text, i, "a/p"))) {
      // "a/p" shows a single letter, while "am/pm" shows two. The text is kept as written so its
      // case can be copied.
      const std::size_t length = StartsWithIgnoringCase(text, i, "am/pm") ? 5 : 3;
      Item item;
      item.kind = ItemKind::AmPm;
      item.text = std::string(text.substr(i, length));
      section.items.push_back(std::move(item));
      i += length;
    } else if (section.isDate && ReadDateLetters(text, i, section)) {
    } else if (section.isDate && c == '.' && i + 1 < text.size() && text[i + 1] == '0' &&
               !section.items.empty() && section.items.back().kind == ItemKind::Second) {
      // Fractional seconds are recognised only right after a Second item: "ss.00" gives SubSecond
      // with count 2. Otherwise the '.' is a literal.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] == '0')
        ++end;
      // At most three digits of fractional seconds are kept, so "ss.0000" shows milliseconds.
      AddItem(section.items, ItemKind::SubSecond,
              static_cast<int>(std::min<std::size_t>(end - i - 1, 3)));
      i = end;
    } else if (!section.isDate && (c == '0' || c == '#' || c == '?')) {
      Item item;
      item.kind = ItemKind::Digit;
      item.digit = c;
      section.items.push_back(std::move(item));
      ++i;
    } else if (!section.isDate && c == '.' && !sawPoint) {
      sawPoint = true;
      AddItem(section.items, ItemKind::Point);
      ++i;
    } else if (!section.isDate && c == ',') {
      AddItem(section.items, ItemKind::Comma);
      ++i;
    } else if (!section.isDate && c == '/') {
      AddItem(section.items, ItemKind::Slash);
      ++i;
    } else if (!section.isDate && c == '%') {
      AddItem(section.items, ItemKind::Percent);
      ++i;
    } else if (!section.isDate && (c == 'E' || c == 'e') && i + 1 < text.size() &&
               (text[i + 1] == '+' || text[i + 1] == '-')) {
      // 'E' counts as an exponent only when a sign follows it, so a lone 'e' stays literal text.
      Item item;
      item.kind = ItemKind::Exponent;
      item.plus = text[i + 1] == '+';
      section.items.push_back(std::move(item));
      i += 2;
    } else {
      // Any other character is copied as literal text, and multi-byte characters are copied whole.
      const std::size_t length = SequenceLength(c);
      AddLiteral(section.items, text.substr(i, length));
      i += length;
    }
  }
  // Minutes can only be told from months once all neighbouring items are known.
  if (section.isDate)
    ResolveMinutes(section.items);
  return section;
}

// --- numbers ---------------------------------------------------------------------------------

std::string GeneralText(double magnitude, const FormatLocale& locale) {
  // An empty digit string means zero.
  const Decimal decimal = ToDecimal(magnitude);
  if (decimal.digits.empty())
    return "0";
  const std::string separator = Utf8FromCodePoint(locale.decimalSeparator);
  std::string out;
  const int e = decimal.exponent;
  // Large and tiny magnitudes switch to scientific form with at least two exponent digits. 1.5E20
  // (digits "15", exponent 21) gives "1.5E+20", and 1E-10 gives "1E-10".
  if (magnitude >= 1e15 || magnitude < 1e-9) {
    out.push_back(decimal.digits[0]);
    if (decimal.digits.size() > 1)
      out += separator + decimal.digits.substr(1);
    // The exponent of the leading digit is one less than the Decimal exponent.
    const int exponent = e - 1;
    out += exponent < 0 ? "E-" : "E+";
    const std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2)
      out.push_back('0');
    out += digits;
    return out;
  }
  // Positional form: 1234.5 (digits "12345", exponent 4) gives "1234" and ".5", while 1200 (digits
  // "12") is padded to "1200".
  if (e > 0) {
    std::string integer = decimal.digits.substr(0, std::min<std::size_t>(e, decimal.digits.size()));
    integer.resize(e, '0');
    out += integer;
    if (decimal.digits.size() > static_cast<std::size_t>(e)) {
      out += separator + decimal.digits.substr(e);
    }
  } else {
    // Below 1 the digits are preceded by -e zeros: 0.00123 (digits "123", exponent -2) gives
    // "0.00123".
    out += "0" + separator + std::string(-e, '0') + decimal.digits;
  }
  return out;
}

// Inserts the thousands separator every three digits from the right of a digit run; blanks
// from '?' placeholders at the left stay outside the groups.
std::string Group(const std::string& run, const std::string& separator) {
  // Leading blanks come from '?' placeholders with no digit and are kept ungrouped in front. A run
  // made only of blanks is returned unchanged.
  const std::size_t firstDigit = run.find_first_not_of(' ');
  if (firstDigit == std::string::npos)
    return run;
  const std::string digits = run.substr(firstDigit);
  std::string out = run.substr(0, firstDigit);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits to its right:
    // "1234567" becomes "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0)
      out += separator;
    out.push_back(digits[i]);
  }
  return out;
}

// Rounds toward negative infinity for a positive `b`: FloorDiv(-1, 3) is -1 and FloorDiv(-4, 3) is
// -2.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Renders a non-negative number under a numeric section; `zero` reports whether every digit
// shown is zero (so that a negative number rounded to nothing shows no minus).
bool IsDigitText(std::string_view text) {
  // Only ASCII digits count, and the text must not be empty. This recognises written denominators
  // such as "8" or "16".
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Text of `value` right-aligned in `width` placeholders: '0' pads with zeros, '?' with blanks,
// '#' with nothing; longer values overflow to the left.
std::string AlignRight(const std::string& value, const std::vector<char>& placeholders) {
  std::string out;
  const std::size_t width = placeholders.size();
  for (std::size_t k = 0; value.size() + k < width; ++k) {
    if (placeholders[k] == '0')
      out += '0';
    if (placeholders[k] == '?')
      out += ' ';
  }
  return out + value;
}

// Fractions: "# ?/?" (a whole part, then a numerator and a denominator of up to one digit),
// "?/?" (an improper fraction), "# ?/8" (a fixed denominator). The denominator is the one
// with the smallest error within the allowed digits.
std::string RenderFraction(double magnitude, const Section& section, const FormatLocale& locale,
                           bool& zero) {
  // Works on the first '/' item. RenderNumber calls this only when such an item exists.
  const std::vector<Item>& items = section.items;
  const std::size_t slash = static_cast<std::size_t>(
      std::find_if(items.begin(), items.end(),
                   [](const Item& item) { return item.kind == ItemKind::Slash; }) -
      items.begin());
  // Numerator: the placeholders right before the bar; a whole part: placeholders before that,
  // apart from the numerator by something else (usually a blank).
  std::size_t numeratorStart = slash;
  // The numerator is the run of digit placeholders directly before the bar: in "# ?/?" it is the
  // '?' at index 2.
  while (numeratorStart > 0 && items[numeratorStart - 1].kind == ItemKind::Digit) {
    --numeratorStart;
  }
  std::vector<char> wholePlaces, numeratorPlaces, denominatorPlaces;
  std::size_t wholeSlot = items.size();
  // Digit placeholders stop one item before the numerator, so the separator between them is never
  // taken as whole part. `wholeSlot` is the first whole placeholder, and the whole text is written
  // there alone.
  for (std::size_t i = 0; i + 1 < numeratorStart; ++i) {
    if (items[i].kind != ItemKind::Digit)
      continue;
    if (wholeSlot == items.size())
      wholeSlot = i;
    wholePlaces.push_back(items[i].digit);
  }
  for (std::size_t i = numeratorStart; i < slash; ++i)
    numeratorPlaces.push_back(items[i].digit);
  // Denominator: placeholders ("??") or written digits ("8", "100" read as '1' then "00").
  std::string denominatorText;
  // The denominator runs over digit placeholders and digit-only literals after the bar, stopping
  // at the first other item.
  std::size_t denominatorEnd = slash + 1;
  for (; denominatorEnd < items.size(); ++denominatorEnd) {
    const Item& item = items[denominatorEnd];
    if (item.kind == ItemKind::Digit) {
      denominatorText += item.digit;
      denominatorPlaces.push_back(item.digit);
    } else if (item.kind == ItemKind::Literal && IsDigitText(item.text)) {
      denominatorText += item.text;
    } else {
      break;
    }
  }
  const bool mixed = !wholePlaces.empty();
  // An improper fraction of a huge number has no integer numerator; show the number.
  if (!mixed && magnitude >= 1e12)
    return GeneralText(magnitude, locale);
  double whole = mixed ? std::floor(magnitude) : 0;
  const double part = magnitude - whole;
  long long numerator = 0, denominator = 1;
  // A written digit anywhere fixes the denominator. Placeholders in it read as '0', so "1##" means
  // 100. At most nine digits are used, so the value fits a long long.
  if (denominatorText.find_first_of("123456789") != std::string::npos) {
    for (char& c : denominatorText)
      c = (c >= '0' && c <= '9') ? c : '0';
    // For "# ?/8" and 2.3 the part 0.3 x 8 = 2.4 rounds to numerator 2, which gives "2/8".
    denominator = std::max(1LL, std::stoll(denominatorText.substr(0, 9)));
    numerator = std::llround(part * static_cast<double>(denominator));
  } else {
    long long largest = 1;
    // The search limit is 10 to the number of denominator placeholders, capped at 10^6: one '?'
    // tries denominators 1 to 9.
    for (std::size_t k = 0; k < std::max<std::size_t>(1, denominatorPlaces.size()) && k < 6; ++k) {
      largest *= 10;
    }
    double bestError = 2;
    for (long long q = 1; q < largest; ++q) {
      const long long p = std::llround(part * static_cast<double>(q));
      const double error = std::fabs(part - static_cast<double>(p) / static_cast<double>(q));
      // The strict < keeps the smallest denominator on ties, so 0.5 stays 1/2 rather than 2/4.
      if (error < bestError) {
        bestError = error;
        numerator = p;
        denominator = q;
      }
    }
  }
  // The part can round up to a whole unit. 2.99 under "# ?/?" finds 1/1, so it becomes whole 3
  // with no fraction, shown as "3" followed by blanks.
  if (mixed && numerator == denominator) {
    whole += 1;
    numerator = 0;
  }
  // This reports zero so that a negative value shown as 0 gets no minus from FormatValue.
  zero = whole == 0 && numerator == 0;

  std::string wholeText;
  if (whole > 0) {
    // Whole parts above the range of integer types still print all their digits, because
    // RoundDecimal works on the digit string.
    wholeText = RoundDecimal(ToDecimal(whole), 0).integer;  // no integer type holds 1E300
  } else if (numerator == 0) {
    wholeText = "0";  // nothing else would show
  }
  std::string fractionText = AlignRight(std::to_string(numerator), numeratorPlaces) + "/";
  std::string denominatorShown = std::to_string(denominator);
  if (!denominatorPlaces.empty() &&
      denominatorText.find_first_of("123456789") == std::string::npos) {
    for (std::size_t k = denominatorShown.size(); k < denominatorPlaces.size(); ++k) {
      if (denominatorPlaces[k] != '#')
        denominatorShown += denominatorPlaces[k] == '0' ? '0' : ' ';
    }
  }
  fractionText += denominatorShown;
  // A mixed number without a fraction part keeps its width with blanks.
  if (mixed && numerator == 0)
    fractionText = std::string(fractionText.size(), ' ');

  std::string out;
  // Other whole-part placeholders print nothing, because the whole text already went to
  // `wholeSlot`.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (i == wholeSlot) {
      out += AlignRight(wholeText, wholePlaces);
    } else if (i == numeratorStart) {
      out += fractionText;
      // Jumps past the bar and denominator items, which fractionText already covers.
      i = denominatorEnd - 1;
    } else if (item.kind == ItemKind::Literal) {
      out += item.text;
    } else if (item.kind == ItemKind::Percent) {
      out += '%';
    }
  }
  return out;
}

// `magnitude` is non-negative; FormatValue adds the sign.
std::string RenderNumber(double magnitude, const Section& section, const FormatLocale& locale,
                         bool& zero) {
  const std::vector<Item>& items = section.items;
  const bool fraction = std::any_of(items.begin(), items.end(),
                                    [](const Item& item) { return item.kind == ItemKind::Slash; });
  if (fraction)
    return RenderFraction(magnitude, section, locale, zero);
  const auto point = std::find_if(items.begin(), items.end(),
                                  [](const Item& item) { return item.kind == ItemKind::Point; });
  const auto exponent = std::find_if(
      items.begin(), items.end(), [](const Item& item) { return item.kind == ItemKind::Exponent; });
  // Integer placeholders are those before whichever of the point or the exponent comes first.
  // Fraction placeholders come before the exponent, and the rest belong to it.
  const auto integerEnd = std::min(point, exponent);

  std::vector<std::size_t> integerSlots, fractionSlots, exponentSlots;
  int percents = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto at = items.begin() + i;
    if (items[i].kind == ItemKind::Percent)
      ++percents;
    if (items[i].kind != ItemKind::Digit)
      continue;
    if (at < integerEnd) {
      integerSlots.push_back(i);
    } else if (at < exponent) {
      fractionSlots.push_back(i);
    } else {
      exponentSlots.push_back(i);
    }
  }
  // A comma between integer placeholders groups thousands; commas right after the last
  // placeholder of the number ("0.0,," for millions) divide by a thousand each.
  bool grouping = false;
  int scaling = 0;
  // Only a comma strictly inside the integer placeholders groups: "#,##0" groups, while a comma in
  // "0," does not.
  if (!integerSlots.empty()) {
    for (std::size_t i = integerSlots.front(); i < integerSlots.back(); ++i) {
      if (items[i].kind == ItemKind::Comma)
        grouping = true;
    }
  }
  // Scaling commas must follow the last digit placeholder immediately: "0.0,," divides by a
  // million, so 1234567 shows "1.2".
  const std::size_t lastDigit = !fractionSlots.empty()  ? fractionSlots.back()
                                : !integerSlots.empty() ? integerSlots.back()
                                                        : items.size();
  for (std::size_t i = lastDigit + 1; i < items.size() && items[i].kind == ItemKind::Comma; ++i) {
    ++scaling;
  }
  // Each '%' multiplies by 100 before rounding: 0.125 under "0%" gives 12.5, which rounds up to
  // "13%".
  double value = magnitude;
  for (int i = 0; i < percents; ++i)
    value *= 100;
  for (int i = 0; i < scaling; ++i)
    value /= 1000;

  const int places = static_cast<int>(fractionSlots.size());
  Decimal decimal = ToDecimal(value);
  Fixed fixed;
  int shownExponent = 0;
  // The exponent is chosen so that the integer placeholders hold the leading digits of the number.
  if (exponent != items.end()) {
    const int slots = std::max<int>(1, static_cast<int>(integerSlots.size()));
    // Engineering form has several integer placeholders, not all of them '0': "##0.0E+0" keeps
    // exponents at multiples of 3, so 12345 shows "12.3E+3".
    const bool engineering =
        slots > 1 && std::any_of(integerSlots.begin(), integerSlots.end(),
                                 [&](std::size_t i) { return items[i].digit != '0'; });
    if (!decimal.digits.empty()) {
      int leading = decimal.exponent - 1;  // exponent of the first significant digit
      for (int attempt = 0; attempt < 2; ++attempt) {
        // In plain form the exponent leaves exactly `slots` integer digits: 12345 under "0.00E+00"
        // gets exponent 4 and mantissa 1.2345, which shows as "1.23E+04".
        shownExponent = engineering ? FloorDiv(leading, slots) * slots : leading - (slots - 1);
        Decimal mantissa = decimal;
        mantissa.exponent = decimal.exponent - shownExponent;
        fixed = RoundDecimal(mantissa, places);
        // 9.99 rounding up to 10.0 moves the first digit one place to the left.
        if (static_cast<int>(fixed.integer.size()) <= leading - shownExponent + 1)
          break;
        ++leading;
      }
    } else {
      fixed = RoundDecimal(decimal, places);
    }
  } else {
    fixed = RoundDecimal(decimal, places);
  }
  zero = fixed.IsZero();

  // Integer digits: each placeholder from the right takes one digit, the leftmost takes all
  // the digits that remain; a placeholder without a digit shows '0', a blank ('?') or nothing.
  std::vector<std::string> slotText(items.size());
  // Example: 123 under "00" gives "12" to the first slot and "3" to the second; 5 under "000"
  // gives "005". Under '#' an integer part of zero shows nothing.
  for (std::size_t k = 0; k < integerSlots.size(); ++k) {
    const std::size_t fromRight = integerSlots.size() - 1 - k;
    const std::size_t slot = integerSlots[k];
    std::string text;
    if (fromRight < fixed.integer.size()) {
      const std::size_t digitIndex = fixed.integer.size() - 1 - fromRight;
      // The leftmost placeholder absorbs every digit that has no slot of its own.
      text = k == 0 ? fixed.integer.substr(0, digitIndex + 1)
                    : std::string(1, fixed.integer[digitIndex]);
    } else if (items[slot].digit == '0') {
      text = "0";
    } else if (items[slot].digit == '?') {
      text = " ";
    }
    slotText[slot] = text;
  }
  // The grouped run is moved into the first integer slot and the other slots are emptied. Comma
  // items themselves never print.
  if (grouping) {
    std::string run;
    for (const std::size_t slot : integerSlots)
      run += slotText[slot];
    for (const std::size_t slot : integerSlots)
      slotText[slot].clear();
    slotText[integerSlots.front()] = Group(run, Utf8FromCodePoint(locale.thousandsSeparator));
  }
  // Fraction digits: trailing zeros vanish under '#' and turn blank under '?'.
  for (std::size_t k = 0; k < fractionSlots.size(); ++k) {
    slotText[fractionSlots[k]] = std::string(1, fixed.fraction[k]);
  }
  for (std::size_t k = fractionSlots.size(); k-- > 0;) {
    const Item& item = items[fractionSlots[k]];
    if (fixed.fraction[k] != '0' || item.digit == '0')
      break;
    // A '?' keeps the digit's room as a blank; a '#' drops it.
    slotText[fractionSlots[k]].assign(item.digit == '?' ? 1 : 0, ' ');
  }
  if (!exponentSlots.empty()) {
    std::string digits = std::to_string(std::abs(shownExponent));
    // The number of '0' placeholders is the minimum exponent width: exponent 4 under "E+00" shows
    // "04".
    const auto minimum = static_cast<std::size_t>(
        std::count_if(exponentSlots.begin(), exponentSlots.end(),
                      [&](std::size_t i) { return items[i].digit == '0'; }));
    if (digits.size() < minimum)
      digits.insert(0, minimum - digits.size(), '0');
    // All exponent digits go to the first exponent slot; the other slots print nothing.
    slotText[exponentSlots.front()] = digits;
  }

  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.kind) {
      case ItemKind::Literal:
        out += item.text;
        break;
      case ItemKind::Digit:
        out += slotText[i];
        break;
      case ItemKind::Point:
        // Without integer placeholders the integer digits still show before the point.
        if (integerSlots.empty())
          out += fixed.integer;
        AppendCodePoint(locale.decimalSeparator, out);
        break;
      case ItemKind::Percent:
        out += '%';
        break;
      case ItemKind::Exponent:
        out += 'E';
        if (shownExponent < 0) {
          out += '-';
        } else if (item.plus) {
          out += '+';
        }
        break;
      case ItemKind::General:
      case ItemKind::TextPlaceholder:
        // The text uses the value after '%' and comma scaling have been applied.
        out += GeneralText(value, locale);
        break;
      default:
        break;
    }
  }
  return out;
}

// --- dates ------------------------------------------------------------------------------------

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long z, int& year, int& month, int& day) {
  // Shifts the epoch to a year that starts in March, so the leap day falls at the end of the year.
  // The 400-year eras of 146097 days keep the arithmetic non-negative within an era.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // `mp` counts months from March (0 = March), and `month` maps it back to 1–12. January and
  // February belong to the next civil year.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Serial days above 60 in the 1900 system count from this base; serial 0 of the 1904 system is the
// second constant.
constexpr long long kDay1899_12_30 = -25569;  // days from 1970-01-01
constexpr long long kDay1904_01_01 = -24107;
constexpr double kLastSerial = 2958465;  // 9999-12-31

std::string Padded(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, width - text.size(), '0');
  return text;
}

std::optional<std::string> RenderDate(double serial, const Section& section,
                                      const FormatLocale& locale, DateSystem system) {
  // Negative values, NaN and serials past the last supported day give nullopt, and FormatValue
  // then shows them as General.
  if (!(serial >= 0) || serial > kLastSerial + 1)
    return std::nullopt;
  int subDigits = 0;
  bool twelveHour = false;
  for (const Item& item : section.items) {
    if (item.kind == ItemKind::SubSecond)
      subDigits = std::max(subDigits, item.count);
    if (item.kind == ItemKind::AmPm)
      twelveHour = true;
  }
  // The count of sub-second digits comes from the largest SubSecond item, so all other parts are
  // computed from one rounding.
  long long unit = 1;  // parts of a second kept
  for (int i = 0; i < subDigits; ++i)
    unit *= 10;
  // Rounding the whole value once lets a carry ripple up. 0.99999999 under "hh:mm:ss" rounds to
  // 86400 seconds, which gives day 1 at 00:00:00.
  const long long total = std::llround(serial * 86400.0 * static_cast<double>(unit));
  const long long days = total / (86400 * unit);
  const long long secondsOfDay = (total % (86400 * unit)) / unit;
  const long long subSecond = total % unit;
  const long long hour = secondsOfDay / 3600;
  const long long minute = secondsOfDay / 60 % 60;
  const long long second = secondsOfDay % 60;

  int year = 0, month = 0, day = 0, weekday = 0;
  if (system == DateSystem::From1904) {
    CivilFromDays(kDay1904_01_01 + days, year, month, day);
    weekday = static_cast<int>((days + 5) % 7);  // 1904-01-01 was a Friday
  } else {
    // Day 60 is 1900-02-29, which never was: days before it count from 1899-12-31.
    if (days == 0) {
      // Serial 0 shows as January 0, 1900.
      year = 1900, month = 1, day = 0;
    } else if (days == 60) {
      year = 1900, month = 2, day = 29;
    } else {
      // Below 60 the +1 compensates for the phantom leap day: serial 1 lands on 1900-01-01 and
      // serial 61 on 1900-03-01.
      CivilFromDays(kDay1899_12_30 + days + (days < 60 ? 1 : 0), year, month, day);
    }
    // The weekday indexes kDayNames, where 0 is Sunday.
    weekday = static_cast<int>((days + 6) % 7);  // day 1 counts as a Sunday
  }

  std::string out;
  for (const Item& item : section.items) {
    switch (item.kind) {
      case ItemKind::Literal:
        out += item.text;
        break;
      case ItemKind::Year:
        // Up to two letters give the last two digits of the year; three or more give four digits.
        out += item.count <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
        break;
      case ItemKind::Month:
        // m/mm give the number, mmm the short name, mmmm the full name and five or more letters
        // the initial.
        if (item.count <= 2) {
          out += Padded(month, item.count);
        } else if (item.count == 3) {
          out += kMonthNames[month - 1].substr(0, 3);
        } else if (item.count == 4) {
          out += kMonthNames[month - 1];
        } else {
          out += kMonthNames[month - 1].substr(0, 1);
        }
        break;
      case ItemKind::Day:
        if (item.count <= 2) {
          out += Padded(day, item.count);
        } else {
          out += item.count == 3 ? kDayNames[weekday].substr(0, 3) : kDayNames[weekday];
        }
        break;
      case ItemKind::Hour: {
        long long shown = hour;
        // Any AM/PM item in the section switches every hour to the 12-hour clock, where hours 0
        // and 12 both show 12.
        if (twelveHour)
          shown = hour % 12 == 0 ? 12 : hour % 12;
        out += Padded(shown, std::min(item.count, 2));
        break;
      }
      case ItemKind::Minute:
        out += Padded(minute, std::min(item.count, 2));
        break;
      case ItemKind::Second:
        out += Padded(second, std::min(item.count, 2));
        break;
      case ItemKind::SubSecond: {
        AppendCodePoint(locale.decimalSeparator, out);
        // The fraction is computed at the section's largest sub-second width and cut to this
        // item's own count.
        out += Padded(subSecond, subDigits).substr(0, item.count);
        break;
      }
      case ItemKind::AmPm: {
        const bool afternoon = hour >= 12;
        const char first = item.text[0];
        // The case of the marker follows its first letter as written: "am/pm" gives "pm" and "A/P"
        // gives "P".
        const bool upper = first >= 'A' && first <= 'Z';
        if (item.text.size() == 3) {  // A/P
          out += afternoon ? (upper ? 'P' : 'p') : (upper ? 'A' : 'a');
        } else {
          out += afternoon ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
        }
        break;
      }
      case ItemKind::ElapsedHours:
        // Elapsed parts are not reduced to one day, and the bracket length sets the minimum width:
        // 1.5 days under "[h]" shows "36".
        out += Padded(total / (3600 * unit), item.count);
        break;
      case ItemKind::ElapsedMinutes:
        out += Padded(total / (60 * unit), item.count);
        break;
      case ItemKind::ElapsedSeconds:
        out += Padded(total / unit, item.count);
        break;
      default:
        // Digit placeholders and the like have no meaning in a date.
        break;
    }
  }
  return out;
}

// Codes that are empty, all blank, or "General" in any case with surrounding spaces count as
// General.
bool IsGeneral(std::string_view code) {
  std::size_t start = code.find_first_not_of(' ');
  if (start == std::string_view::npos)
    return true;
  const std::size_t end = code.find_last_not_of(' ');
  code = code.substr(start, end - start + 1);
  return code.size() == 7 && StartsWithIgnoringCase(code, 0, "general");
}

}  // namespace

// NaN and infinities get fixed text. Other values use General digits with a leading minus for
// negatives.
std::string FormatGeneral(double value, const FormatLocale& locale) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  const std::string text = GeneralText(std::fabs(value), locale);
  return value < 0 && text != "0" ? "-" + text : text;
}

std::string FormatValue(double value, std::string_view formatCode, const FormatLocale& locale,
                        DateSystem dateSystem) {
  if (value == 0)
    value = 0;  // no "-0"
  // Infinities, NaN and General codes never reach section parsing.
  if (!std::isfinite(value) || IsGeneral(formatCode))
    return FormatGeneral(value, locale);

  // The code is parsed again on each call.
  std::vector<Section> sections;
  for (const std::string_view text : SplitSections(formatCode)) {
    sections.push_back(ParseSection(text));
  }
  // The fourth section is for text only.
  if (sections.size() > 3)
    sections.resize(3);

  // Without conditions: a negative value uses the second section if there is one, zero uses the
  // third if there is one, and anything else uses the first, with a minus added to negatives.
  const Section* chosen = &sections[0];
  bool showMinus = value < 0;
  // With a condition on the first section, the value falls through to the second section (when it
  // has no condition or its condition holds), then to the third, and otherwise to General.
  // `showMinus` keeps its value on this path, so conditional sections still get the automatic
  // minus.
  if (sections[0].condition) {
    if (sections[0].condition->Holds(value)) {
      chosen = &sections[0];
    } else if (sections.size() > 1 &&
               (!sections[1].condition || sections[1].condition->Holds(value))) {
      chosen = &sections[1];
    } else if (sections.size() > 2) {
      chosen = &sections[2];
    } else {
      return FormatGeneral(value, locale);
    }
  } else if (value < 0 && sections.size() > 1) {
    chosen = &sections[1];  // the negative section writes its own sign, if any
    showMinus = false;
  } else if (value == 0 && sections.size() > 2) {
    chosen = &sections[2];
  }

  // Date sections receive the signed value, so a negative serial fails in RenderDate and shows as
  // General.
  if (chosen->isDate) {
    if (const auto text = RenderDate(value, *chosen, locale, dateSystem))
      return *text;
    return FormatGeneral(value, locale);
  }
  bool zero = false;
  // `zero` drops the minus when the value rounds away entirely: -0.004 under "0.00" shows "0.00".
  const std::string text = RenderNumber(std::fabs(value), *chosen, locale, zero);
  return showMinus && !zero ? "-" + text : text;
}

bool IsDateFormat(std::string_view formatCode) {
  if (IsGeneral(formatCode))
    return false;
  // Only the first section decides whether the whole code is a date format.
  return IsDateSection(SplitSections(formatCode).front());
}

bool IsDateFormatId(std::uint16_t id) {
  // Built-in format ids are checked against fixed ranges, so a cell can be recognised as a date
  // without the text of its format code.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

}  // namespace xls
