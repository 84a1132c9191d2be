#pragma once

// UTF-8 (the model's text) to and from UTF-16 code units (the file's text).

#include <string>
#include <string_view>

namespace xls {

// Appends the UTF-16 form of UTF-8 text; each invalid byte becomes U+FFFD.
void AppendUtf16(std::string_view utf8, std::u16string& out);
// Appends the UTF-8 form of UTF-16 code units; an unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view utf16, std::string& out);
// True when every code unit fits in one byte, so BIFF8 may store the text compressed.
bool FitsInLatin1(std::u16string_view utf16);
// Appends the UTF-8 form of one code point; a surrogate or a value beyond U+10FFFF becomes
// U+FFFD. The locale's separators are single code points kept as char32_t.
void AppendCodePoint(char32_t c, std::string& out);
std::string Utf8FromCodePoint(char32_t c);

}  // namespace xls
