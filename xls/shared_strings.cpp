/*
 * Collects the worksheet's distinct cell texts for the shared string table and writes them as an
 * SST record plus its EXTSST index; reading goes the other way, appending each SST string to the
 * sheet's text pool. The constructor must run on the finished sheet, since IndexOf only knows
 * texts seen then.
 */
#include "xls/shared_strings.h"

#include <algorithm>
#include <string>

#include "xls/error.h"
#include "xls/record_ids.h"
#include "xls/unicode.h"

namespace xls {

SharedStrings::SharedStrings(const Worksheet& sheet) {
  for (std::size_t i = 0; i < sheet.CellCount(); ++i) {
    const CellView cell = sheet.CellAt(i);
    if (cell.Kind() != CellKind::Text)
      continue;
    // Every text cell counts toward cstTotal, duplicates included; emplace keeps the first index
    // for a repeated text.
    ++references_;
    if (index_.emplace(cell.Text(), static_cast<std::uint32_t>(strings_.size())).second) {
      strings_.push_back(cell.Text());
    }
  }
}

void SharedStrings::Write(RecordWriter& records) const {
  // Example: 2000 strings give (2000 + 127) / 128 = 16 strings per bucket; up to 1024 strings it
  // stays 8.
  const std::size_t per_bucket = std::max<std::size_t>(8, (strings_.size() + 127) / 128);
  std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;
  {
    ContinuableWriter sst(records, record::kSst);
    std::uint8_t counts[8];
    StoreU32(counts, references_);
    StoreU32(counts + 4, static_cast<std::uint32_t>(strings_.size()));
    sst.Atomic(counts);
    std::u16string text;
    for (std::size_t i = 0; i < strings_.size(); ++i) {
      text.clear();
      AppendUtf16(strings_[i], text);
      // The string's header goes where UnicodeString puts it; reserve first so the bucket
      // points at the record that really holds it.
      sst.Reserve(3 + (text.empty() ? 0 : (FitsInLatin1(text) ? 1 : 2)));
      if (i % per_bucket == 0) {
        buckets.emplace_back(static_cast<std::uint32_t>(sst.StreamPosition()),
                             static_cast<std::uint16_t>(sst.OffsetInRecord()));
      }
      sst.UnicodeString(text);
    }
    sst.Finish();
  }
  // The SST writer's scope has ended, so its record is closed before EXTSST begins.
  records.Begin(record::kExtSst);
  ByteWriter& b = records.Body();
  b.U16(static_cast<std::uint16_t>(per_bucket));
  for (const auto& [position, offset] : buckets) {
    b.U32(position);
    b.U16(offset);
    b.U16(0);
  }
  records.End();
}

void ReadSharedStrings(const RecordView& record, RecordReader& records, Worksheet& sheet) {
  ContinuedReader body(record, records);
  body.U32();  // cstTotal: references, not needed
  const std::uint32_t unique = body.U32();
  std::string text;
  // Stops early when the body runs out, even if cstUnique promises more strings.
  for (std::uint32_t i = 0; i < unique && !body.AtEnd(); ++i) {
    const std::uint16_t length = body.U16();
    const std::uint8_t options = body.U8();
    const std::uint16_t runs = (options & 0x08) ? body.U16() : 0;
    const std::uint32_t phonetic_bytes = (options & 0x04) ? body.U32() : 0;
    text.clear();
    body.Characters(length, (options & 0x01) != 0, text);
    // Rich-text runs take 4 bytes each; runs and phonetic data follow the characters and are
    // skipped.
    body.Skip(4u * runs);
    body.Skip(phonetic_bytes);
    sheet.AddPooledText(text);
  }
}

}  // namespace xls
