#include "xls/file_kind.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "xls/compound_file_format.h"

namespace xls {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool StartsWithNoCase(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(), [](char a, std::uint8_t b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(b);
         });
}

// Text: no NUL and no control characters but tab, line breaks and form feed, allowing UTF-8
// and single-byte code pages alike (a CSV in Windows-1251 is still text). A UTF-16 text has
// a byte order mark.
bool LooksLikeText(std::span<const std::uint8_t> head) {
  if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF"))
    return true;
  return std::all_of(head.begin(), head.end(), [](std::uint8_t b) {
    return b >= 0x20 || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == 0x1A;
  });
}

}  // namespace

FileKind IdentifyFile(std::span<const std::uint8_t> head) {
  if (head.empty())
    return FileKind::Empty;
  if (StartsWith(head, std::string_view(reinterpret_cast<const char*>(cfb::kSignature.data()),
                                        cfb::kSignature.size())))
    return FileKind::CompoundFile;
  if (StartsWith(head, "PK\x03\x04"))
    return FileKind::ZipArchive;
  // BOF records of BIFF2 (0x0009), BIFF3 (0x0209), BIFF4 (0x0409) and BIFF5/8 (0x0809) at
  // the very start: a worksheet saved without a compound file around it.
  if (head.size() >= 4 &&
      (head[0] == 0x09 &&
       (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04 || head[1] == 0x08)) &&
      head[3] == 0x00 && head[2] >= 4 && head[2] <= 20)
    return FileKind::OldBiff;
  // Markup after an optional UTF-8 byte order mark and blanks.
  std::size_t start = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
  while (start < head.size() && std::isspace(head[start]))
    ++start;
  const auto rest = head.subspan(start);
  for (const std::string_view tag : {"<!doctype", "<html", "<?xml", "<head", "<table", "<!--"}) {
    if (StartsWithNoCase(rest, tag))
      return FileKind::WebPage;
  }
  if (LooksLikeText(head))
    return FileKind::Text;
  return FileKind::Unknown;
}

}  // namespace xls
