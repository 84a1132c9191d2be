/*
 * Turns numbers, ASCII text and spaced hex digits into little-endian byte vectors, joins them with
 * Cat into record bodies, and lets Stream append each body behind a four-byte id-and-length
 * header, so a test lays out a record stream in file order. Stream::bytes stays public so a test
 * can patch bytes of an earlier record once a later offset is known.
 */
#pragma once

// Builds BIFF8 byte sequences field by field for hand-made test fixtures.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace xls::test {

using Bytes = std::vector<std::uint8_t>;

// Only hex digits count, in either letter case; anything else, such as the spaces between fields,
// is skipped, and a lone trailing digit is dropped. Hex("0F00 A1") gives 0F 00 A1.
inline Bytes Hex(std::string_view text) {
  Bytes bytes;
  int high = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (v < 0)
      continue;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return bytes;
}

// Low byte first: U16(0x1234) gives 34 12, and U32 extends the same order to four bytes.
inline Bytes U16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
inline Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}
// The double's raw bits go out as eight little-endian bytes, low 32-bit half first.
inline Bytes F64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Bytes b = U32(static_cast<std::uint32_t>(bits));
  Bytes h = U32(static_cast<std::uint32_t>(bits >> 32));
  b.insert(b.end(), h.begin(), h.end());
  return b;
}
inline Bytes Ascii(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
// XLUnicodeString with compressed (one byte) characters: cch (2), option byte 0, characters.
inline Bytes Str16(std::string_view ascii) {
  Bytes b = U16(static_cast<std::uint16_t>(ascii.size()));
  b.push_back(0);
  b.insert(b.end(), ascii.begin(), ascii.end());
  return b;
}
// ShortXLUnicodeString: cch (1), option byte 0, characters.
inline Bytes Str8(std::string_view ascii) {
  Bytes b = {static_cast<std::uint8_t>(ascii.size()), 0};
  b.insert(b.end(), ascii.begin(), ascii.end());
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A record stream under construction.
struct Stream {
  Bytes bytes;
  // The header holds the id, then the body length, both as U16; returning *this lets calls chain.
  Stream& Rec(std::uint16_t id, const Bytes& body) {
    const Bytes header = Cat({U16(id), U16(static_cast<std::uint16_t>(body.size()))});
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return *this;
  }
  std::size_t Size() const { return bytes.size(); }
};

}  // namespace xls::test
