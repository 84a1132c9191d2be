#pragma once

// The BIFF8 record stream: each record is an id (2 bytes), a body length (2 bytes) and the
// body. Bodies longer than 8224 bytes continue in CONTINUE records that follow.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xls/byte_io.h"

namespace xls {

struct RecordView {
  std::uint16_t id = 0;
  std::span<const std::uint8_t> data;
  std::size_t offset = 0;  // stream offset of the record header
};

// "NUMBER record (0x0203) at offset 1234", the prefix of every record message.
std::string DescribeRecord(const RecordView& record);
// Throws XlsError unless the record body has at least `size` bytes.
void RequireSize(const RecordView& record, std::size_t size);

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> stream, std::size_t position = 0);

  // A stream may end in a few stray bytes after the last record; they are not a record.
  bool AtEnd() const { return stream_.size() - position_ < 4; }
  // Throws XlsError when the body runs past the end of the stream.
  RecordView Next();
  // Id of the record that Next would return, or 0xFFFF at the end.
  std::uint16_t PeekId() const;
  std::size_t Position() const { return position_; }

 private:
  std::span<const std::uint8_t> stream_;
  std::size_t position_;
};

// Reads a record body together with the CONTINUE records after it. Reads never run past the
// end: a short body is an XlsError naming the first record.
class ContinuedReader {
 public:
  ContinuedReader(const RecordView& first, RecordReader& records);

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  void Skip(std::size_t count);
  // Reads `count` characters stored one byte each (high_byte false) or two; at the start of
  // each CONTINUE record the characters carry on after a fresh option byte, whose bit 0 says
  // how the rest is stored. Appends the text as UTF-8.
  void Characters(std::size_t count, bool high_byte, std::string& utf8);
  bool AtEnd() const;

 private:
  bool NextPart();
  [[noreturn]] void Short() const;

  RecordView first_;
  std::vector<std::span<const std::uint8_t>> parts_;
  std::size_t part_ = 0;
  std::size_t position_ = 0;
  std::u16string units_;
};

// Appends records to a byte vector.
class RecordWriter {
 public:
  explicit RecordWriter(std::vector<std::uint8_t>& out) : out_(out), body_(out) {}

  // Starts a record; its body is written through Body() and closed by End.
  void Begin(std::uint16_t id);
  ByteWriter& Body() { return body_; }
  void End();
  void Record(std::uint16_t id, std::span<const std::uint8_t> body);
  // Appends a record header for a body of `size` bytes (at most 8224) and returns where the
  // body goes; the fast path for the many fixed-size cell records.
  std::uint8_t* Append(std::uint16_t id, std::size_t size);
  std::size_t Position() const { return out_.size(); }
  std::vector<std::uint8_t>& Bytes() { return out_; }

 private:
  std::vector<std::uint8_t>& out_;
  ByteWriter body_;
  std::size_t header_ = 0;
};

// Writes one logical record that may need CONTINUE records: fixed-size pieces never straddle
// a record boundary, and text is cut between characters with the option byte repeated at the
// start of the CONTINUE record, as BIFF8 requires.
class ContinuableWriter {
 public:
  ContinuableWriter(RecordWriter& records, std::uint16_t id);
  ~ContinuableWriter();

  // Bytes that must stay in one record (a string header, a count).
  void Atomic(std::span<const std::uint8_t> bytes);
  // A string header plus its characters: cch (2), option byte (1), characters.
  void UnicodeString(std::u16string_view text);
  // Stream offset where the next byte goes, and that byte's offset from the start of the
  // current record including its header.
  std::size_t StreamPosition() const { return records_.Position(); }
  std::size_t OffsetInRecord() const;
  // Ensures `bytes` more fit in the current record, starting a CONTINUE record if not.
  void Reserve(std::size_t bytes);
  void Finish();

 private:
  std::size_t Room() const;

  RecordWriter& records_;
  std::size_t record_start_ = 0;
  bool open_ = false;
};

}  // namespace xls
