#include "grid/lenient_number.h"

#include <cstddef>
#include <cstdint>

namespace grid {
namespace {

// Matches no locale separator: stands for a byte that does not start valid UTF-8.
constexpr char32_t InvalidByte = 0xFFFFFFFF;

struct Decoded {
  char32_t code = InvalidByte;
  std::size_t length = 1;
};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// One UTF-8 character at `pos`; overlong forms, surrogates and truncated sequences decode as
// a single invalid byte so that the scan always advances.
Decoded DecodeAt(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return {};
  }
  if (pos + length > text.size()) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) {
      return {};
    }
    code = (code << 6) | (byte & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  return {code, length};
}

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace

void LenientNumberText(std::string_view text, NumberLocale locale, std::string& number) {
  number.clear();
  bool negative = text.size() >= 2 && text.front() == '(' && text.back() == ')';

  std::size_t pos = 0;
  while (pos < text.size()) {
    const Decoded c = DecodeAt(text, pos);
    const bool isLast = pos + c.length >= text.size();
    if (isLast || IsDigit(c.code) || c.code == locale.thousandsSeparator ||
        c.code == locale.decimalSeparator || c.code == U'e' || c.code == U'E') {
      break;  // the last character always stays
    }
    if (c.code == U'-') {
      negative = true;
    }
    pos += c.length;
  }

  if (negative) {
    number.push_back('-');
  }
  while (pos < text.size()) {
    const Decoded c = DecodeAt(text, pos);
    pos += c.length;
    // The thousands separator is tested first: a locale that uses "." to group digits
    // must not have it taken for the point.
    if (c.code == locale.thousandsSeparator) {
      continue;
    }
    if (c.code == locale.decimalSeparator) {
      number.push_back('.');
    } else if (IsDigit(c.code) || c.code == U'+' || c.code == U'-' || c.code == U'.' ||
               c.code == U'e' || c.code == U'E') {
      number.push_back(static_cast<char>(c.code));
    } else {
      break;
    }
  }
}

std::string LenientNumberText(std::string_view text, NumberLocale locale) {
  std::string number;
  LenientNumberText(text, locale, number);
  return number;
}

}  // namespace grid
