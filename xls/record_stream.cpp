/*
 * Frames the BIFF8 record stream in both directions. RecordReader steps header by header through
 * an in-memory stream and hands out RecordViews whose data points into that stream, so the stream
 * must outlive them. ContinuedReader collects one record and the CONTINUE records after it and
 * reads across them as one byte sequence. RecordWriter appends records to a vector and patches
 * each length in End, and ContinuableWriter drives it to split one logical record into CONTINUE
 * records as room runs out.
 */
#include "xls/record_stream.h"

#include <algorithm>

#include "xls/error.h"
#include "xls/message.h"
#include "xls/record_ids.h"
#include "xls/unicode.h"

namespace xls {

std::string DescribeRecord(const RecordView& record) {
  const std::string_view name = record::RecordName(record.id);
  return (name.empty() ? std::string("Record") : std::string(name) + " record") + " (" +
         Hex(record.id) + ") at offset " + std::to_string(record.offset);
}

void RequireSize(const RecordView& record, std::size_t size) {
  if (record.data.size() < size) {
    throw XlsError(DescribeRecord(record) + ": expected at least " + std::to_string(size) +
                   " bytes, found " + std::to_string(record.data.size()));
  }
}

// Clamping the start keeps size() - position_ in AtEnd from wrapping, so a start past the end
// simply reads as the end.
RecordReader::RecordReader(std::span<const std::uint8_t> stream, std::size_t position)
    : stream_(stream), position_(std::min(position, stream.size())) {}

RecordView RecordReader::Next() {
  if (AtEnd()) {
    throw XlsError("Record at offset " + std::to_string(position_) +
                       ": expected a record header, found the end of the stream",
                   Problem::Truncated);
  }
  RecordView record;
  record.offset = position_;
  record.id = LoadU16(stream_.data() + position_);
  const std::size_t length = LoadU16(stream_.data() + position_ + 2);
  // AtEnd being false guarantees four header bytes, so this cannot underflow. Example: a 10-byte
  // stream at position 0 with length 7 leaves 6 bytes, and Next throws.
  const std::size_t left = stream_.size() - position_ - 4;
  if (length > left) {
    throw XlsError(DescribeRecord(record) + ": length " + std::to_string(length) +
                       " runs past the end of the stream (" + std::to_string(left) + " bytes left)",
                   Problem::Truncated);
  }
  record.data = stream_.subspan(position_ + 4, length);
  position_ += 4 + length;
  return record;
}

std::uint16_t RecordReader::PeekId() const {
  return AtEnd() ? 0xFFFF : LoadU16(stream_.data() + position_);
}

// All CONTINUE records directly after the first are taken from records now, leaving that reader at
// the next other record; empty CONTINUE bodies are kept as parts and skipped while reading.
ContinuedReader::ContinuedReader(const RecordView& first, RecordReader& records) : first_(first) {
  parts_.push_back(first.data);
  while (records.PeekId() == record::kContinue)
    parts_.push_back(records.Next().data);
}

void ContinuedReader::Short() const {
  throw XlsError(DescribeRecord(first_) +
                 ": expected more data, found the end of the record and its CONTINUE records");
}

// Moves to the next part that has bytes and resets the offset to its start; when none is left it
// returns false with part_ on the last part.
bool ContinuedReader::NextPart() {
  while (part_ + 1 < parts_.size()) {
    ++part_;
    position_ = 0;
    if (!parts_[part_].empty())
      return true;
  }
  return false;
}

bool ContinuedReader::AtEnd() const {
  if (position_ < parts_[part_].size())
    return false;
  for (std::size_t p = part_ + 1; p < parts_.size(); ++p) {
    if (!parts_[p].empty())
      return false;
  }
  return true;
}

std::uint8_t ContinuedReader::U8() {
  if (position_ >= parts_[part_].size() && !NextPart())
    Short();
  return parts_[part_][position_++];
}

// Little-endian, built from two U8 calls so a value split across a CONTINUE boundary still reads
// whole; the low byte is read first.
std::uint16_t ContinuedReader::U16() {
  const std::uint8_t low = U8();
  return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t ContinuedReader::U32() {
  const std::uint32_t low = U16();
  return low | (static_cast<std::uint32_t>(U16()) << 16);
}

void ContinuedReader::Skip(std::size_t count) {
  while (count > 0) {
    if (position_ >= parts_[part_].size() && !NextPart())
      Short();
    const std::size_t step = std::min(count, parts_[part_].size() - position_);
    position_ += step;
    count -= step;
  }
}

// Characters are gathered as UTF-16 units in units_, reused between calls, and converted to UTF-8
// once at the end. When a part runs out mid-string, the next part's first byte is a fresh option
// byte that may switch the width. Example: 5 characters, high_byte true, 6 bytes left gives fit 3;
// if the next part starts with 0x00, the last 2 are read one byte each.
void ContinuedReader::Characters(std::size_t count, bool high_byte, std::string& utf8) {
  units_.clear();
  while (count > 0) {
    if (position_ >= parts_[part_].size()) {
      if (!NextPart())
        Short();
      high_byte = (parts_[part_][position_++] & 0x01) != 0;
      continue;
    }
    const auto part = parts_[part_];
    const std::size_t width = high_byte ? 2 : 1;
    const std::size_t fit = std::min(count, (part.size() - position_) / width);
    if (fit == 0)
      Short();  // half a character before the record ends
    const std::uint8_t* p = part.data() + position_;
    if (high_byte) {
      for (std::size_t i = 0; i < fit; ++i)
        units_.push_back(LoadU16(p + 2 * i));
    } else {
      units_.append(p, p + fit);
    }
    position_ += fit * width;
    count -= fit;
  }
  AppendUtf8(units_, utf8);
}

// Writes the id and a zero length placeholder through body_, which appends to out_, and remembers
// the header start; header_ holds one offset, so only one record can be open at a time.
void RecordWriter::Begin(std::uint16_t id) {
  header_ = out_.size();
  body_.U16(id);
  body_.U16(0);
}

// The length is everything appended since Begin minus the 4-byte header, patched into the
// placeholder Begin wrote.
void RecordWriter::End() {
  const std::size_t length = out_.size() - header_ - 4;
  if (length > record::kMaxRecordData) {
    throw XlsError("Record " + Hex(LoadU16(out_.data() + header_)) +
                   ": expected at most 8224 "
                   "bytes of data, found " +
                   std::to_string(length));
  }
  StoreU16(out_.data() + header_ + 2, static_cast<std::uint16_t>(length));
}

void RecordWriter::Record(std::uint16_t id, std::span<const std::uint8_t> body) {
  Begin(id);
  body_.Bytes(body);
  End();
}

std::uint8_t* RecordWriter::Append(std::uint16_t id, std::size_t size) {
  const std::size_t start = out_.size();
  out_.resize(start + 4 + size);
  std::uint8_t* header = out_.data() + start;
  StoreU16(header, id);
  StoreU16(header + 2, static_cast<std::uint16_t>(size));
  return header + 4;
}

ContinuableWriter::ContinuableWriter(RecordWriter& records, std::uint16_t id) : records_(records) {
  record_start_ = records_.Position();
  records_.Begin(id);
  open_ = true;
}

// Closes a record left open; any exception from End is swallowed so destruction never throws.
ContinuableWriter::~ContinuableWriter() {
  if (open_) {
    try {
      Finish();
    } catch (...) {
    }
  }
}

// Remaining body bytes in the current record: the limit minus what follows its 4-byte header.
std::size_t ContinuableWriter::Room() const {
  return record::kMaxRecordData - (records_.Position() - record_start_ - 4);
}

std::size_t ContinuableWriter::OffsetInRecord() const {
  return records_.Position() - record_start_;
}

// Only switches records; a request larger than a whole record is not split.
void ContinuableWriter::Reserve(std::size_t bytes) {
  if (Room() >= bytes)
    return;
  records_.End();
  record_start_ = records_.Position();
  records_.Begin(record::kContinue);
}

void ContinuableWriter::Atomic(std::span<const std::uint8_t> bytes) {
  Reserve(bytes.size());
  records_.Body().Bytes(bytes);
}

// The whole string uses one width: two bytes per unit if any unit lies outside Latin-1.
void ContinuableWriter::UnicodeString(std::u16string_view text) {
  const bool high_byte = !FitsInLatin1(text);
  const std::size_t width = high_byte ? 2 : 1;
  // Readers decode each record's characters on their own, so a surrogate pair never straddles
  // a CONTINUE boundary (xlrd refuses the workbook, others cut the text there).
  const auto ends_inside_pair = [&](std::size_t end) {
    return high_byte && end < text.size() && end > 0 && text[end - 1] >= 0xD800 &&
           text[end - 1] <= 0xDBFF;
  };
  // The header and at least the first character (or pair) stay together.
  Reserve(3 + (text.empty() ? 0 : (ends_inside_pair(1) ? 2 * width : width)));
  ByteWriter& body = records_.Body();
  body.U16(static_cast<std::uint16_t>(text.size()));
  body.U8(high_byte ? 0x01 : 0x00);
  std::size_t done = 0;
  while (done < text.size()) {
    // Example: 5 bytes of room with two-byte characters gives fit 2; if the second of those is a
    // high surrogate, fit drops to 1 so the pair moves to the next record.
    std::size_t fit = std::min(text.size() - done, Room() / width);
    if (fit > 0 && ends_inside_pair(done + fit))
      --fit;
    // body still refers to the same ByteWriter after the new Begin, so writing carries on into the
    // CONTINUE record.
    if (fit == 0) {
      records_.End();
      record_start_ = records_.Position();
      records_.Begin(record::kContinue);
      body.U8(high_byte ? 0x01 : 0x00);  // the option byte again, before the characters
      continue;
    }
    for (std::size_t i = 0; i < fit; ++i) {
      const char16_t unit = text[done + i];
      if (high_byte) {
        body.U16(unit);
      } else {
        body.U8(static_cast<std::uint8_t>(unit));
      }
    }
    done += fit;
  }
}

// open_ is cleared before End so that if End throws, the destructor does not try to close the
// record again.
void ContinuableWriter::Finish() {
  if (!open_)
    return;
  open_ = false;
  records_.End();
}

}  // namespace xls
