/*
 * Converts between UTF-8 model text and UTF-16 file text. DecodeUtf8 walks UTF-8 bytes and passes
 * each code point to a callback. Utf16Length counts the UTF-16 units and AppendUtf16 writes them,
 * both from that one decoding, so a length checked before writing matches what is written.
 * AppendUtf8 goes the other way: it rejoins surrogate pairs and sends each code point through
 * AppendCodePoint, which turns surrogates and values beyond U+10FFFF into U+FFFD.
 */
#include "xls/unicode.h"

#include "xls/workbook.h"

namespace xls {
namespace {

// Calls emit(code point) for each character; each byte of a broken sequence yields U+FFFD.
template <typename Emit>
void DecodeUtf8(std::string_view utf8, Emit emit) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      emit(static_cast<char32_t>(lead));
      ++i;
      continue;
    }
    // The number of continuation bytes the lead byte announces. For example, 0xE2 gives 2 and 0xF0
    // gives 3. Bytes 0x80-0xBF and 0xF8-0xFF give -1, which sets valid to false and yields U+FFFD.
    const int extra = (lead & 0xE0) == 0xC0   ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    char32_t c = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra > 0;
    for (int k = 1; valid && k <= extra; ++k) {
      // A sequence cut off by the end of input or by a non-continuation byte fails. Only the lead
      // byte is replaced and skipped, and scanning resumes at the next byte, so each stray
      // continuation byte later gets its own U+FFFD.
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
        valid = false;
      } else {
        c = (c << 6) | (s[i + k] & 0x3F);
      }
    }
    if (!valid || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      emit(static_cast<char32_t>(0xFFFD));
      ++i;
      continue;
    }
    emit(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace

void AppendCodePoint(char32_t c, std::string& out) {
  // The single test covers both the surrogate range and everything above U+10FFFF.
  if (c >= 0xD800 && (c <= 0xDFFF || c > 0x10FFFF)) {
    c = 0xFFFD;
  }
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Four-byte form. For example, U+1F600 gives F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8FromCodePoint(char32_t c) {
  std::string out;
  AppendCodePoint(c, out);
  return out;
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  DecodeUtf8(utf8, [&](char32_t c) { units += c >= 0x10000 ? 2 : 1; });
  return units;
}

void AppendUtf16(std::string_view utf8, std::u16string& out) {
  DecodeUtf8(utf8, [&](char32_t c) {
    if (c >= 0x10000) {
      // Splits a code point into a surrogate pair. For example, U+1F600 becomes 0xF600, then
      // 0xD800|0x3D = D83D and 0xDC00|0x200 = DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  });
}

void AppendUtf8(std::u16string_view utf16, std::string& out) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
               utf16[i + 1] <= 0xDFFF) {
      // Rejoins the pair, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendCodePoint(
          0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A high surrogate without a following low one, or a lone low surrogate.
      AppendCodePoint(0xFFFD, out);
    } else {
      AppendCodePoint(unit, out);
    }
  }
}

bool FitsInLatin1(std::u16string_view utf16) {
  for (char16_t unit : utf16) {
    if (unit > 0xFF)
      return false;
  }
  return true;
}

}  // namespace xls
