/*
 * Compiles the text of a cell formula into the token bytes of a BIFF8 formula. The Compiler
 * tokenizes lazily with one token of lookahead in current_, and a recursive-descent parser builds
 * a tree of Node values. Emit then walks the tree in reverse Polish order, choosing each operand's
 * class from what consumes it and patching IF jump distances. A volatile function adds a leading
 * attribute token. Every error goes through Fail, which throws FormulaError naming the character
 * position. The tables of functions and error literals also serve the public lookups FindFunction
 * and ErrorCodeFromText.
 */
#include "xls/formula.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace xls {
namespace {

// Ptg token ids ([MS-XLS] 2.5.198). Operand tokens add their class: reference 0x20,
// value 0x40, array 0x60.
enum Ptg : std::uint8_t {
  PtgAdd = 0x03,
  PtgSub = 0x04,
  PtgMul = 0x05,
  PtgDiv = 0x06,
  PtgPower = 0x07,
  PtgConcat = 0x08,
  PtgLt = 0x09,
  PtgLe = 0x0A,
  PtgEq = 0x0B,
  PtgGe = 0x0C,
  PtgGt = 0x0D,
  PtgNe = 0x0E,
  PtgUplus = 0x12,
  PtgUminus = 0x13,
  PtgPercent = 0x14,
  PtgParen = 0x15,
  PtgMissArg = 0x16,
  PtgStr = 0x17,
  PtgAttr = 0x19,
  PtgErr = 0x1C,
  PtgBool = 0x1D,
  PtgInt = 0x1E,
  PtgNum = 0x1F,
  // These share values with operator ids (PtgRef and PtgSub are both 0x04) and are told apart only
  // once an OperandClass is ORed in, so a value-class reference is 0x44.
  PtgFunc = 0x01,     // + class
  PtgFuncVar = 0x02,  // + class
  PtgRef = 0x04,      // + class
  PtgArea = 0x05,     // + class
};

// PtgAttr sub-types (second byte).
enum AttrKind : std::uint8_t {
  AttrVolatile = 0x01,
  AttrIf = 0x02,
  AttrSkip = 0x08,
  AttrSum = 0x10,
};

// ORed into the base id of reference, area and function tokens.
enum class OperandClass : std::uint8_t { Reference = 0x20, Value = 0x40, Array = 0x60 };

// Column word of a reference: 14-bit column, then "column relative" and "row relative".
constexpr std::uint16_t ColumnRelativeBit = 0x4000;
constexpr std::uint16_t RowRelativeBit = 0x8000;
// ParseCellAddress rejects any column above this, so IW1 (column 257) fails.
constexpr int MaxColumns = 256;  // A..IV
constexpr int MaxRows = 65536;
// FunctionCall refuses a 31st argument while still parsing, before the per-function range is
// checked.
constexpr int MaxArguments = 30;
// These equal the iftab values of IF and SUM in kFunctions, which EmitCall compares against.
constexpr std::uint16_t IfId = 0x01;
constexpr std::uint16_t SumId = 0x04;
// A cell formula's token array may not exceed this many bytes.
constexpr std::size_t MaxTokenBytes = 1800;
// depth_ counts open parentheses, unary signs and function calls together.
constexpr int MaxNesting = 100;
// Longer texts could not fit the token limit anyway; refusing them early bounds the recursion.
constexpr std::size_t MaxFormulaLength = 8192;

// Argument classes are letters R, V or A. Arguments past the end of the string reuse its last
// letter, and an empty string means V. A function whose minimum equals its maximum is emitted as
// PtgFunc without an argument count.
constexpr FunctionInfo kFunctions[] = {
    // name, iftab, min, max, return class, argument classes, volatile
    {"ABS", 0x18, 1, 1, 'V', "V", false},         {"ACOS", 0x63, 1, 1, 'V', "V", false},
    {"AND", 0x24, 1, 30, 'V', "R", false},        {"ASIN", 0x62, 1, 1, 'V', "V", false},
    {"ATAN", 0x12, 1, 1, 'V', "V", false},        {"ATAN2", 0x61, 2, 2, 'V', "V", false},
    {"AVERAGE", 0x05, 1, 30, 'V', "R", false},    {"AVERAGEA", 0x169, 1, 30, 'V', "R", false},
    {"CEILING", 0x120, 2, 2, 'V', "V", false},    {"CHAR", 0x6F, 1, 1, 'V', "V", false},
    {"CLEAN", 0xA2, 1, 1, 'V', "V", false},       {"CODE", 0x79, 1, 1, 'V', "V", false},
    {"COLUMN", 0x09, 0, 1, 'V', "R", false},      {"COLUMNS", 0x4D, 1, 1, 'V', "R", false},
    {"COMBIN", 0x114, 2, 2, 'V', "V", false},     {"CONCATENATE", 0x150, 1, 30, 'V', "V", false},
    {"COS", 0x10, 1, 1, 'V', "V", false},         {"COUNT", 0x00, 1, 30, 'V', "R", false},
    {"COUNTA", 0xA9, 1, 30, 'V', "R", false},     {"COUNTBLANK", 0x15B, 1, 1, 'V', "R", false},
    {"COUNTIF", 0x15A, 2, 2, 'V', "RV", false},   {"DATE", 0x41, 3, 3, 'V', "V", false},
    {"DATEVALUE", 0x8C, 1, 1, 'V', "V", false},   {"DAY", 0x43, 1, 1, 'V', "V", false},
    {"DAYS360", 0xDC, 2, 3, 'V', "V", false},     {"DEGREES", 0x157, 1, 1, 'V', "V", false},
    {"DOLLAR", 0x0D, 1, 2, 'V', "V", false},      {"EVEN", 0x117, 1, 1, 'V', "V", false},
    {"EXACT", 0x75, 2, 2, 'V', "V", false},       {"EXP", 0x15, 1, 1, 'V', "V", false},
    {"FACT", 0xB8, 1, 1, 'V', "V", false},        {"FALSE", 0x23, 0, 0, 'V', "", false},
    {"FIND", 0x7C, 2, 3, 'V', "V", false},        {"FIXED", 0x0E, 1, 3, 'V', "V", false},
    {"FLOOR", 0x11D, 2, 2, 'V', "V", false},      {"HLOOKUP", 0x65, 3, 4, 'V', "VRRV", false},
    {"HOUR", 0x47, 1, 1, 'V', "V", false},        {"IF", 0x01, 2, 3, 'V', "V", false},
    {"INDEX", 0x1D, 2, 4, 'R', "RV", false},      {"INDIRECT", 0x94, 1, 2, 'R', "V", true},
    {"INT", 0x19, 1, 1, 'V', "V", false},         {"ISBLANK", 0x81, 1, 1, 'V', "V", false},
    {"ISERR", 0x7E, 1, 1, 'V', "V", false},       {"ISERROR", 0x03, 1, 1, 'V', "V", false},
    {"ISLOGICAL", 0xC6, 1, 1, 'V', "V", false},   {"ISNA", 0x02, 1, 1, 'V', "V", false},
    {"ISNONTEXT", 0xC0, 1, 1, 'V', "V", false},   {"ISNUMBER", 0x80, 1, 1, 'V', "V", false},
    {"ISREF", 0x69, 1, 1, 'V', "R", false},       {"ISTEXT", 0x7F, 1, 1, 'V', "V", false},
    {"LARGE", 0x145, 2, 2, 'V', "RV", false},     {"LEFT", 0x73, 1, 2, 'V', "V", false},
    {"LEN", 0x20, 1, 1, 'V', "V", false},         {"LN", 0x16, 1, 1, 'V', "V", false},
    {"LOG", 0x6D, 1, 2, 'V', "V", false},         {"LOG10", 0x17, 1, 1, 'V', "V", false},
    {"LOOKUP", 0x1C, 2, 3, 'V', "VR", false},     {"LOWER", 0x70, 1, 1, 'V', "V", false},
    {"MATCH", 0x40, 2, 3, 'V', "VR", false},      {"MAX", 0x07, 1, 30, 'V', "R", false},
    {"MAXA", 0x16A, 1, 30, 'V', "R", false},      {"MEDIAN", 0xE3, 1, 30, 'V', "R", false},
    {"MID", 0x1F, 3, 3, 'V', "V", false},         {"MIN", 0x06, 1, 30, 'V', "R", false},
    {"MINA", 0x16B, 1, 30, 'V', "R", false},      {"MINUTE", 0x48, 1, 1, 'V', "V", false},
    {"MOD", 0x27, 2, 2, 'V', "V", false},         {"MONTH", 0x44, 1, 1, 'V', "V", false},
    {"N", 0x83, 1, 1, 'V', "R", false},           {"NA", 0x0A, 0, 0, 'V', "", false},
    {"NOT", 0x26, 1, 1, 'V', "V", false},         {"NOW", 0x4A, 0, 0, 'V', "", true},
    {"ODD", 0x12A, 1, 1, 'V', "V", false},        {"OFFSET", 0x4E, 3, 5, 'R', "RV", true},
    {"OR", 0x25, 1, 30, 'V', "R", false},         {"PI", 0x13, 0, 0, 'V', "", false},
    {"POWER", 0x151, 2, 2, 'V', "V", false},      {"PRODUCT", 0xB7, 1, 30, 'V', "R", false},
    {"PROPER", 0x72, 1, 1, 'V', "V", false},      {"RADIANS", 0x156, 1, 1, 'V', "V", false},
    {"RAND", 0x3F, 0, 0, 'V', "", true},          {"RANK", 0xD8, 2, 3, 'V', "VRV", false},
    {"REPLACE", 0x77, 4, 4, 'V', "V", false},     {"REPT", 0x1E, 2, 2, 'V', "V", false},
    {"RIGHT", 0x74, 1, 2, 'V', "V", false},       {"ROUND", 0x1B, 2, 2, 'V', "V", false},
    {"ROUNDDOWN", 0xD5, 2, 2, 'V', "V", false},   {"ROUNDUP", 0xD4, 2, 2, 'V', "V", false},
    {"ROW", 0x08, 0, 1, 'V', "R", false},         {"ROWS", 0x4C, 1, 1, 'V', "R", false},
    {"SEARCH", 0x52, 2, 3, 'V', "V", false},      {"SECOND", 0x49, 1, 1, 'V', "V", false},
    {"SIGN", 0x1A, 1, 1, 'V', "V", false},        {"SIN", 0x0F, 1, 1, 'V', "V", false},
    {"SMALL", 0x146, 2, 2, 'V', "RV", false},     {"SQRT", 0x14, 1, 1, 'V', "V", false},
    {"STDEV", 0x0C, 1, 30, 'V', "R", false},      {"STDEVP", 0xC1, 1, 30, 'V', "R", false},
    {"SUBSTITUTE", 0x78, 3, 4, 'V', "V", false},  {"SUBTOTAL", 0x158, 2, 30, 'V', "VR", false},
    {"SUM", 0x04, 1, 30, 'V', "R", false},        {"SUMIF", 0x159, 2, 3, 'V', "RVR", false},
    {"SUMPRODUCT", 0xE4, 1, 30, 'V', "A", false}, {"SUMSQ", 0x141, 1, 30, 'V', "R", false},
    {"T", 0x82, 1, 1, 'V', "R", false},           {"TAN", 0x11, 1, 1, 'V', "V", false},
    {"TEXT", 0x30, 2, 2, 'V', "V", false},        {"TIME", 0x42, 3, 3, 'V', "V", false},
    {"TIMEVALUE", 0x8D, 1, 1, 'V', "V", false},   {"TODAY", 0xDD, 0, 0, 'V', "", true},
    {"TRIM", 0x76, 1, 1, 'V', "V", false},        {"TRUE", 0x22, 0, 0, 'V', "", false},
    {"TRUNC", 0xC5, 1, 2, 'V', "V", false},       {"UPPER", 0x71, 1, 1, 'V', "V", false},
    {"VALUE", 0x21, 1, 1, 'V', "V", false},       {"VAR", 0x2E, 1, 30, 'V', "R", false},
    {"VARP", 0xC2, 1, 30, 'V', "R", false},       {"VLOOKUP", 0x66, 3, 4, 'V', "VRRV", false},
    {"WEEKDAY", 0x46, 1, 2, 'V', "V", false},     {"YEAR", 0x45, 1, 1, 'V', "V", false},
};

struct ErrorLiteral {
  std::string_view text;
  std::uint8_t code;
};

// Shared by the tokenizer, which accepts exactly these spellings in any case, and by
// ErrorCodeFromText.
constexpr ErrorLiteral kErrorLiterals[] = {
    {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
    {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsNameChar(char c) {
  // Since digits, '$' and '.' are allowed, "$B$2", "A1" and "SUM" each read as one Name token.
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '$';
}

// Decodes one UTF-8 sequence at text[pos]; malformed bytes come back as themselves.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
  // A sequence cut off by the end of the text is returned as its lead byte alone.
  if (pos + length > text.size())
    length = 1;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      length = 1;
      value = lead;
      break;
    }
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  pos += length;
  return value;
}

struct CellAddress {
  int row = 0;     // zero-based
  int column = 0;  // zero-based
  bool rowRelative = true;
  bool columnRelative = true;

  // Column 2, with both parts relative, gives 0x0002 | 0x4000 | 0x8000 = 0xC002.
  std::uint16_t ColumnWord() const {
    return static_cast<std::uint16_t>(column | (columnRelative ? ColumnRelativeBit : 0) |
                                      (rowRelative ? RowRelativeBit : 0));
  }
};

// Reads "$A$1", "b7", "IV65536" exactly; nothing else.
std::optional<CellAddress> ParseCellAddress(std::string_view text) {
  CellAddress address;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') {
    address.columnRelative = false;
    ++i;
  }
  int column = 0;
  std::size_t letters = 0;
  while (i < text.size() && IsLetter(text[i]) && letters < 3) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    ++i;
    ++letters;
  }
  if (letters == 0 || column > MaxColumns)
    return std::nullopt;
  if (i < text.size() && text[i] == '$') {
    address.rowRelative = false;
    ++i;
  }
  // A row must start with a digit from 1 to 9, so "A0" and "A01" are rejected.
  if (i == text.size() || !IsDigit(text[i]) || text[i] == '0')
    return std::nullopt;
  long row = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    row = row * 10 + (text[i] - '0');
    // Checked after each digit, so a long run of digits stops here before row can overflow.
    if (row > MaxRows)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;
  address.column = column - 1;
  address.row = static_cast<int>(row - 1);
  return address;
}

