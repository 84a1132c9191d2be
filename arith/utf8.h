// The decimal separator arrives as a code point; texts are UTF-8.
#pragma once

#include <string_view>

namespace arith::detail {

class Utf8Char {
 public:
  // Surrogates and values past U+10FFFF have no UTF-8 form; they stand for U+FFFD.
  explicit Utf8Char(char32_t c) {
    if (c >= 0xd800 && (c <= 0xdfff || c > 0x10ffff)) {
      c = 0xfffd;
    }
    if (c < 0x80) {
      bytes_[0] = static_cast<char>(c);
      size_ = 1;
    } else if (c < 0x800) {
      bytes_[0] = static_cast<char>(0xc0 | (c >> 6));
      bytes_[1] = static_cast<char>(0x80 | (c & 0x3f));
      size_ = 2;
    } else if (c < 0x10000) {
      bytes_[0] = static_cast<char>(0xe0 | (c >> 12));
      bytes_[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      bytes_[2] = static_cast<char>(0x80 | (c & 0x3f));
      size_ = 3;
    } else {
      bytes_[0] = static_cast<char>(0xf0 | (c >> 18));
      bytes_[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      bytes_[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      bytes_[3] = static_cast<char>(0x80 | (c & 0x3f));
      size_ = 4;
    }
  }

  std::string_view view() const { return std::string_view(bytes_, size_); }

 private:
  char bytes_[4] = {};
  std::size_t size_ = 0;
};

}  // namespace arith::detail
