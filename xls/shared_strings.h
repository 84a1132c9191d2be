#pragma once

// The shared string table (SST) with its lookup index (EXTSST).

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/record_stream.h"
#include "xls/workbook.h"

namespace xls {

// Unique cell texts in first-use order, and how many text cells refer to them.
class SharedStrings {
 public:
  explicit SharedStrings(const Worksheet& sheet);

  std::uint32_t IndexOf(std::string_view text) const { return index_.at(text); }
  std::size_t UniqueCount() const { return strings_.size(); }

  // SST, in byte order: cstTotal (4), cstUnique (4), then each string as
  // XLUnicodeRichExtendedString: cch (2), option byte (1), characters. Followed by EXTSST:
  // dsst (2), then per bucket of dsst strings: ib, the stream offset of its first string (4),
  // cbOffset, that string's offset in its SST or CONTINUE record counted from the record
  // header (2), reserved (2).
  void Write(RecordWriter& records) const;

 private:
  std::vector<std::string_view> strings_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
  std::uint32_t references_ = 0;
};

// Reads an SST record and its CONTINUE records; every string is appended to the sheet's text
// pool in table order, so pool index i is string i.
void ReadSharedStrings(const RecordView& record, RecordReader& records, Worksheet& sheet);

}  // namespace xls