enum class TokenKind {
  End,
  Number,
  String,
  Error,
  Name,  // a function name, cell reference or TRUE/FALSE
  Operator,
  OpenParen,
  CloseParen,
  Separator,
  Colon,
};

struct Token {
  TokenKind kind = TokenKind::End;
  // The views point into the formula text, which must outlive the Compiler.
  std::string_view text;   // as written (for strings: with the quotes)
  std::size_t offset = 0;  // byte offset in the formula text as given
};

class Compiler {
 public:
  explicit Compiler(std::string_view formula) : formula_(formula) {
    // A leading '=' is skipped, so "=1+2" and "1+2" compile alike.
    position_ = (!formula.empty() && formula.front() == '=') ? 1 : 0;
  }

  std::vector<std::uint8_t> Compile() {
    std::size_t characters = 0;
    // Counts characters, not bytes, as Fail does.
    for (std::size_t i = 0; i < formula_.size(); ++characters)
      DecodeUtf8(formula_, i);
    if (characters > MaxFormulaLength) {
      Fail("the formula is longer than " + std::to_string(MaxFormulaLength) + " characters",
           formula_.size());
    }
    // Loads the first token into current_, which every parsing method expects to find there.
    Advance();
    if (current_.kind == TokenKind::End)
      Fail("the formula is empty", current_.offset);
    const Node root = Expression();
    if (current_.kind != TokenKind::End)
      Fail(Found("an operator"), current_.offset);
    // The whole formula yields a value, so a bare reference at the top becomes a value-class
    // reference.
    Emit(root, OperandClass::Value);
    if (volatile_) {
      const std::array<std::uint8_t, 4> attr = {PtgAttr, AttrVolatile, 0, 0};
      // Jump distances are relative to their own tokens, so inserting these 4 bytes at the front
      // leaves patched IF jumps correct. The size check below counts them.
      out_.insert(out_.begin(), attr.begin(), attr.end());
    }
    if (out_.size() > MaxTokenBytes) {
      Fail("the formula is too long (" + std::to_string(out_.size()) + " token bytes, at most " +
               std::to_string(MaxTokenBytes) + ")",
           formula_.size());
    }
    return std::move(out_);
  }

 private:
  // The position is 1-based and counts the leading '=' too. In "=П+x" the 'x' at byte 4 comes
  // after 3 characters, so it is reported as position 4.
  [[noreturn]] void Fail(const std::string& what, std::size_t offset) const {
    // Positions count characters, not bytes, so a Cyrillic string literal does not skew them.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < offset && i < formula_.size();) {
      DecodeUtf8(formula_, i);
      ++characters;
    }
    throw FormulaError("Cannot compile formula '" + std::string(formula_) + "': " + what +
                       " at position " + std::to_string(characters + 1));
  }

  std::string Found(const std::string& expected) const {
    if (current_.kind == TokenKind::End)
      return "expected " + expected + ", found the end";
    return "expected " + expected + ", found '" + std::string(current_.text) + "'";
  }

  // --- tokenizer -----------------------------------------------------------------------
  void Advance() {
    // Blanks and line breaks between tokens are skipped; current_.offset points past them.
    while (position_ < formula_.size() &&
           (formula_[position_] == ' ' || formula_[position_] == '\n' ||
            formula_[position_] == '\r' || formula_[position_] == '\t')) {
      ++position_;
    }
    current_ = Token{};
    current_.offset = position_;
    if (position_ >= formula_.size())
      return;
    const std::size_t start = position_;
    const char c = formula_[position_];
    const auto finish = [&](TokenKind kind) {
      current_.kind = kind;
      current_.text = formula_.substr(start, position_ - start);
    };
    // A number may start with '.' only when a digit follows, so ".5" is a number.
    if (IsDigit(c) ||
        (c == '.' && position_ + 1 < formula_.size() && IsDigit(formula_[position_ + 1]))) {
      while (position_ < formula_.size() && IsDigit(formula_[position_]))
        ++position_;
      if (position_ < formula_.size() && formula_[position_] == '.') {
        ++position_;
        while (position_ < formula_.size() && IsDigit(formula_[position_]))
          ++position_;
      }
      // The exponent is taken only when digits follow it. In "1E" the 'E' stays unread and the
      // check below rejects it.
      if (position_ < formula_.size() &&
          (formula_[position_] == 'E' || formula_[position_] == 'e')) {
        std::size_t p = position_ + 1;
        if (p < formula_.size() && (formula_[p] == '+' || formula_[p] == '-'))
          ++p;
        if (p < formula_.size() && IsDigit(formula_[p])) {
          while (p < formula_.size() && IsDigit(formula_[p]))
            ++p;
          position_ = p;
        }
      }
      // "1A" or "2.5.3" is no number.
      if (position_ < formula_.size() && (IsNameChar(formula_[position_]))) {
        Fail(
            "malformed number '" + std::string(formula_.substr(start, position_ + 1 - start)) + "'",
            start);
      }
      return finish(TokenKind::Number);
    }
    if (c == '"') {
      ++position_;
      while (true) {
        if (position_ >= formula_.size())
          Fail("unterminated string", start);
        if (formula_[position_] == '"') {
          // A doubled quote stays inside the literal; StringToken turns it into one quote.
          if (position_ + 1 < formula_.size() && formula_[position_ + 1] == '"') {
            position_ += 2;
            continue;
          }
          ++position_;
          break;
        }
        ++position_;
      }
      return finish(TokenKind::String);
    }
    if (c == '#') {
      for (const ErrorLiteral& literal : kErrorLiterals) {
        // substr clamps at the end of the text, so a short tail such as "#N" matches nothing and
        // fails.
        if (EqualsIgnoringCase(formula_.substr(start, literal.text.size()), literal.text)) {
          position_ += literal.text.size();
          return finish(TokenKind::Error);
        }
      }
      Fail("unknown error value", start);
    }
    if (IsLetter(c) || c == '_' || c == '$') {
      while (position_ < formula_.size() && IsNameChar(formula_[position_]))
        ++position_;
      // A '!' right after a name marks a sheet prefix such as Sheet1!A1.
      if (position_ < formula_.size() && formula_[position_] == '!') {
        Fail("references to other sheets are not supported", start);
      }
      return finish(TokenKind::Name);
    }
    ++position_;
    // Characters not listed fall through to the unexpected-character error below.
    switch (c) {
      case '(':
        return finish(TokenKind::OpenParen);
      case ')':
        return finish(TokenKind::CloseParen);
      case ',':
      case ';':
        return finish(TokenKind::Separator);
      case ':':
        return finish(TokenKind::Colon);
      case '+':
      case '-':
      case '*':
      case '/':
      case '^':
      case '&':
      case '%':
      case '=':
        return finish(TokenKind::Operator);
      case '<':
        // Builds "<=" and "<>" as single operator tokens.
        if (position_ < formula_.size() &&
            (formula_[position_] == '=' || formula_[position_] == '>')) {
          ++position_;
        }
        return finish(TokenKind::Operator);
      case '>':
        if (position_ < formula_.size() && formula_[position_] == '=')
          ++position_;
        return finish(TokenKind::Operator);
      default:
        break;
    }
    std::size_t end = start;
    // Steps over a whole UTF-8 sequence, so the message shows the full character rather than one
    // byte.
    DecodeUtf8(formula_, end);
    Fail("unexpected character '" + std::string(formula_.substr(start, end - start)) + "'", start);
  }

  bool AtOperator(std::string_view op) const {
    return current_.kind == TokenKind::Operator && current_.text == op;
  }

  // --- grammar, lowest precedence first; every binary operator is left-associative --------
  // The parser builds a tree first: an operand's token class depends on what consumes it,
  // which is known only after the operand has been read.
  struct Node {
    // Leaf holds a finished token in bytes. Reference and Area use first and last. Operator holds
    // its id in bytes and its operands in children. Call holds function and its arguments.
    enum class Kind { Leaf, Reference, Area, Operator, Paren, Call, Missing };
    Kind kind = Kind::Leaf;
    std::vector<std::uint8_t> bytes;  // Leaf: the whole token; Operator: the operator id
    CellAddress first, last;
    const FunctionInfo* function = nullptr;
    std::vector<Node> children;
  };

  Node Expression() { return Comparison(); }

  Node Binary(std::uint8_t op, Node left, Node right) {
    Node node;
    node.kind = Node::Kind::Operator;
    node.bytes = {op};
    node.children.push_back(std::move(left));
    node.children.push_back(std::move(right));
    return node;
  }

  // AtOperator compares the whole token text, so "<" never matches a "<=" token, and the order of
  // these tests does not matter.
  Node Comparison() {
    Node left = Concatenation();
    while (true) {
      std::uint8_t op;
      if (AtOperator("=")) {
        op = PtgEq;
      } else if (AtOperator("<>")) {
        op = PtgNe;
      } else if (AtOperator("<")) {
        op = PtgLt;
      } else if (AtOperator("<=")) {
        op = PtgLe;
      } else if (AtOperator(">")) {
        op = PtgGt;
      } else if (AtOperator(">=")) {
        op = PtgGe;
      } else {
        return left;
      }
      Advance();
      left = Binary(op, std::move(left), Concatenation());
    }
  }

  Node Concatenation() {
    Node left = Additive();
    while (AtOperator("&")) {
      Advance();
      left = Binary(PtgConcat, std::move(left), Additive());
    }
    return left;
  }

  Node Additive() {
    Node left = Multiplicative();
    while (AtOperator("+") || AtOperator("-")) {
      const std::uint8_t op = AtOperator("+") ? PtgAdd : PtgSub;
      Advance();
      left = Binary(op, std::move(left), Multiplicative());
    }
    return left;
  }

  Node Multiplicative() {
    Node left = Power();
    while (AtOperator("*") || AtOperator("/")) {
      const std::uint8_t op = AtOperator("*") ? PtgMul : PtgDiv;
      Advance();
      left = Binary(op, std::move(left), Power());
    }
    return left;
  }

  // Excel evaluates 2^3^2 as (2^3)^2 and -2^2 as (-2)^2.
  Node Power() {
    Node left = Percent();
    while (AtOperator("^")) {
      Advance();
      left = Binary(PtgPower, std::move(left), Percent());
    }
    return left;
  }

  Node Percent() {
    // Unary sits below percent, so "-5%" is (-5)%, and "5%%" applies percent twice.
    Node operand = Unary();
    while (AtOperator("%")) {
      Advance();
      Node node;
      node.kind = Node::Kind::Operator;
      node.bytes = {PtgPercent};
      node.children.push_back(std::move(operand));
      operand = std::move(node);
    }
    return operand;
  }

  Node Unary() {
    if (AtOperator("-") || AtOperator("+")) {
      Node node;
      node.kind = Node::Kind::Operator;
      node.bytes = {AtOperator("-") ? PtgUminus : PtgUplus};
      // A run of signs such as "----1" recurses once per sign, so it is bounded by MaxNesting like
      // parentheses.
      Enter(current_.offset);
      Advance();
      node.children.push_back(Unary());
      --depth_;
      return node;
    }
    return Primary();
  }

  void Enter(std::size_t offset) {
    // A failed check throws, so the missing decrement never matters.
    if (++depth_ > MaxNesting)
      Fail("the formula is nested too deeply", offset);
  }

  Node Primary() {
    const Token token = current_;
    Node node;
    switch (token.kind) {
      case TokenKind::Number:
        Advance();
        node.bytes = NumberToken(token);
        return node;
      case TokenKind::String:
        Advance();
        node.bytes = StringToken(token);
        return node;
      case TokenKind::Error:
        Advance();
        // The tokenizer makes an Error token only after matching kErrorLiterals, so this lookup
        // always finds a code.
        node.bytes = {PtgErr, static_cast<std::uint8_t>(*ErrorCodeFromText(token.text))};
        return node;
      case TokenKind::OpenParen: {
        Enter(token.offset);
        Advance();
        node.kind = Node::Kind::Paren;
        node.children.push_back(Expression());
        if (current_.kind != TokenKind::CloseParen)
          Fail(Found("')'"), current_.offset);
        Advance();
        --depth_;
        return node;
      }
      case TokenKind::Name:
        Advance();
        return NameOperand(token);
      default:
        Fail(Found("an operand"), token.offset);
    }
  }

  Node NameOperand(const Token& name) {
    // A '(' after the name means a call, so "TRUE()" becomes a function call while a bare TRUE is
    // a boolean literal.
    if (current_.kind == TokenKind::OpenParen)
      return FunctionCall(name);
    Node node;
    if (const auto first = ParseCellAddress(name.text)) {
      node.first = *first;
      if (current_.kind != TokenKind::Colon) {
        node.kind = Node::Kind::Reference;
        return node;
      }
      Advance();
      const Token second = current_;
      // The part after ':' must be a plain cell address; "A1:B" or "A1:1" fail here.
      const auto last = second.kind == TokenKind::Name ? ParseCellAddress(second.text)
                                                       : std::optional<CellAddress>();
      if (!last)
        Fail(Found("a cell reference after ':'"), second.offset);
      Advance();
      node.kind = Node::Kind::Area;
      node.last = *last;
      NormaliseArea(node.first, node.last);
      return node;
    }
    if (EqualsIgnoringCase(name.text, "TRUE") || EqualsIgnoringCase(name.text, "FALSE")) {
      node.bytes = {PtgBool, static_cast<std::uint8_t>(EqualsIgnoringCase(name.text, "TRUE"))};
      return node;
    }
    Fail("unknown name '" + std::string(name.text) + "'", name.offset);
  }

  // Areas are stored with the first row and column before the last; a reversed area (B2:A1)
  // swaps rows and columns separately, each keeping its own $ mark.
  static void NormaliseArea(CellAddress& first, CellAddress& last) {
    if (first.row > last.row) {
      std::swap(first.row, last.row);
      std::swap(first.rowRelative, last.rowRelative);
    }
    if (first.column > last.column) {
      std::swap(first.column, last.column);
      std::swap(first.columnRelative, last.columnRelative);
    }
  }

  Node FunctionCall(const Token& name) {
    const FunctionInfo* function = FindFunction(name.text);
    // Unknown names fail before depth_ rises.
    if (function == nullptr)
      Fail("unknown function '" + std::string(name.text) + "'", name.offset);
    Enter(name.offset);
    // One volatile call anywhere makes Compile prepend the volatile attribute.
    volatile_ = volatile_ || function->volatileFunction;
    Advance();  // '('
    Node node;
    node.kind = Node::Kind::Call;
    node.function = function;
    // "F()" has zero arguments, while "F(,)" has two missing ones.
    if (current_.kind == TokenKind::CloseParen) {
      Advance();
    } else {
      while (true) {
        if (node.children.size() == MaxArguments) {
          Fail("too many arguments to " + std::string(function->name) + " (at most " +
                   std::to_string(MaxArguments) + ")",
               current_.offset);
        }
        if (current_.kind == TokenKind::Separator || current_.kind == TokenKind::CloseParen) {
          Node missing;
          missing.kind = Node::Kind::Missing;  // an omitted argument: IF(A1,,2)
          node.children.push_back(std::move(missing));
        } else {
          node.children.push_back(Expression());
        }
        if (current_.kind == TokenKind::Separator) {
          Advance();
          continue;
        }
        if (current_.kind != TokenKind::CloseParen)
          Fail(Found("',' or ')'"), current_.offset);
        Advance();
        break;
      }
    }
    --depth_;
    const int count = static_cast<int>(node.children.size());
    // Counted after parsing, missing arguments included: "IF(A1)" fails with "IF takes 2 to 3
    // arguments, found 1".
    if (count < function->minArgs || count > function->maxArgs) {
      const std::string expected =
          function->minArgs == function->maxArgs
              ? std::to_string(function->minArgs)
              : std::to_string(function->minArgs) + " to " + std::to_string(function->maxArgs);
      Fail(std::string(function->name) + " takes " + expected + " argument" +
               (function->maxArgs == 1 ? "" : "s") + ", found " + std::to_string(count),
           name.offset);
    }
    return node;
  }

  // --- emission in reverse Polish order ----------------------------------------------------
  void Emit(const Node& node, OperandClass context) {
    switch (node.kind) {
      case Node::Kind::Leaf:
        out_.insert(out_.end(), node.bytes.begin(), node.bytes.end());
        return;
      case Node::Kind::Missing:
        out_.push_back(PtgMissArg);
        return;
      case Node::Kind::Reference:
        out_.push_back(static_cast<std::uint8_t>(PtgRef | static_cast<std::uint8_t>(context)));
        Push16(static_cast<std::uint16_t>(node.first.row));
        Push16(node.first.ColumnWord());
        return;
      case Node::Kind::Area:
        out_.push_back(static_cast<std::uint8_t>(PtgArea | static_cast<std::uint8_t>(context)));
        Push16(static_cast<std::uint16_t>(node.first.row));
        Push16(static_cast<std::uint16_t>(node.last.row));
        Push16(node.first.ColumnWord());
        Push16(node.last.ColumnWord());
        return;
      case Node::Kind::Paren:
        // Parentheses pass the context through, so "(A1)" where a reference is wanted stays a
        // reference.
        Emit(node.children.front(), context);
        out_.push_back(PtgParen);
        return;
      case Node::Kind::Operator:
        for (const Node& child : node.children)
          Emit(child, OperatorOperand(context));
        out_.push_back(node.bytes.front());
        return;
      case Node::Kind::Call:
        return EmitCall(node, context);
    }
  }

  // Operators take values; inside an array argument they take arrays.
  static OperandClass OperatorOperand(OperandClass context) {
    return context == OperandClass::Array ? OperandClass::Array : OperandClass::Value;
  }

  // For IF(TRUE,1,2), the layout is bool at 0, if-attribute at 2, 1 at 6, skip at 9, 2 at 13, skip
  // at 16, and the call at 20 to 23. The if-attribute jumps (9+4)-(2+4) = 7 to land on byte 13.
  // The skips jump 23-13 = 10 and 23-20 = 3.
  void EmitCall(const Node& node, OperandClass context) {
    const FunctionInfo& function = *node.function;
    const bool isIf = function.id == IfId;
    std::size_t ifAttr = 0;          // IF's conditional jump
    std::vector<std::size_t> skips;  // IF's unconditional jumps
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (isIf && i == 1)
        ifAttr = EmitAttr(AttrIf);
      if (isIf && i == 2)
        skips.push_back(EmitAttr(AttrSkip));
      Emit(node.children[i], ArgumentClass(function, i, context));
    }
    if (isIf) {
      // The true branch ends with a jump over the false branch; the false branch (or the true
      // one when there is no false branch) ends with a jump to just past the call. The
      // conditional jump lands right after the true branch's jump.
      skips.push_back(EmitAttr(AttrSkip));
      // With two arguments there is only one skip, after the true branch, so a false condition
      // lands on the call token.
      PatchAttr(ifAttr, skips.front() + 4);
    }
    // The sum attribute replaces the function token, so a one-argument SUM has no PtgFunc or
    // PtgFuncVar.
    if (function.id == SumId && node.children.size() == 1) {
      // Excel's own short form of a SUM with one argument.
      EmitAttr(AttrSum);
      return;
    }
    const std::uint8_t cls = static_cast<std::uint8_t>(FunctionClass(function, context));
    const bool fixed = function.minArgs == function.maxArgs;
    if (fixed) {
      out_.push_back(static_cast<std::uint8_t>(PtgFunc | cls));
    } else {
      out_.push_back(static_cast<std::uint8_t>(PtgFuncVar | cls));
      // Only variable-count functions carry the argument count byte, missing arguments included.
      out_.push_back(static_cast<std::uint8_t>(node.children.size()));
    }
    Push16(function.id);
    // A skip's distance counts to the last byte of the call token.
    for (const std::size_t skip : skips)
      PatchAttr(skip, out_.size() - 1);
  }

  static OperandClass ArgumentClass(const FunctionInfo& function, std::size_t index,
                                    OperandClass context) {
    const std::string_view classes = function.argClasses;
    // VLOOKUP's "VRRV" makes the lookup value V, the two middle arguments R and the last V.
    // COUNTIF's "RV" makes every argument after the first V.
    const char cls = classes.empty() ? 'V' : classes[std::min(index, classes.size() - 1)];
    if (cls == 'R')
      return OperandClass::Reference;
    if (cls == 'A')
      return OperandClass::Array;
    // V letters follow the context, so arguments inside an array argument such as SUMPRODUCT's
    // become arrays.
    return OperatorOperand(context);
  }

  // A function that returns a reference keeps that class where a reference is wanted; any
  // other function gives a value, or an array inside an array argument.
  static OperandClass FunctionClass(const FunctionInfo& function, OperandClass context) {
    if (function.returnClass == 'R' && context == OperandClass::Reference) {
      return OperandClass::Reference;
    }
    return OperatorOperand(context);
  }

  std::size_t EmitAttr(AttrKind kind) {
    // Returns the token's position so its distance can be patched once the jump target is known.
    const std::size_t at = out_.size();
    out_.push_back(PtgAttr);
    out_.push_back(kind);
    Push16(0);
    return at;
  }

  // Jump distances count from the end of the 4-byte attribute token.
  void PatchAttr(std::size_t at, std::size_t target) {
    // Both callers pass a target past the token's end, so the distance is not negative. It is
    // stored little-endian in bytes 2 and 3.
    const std::size_t distance = target - (at + 4);
    out_[at + 2] = static_cast<std::uint8_t>(distance);
    out_[at + 3] = static_cast<std::uint8_t>(distance >> 8);
  }

  std::vector<std::uint8_t> NumberToken(const Token& token) const {
    double value = 0;
    const auto [end, error] =
        std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
    // The whole token text must parse to a finite double. A minus sign never reaches here, because
    // it is a separate operator.
    if (error != std::errc() || end != token.text.data() + token.text.size() ||
        !std::isfinite(value)) {
      Fail("number '" + std::string(token.text) + "' is out of range", token.offset);
    }
    // Whole numbers up to 65535 have their own short token.
    if (value >= 0 && value <= 65535 && value == std::floor(value)) {
      const auto whole = static_cast<std::uint16_t>(value);
      return {PtgInt, static_cast<std::uint8_t>(whole), static_cast<std::uint8_t>(whole >> 8)};
    }
    std::vector<std::uint8_t> bytes = {PtgNum};
    std::uint64_t bits;
    // The 8 bytes of the double are written low byte first.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
      bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
  }

  // The literal as UTF-16: one byte per character when every character fits in Latin-1.
  std::vector<std::uint8_t> StringToken(const Token& token) const {
    std::u16string units;
    // The token text still has its surrounding quotes, which are stripped here.
    const std::string_view body = token.text.substr(1, token.text.size() - 2);
    for (std::size_t i = 0; i < body.size();) {
      if (body[i] == '"') {
        i += 2;  // a doubled quote stands for one
        units.push_back(u'"');
        continue;
      }
      const char32_t c = DecodeUtf8(body, i);
      // Characters beyond the 16-bit range become surrogate pairs, so each counts as two units
      // toward the limit below.
      if (c >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<char16_t>(c));
      }
    }
    if (units.size() > 255) {
      Fail("string longer than 255 characters", token.offset);
    }
    // "café" has all units at most 0xFF (é is 0xE9), so it takes one byte per unit. Any Cyrillic
    // letter makes every unit two bytes.
    const bool wide = std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
    std::vector<std::uint8_t> bytes = {PtgStr, static_cast<std::uint8_t>(units.size()),
                                       static_cast<std::uint8_t>(wide ? 1 : 0)};
    for (const char16_t u : units) {
      bytes.push_back(static_cast<std::uint8_t>(u));
      if (wide)
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
  }

  void Push16(std::uint16_t v) {
    // Little-endian, like every multi-byte field in the token array.
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }

  std::string_view formula_;
  std::size_t position_ = 0;
  // The lookahead token that the parser tests before consuming it with Advance.
  Token current_;
  std::vector<std::uint8_t> out_;
  bool volatile_ = false;
  // Current nesting of parentheses, signs and calls, checked by Enter.
  int depth_ = 0;
};

}  // namespace

std::vector<std::uint8_t> CompileFormula(std::string_view formula) {
  // A fresh Compiler per call, so no state carries over between formulas.
  return Compiler(formula).Compile();
}

std::optional<ErrorCode> ErrorCodeFromText(std::string_view text) {
  for (const ErrorLiteral& literal : kErrorLiterals) {
    // The whole text must match a literal, ignoring case, so "#n/a" gives the #N/A code.
    if (EqualsIgnoringCase(text, literal.text))
      return static_cast<ErrorCode>(literal.code);
  }
  return std::nullopt;
}

const FunctionInfo* FindFunction(std::string_view name) {
  // A linear search ignoring case. The returned pointer addresses the static table, so it stays
  // valid, and an unknown name gives nullptr.
  for (const FunctionInfo& function : kFunctions) {
    if (EqualsIgnoringCase(function.name, name))
      return &function;
  }
  return nullptr;
}

}  // namespace xls
