/*
 * Reads the first worksheet of a BIFF8 .xls workbook into a Worksheet. LoadWorkbookFile loads the
 * file's bytes, ReadWorkbook finds the Workbook stream inside the compound file, and
 * ReadWorkbookStream walks the globals substream (styles, date mode, shared strings, sheet
 * directory) before jumping to the first worksheet's BOF. The sheet pass first scans ahead to size
 * the cell vector, then hands each record to a CellReader and passes the ones it does not take to
 * ReadSheetRecord. Failures detected here throw XlsError with a Problem category.
 */
#include <fstream>
#include <optional>
#include <string>

#include "xls/cell_records.h"
#include "xls/compound_file.h"
#include "xls/error.h"
#include "xls/message.h"
#include "xls/reader.h"
#include "xls/record_ids.h"
#include "xls/shared_strings.h"
#include "xls/sheet_records.h"
#include "xls/style_records.h"

namespace xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;

// Gives a suffix for error text naming an older BIFF version; any other value, including versions
// above BIFF8, gets an empty suffix.
std::string BiffName(std::uint16_t version) {
  switch (version) {
    case 0x0500:
      return " (BIFF5)";
    case 0x0400:
      return " (BIFF4)";
    case 0x0300:
      return " (BIFF3)";
    case 0x0200:
      return " (BIFF2)";
    default:
      return "";
  }
}

// Checks that a substream starts with a BIFF8 BOF of the expected type.
void CheckBof(RecordReader& records, std::uint16_t substream, std::string_view where) {
  // A stream that ends before its BOF counts as truncated rather than damaged.
  if (records.AtEnd()) {
    throw XlsError(
        std::string(where) + ": expected a BIFF8 BOF record, found the end of the stream",
        Problem::Truncated);
  }
  const RecordView bof = records.Next();
  switch (bof.id) {
    case record::kBofBiff2:
      throw XlsError(
          std::string(where) + ": expected a BIFF8 BOF record, found a BIFF2 BOF record (0x0009)",
          Problem::OldVersion);
    case record::kBofBiff3:
      throw XlsError(
          std::string(where) + ": expected a BIFF8 BOF record, found a BIFF3 BOF record (0x0209)",
          Problem::OldVersion);
    case record::kBofBiff4:
      throw XlsError(
          std::string(where) + ": expected a BIFF8 BOF record, found a BIFF4 BOF record (0x0409)",
          Problem::OldVersion);
    case record::kBof:
      break;
    default:
      throw XlsError(std::string(where) + ": expected a BIFF8 BOF record, found record " +
                     Hex(bof.id));
  }
  RequireSize(bof, 4);
  const std::uint16_t version = LoadU16(bof.data.data());
  // A version below 0x0600, such as 0x0500, is reported as OldVersion with " (BIFF5)" appended;
  // any version above it is treated as Damaged.
  if (version != kBiff8) {
    throw XlsError(std::string(where) + ": expected a BIFF8 BOF record, found version " +
                       Hex(version) + BiffName(version),
                   version < kBiff8 ? Problem::OldVersion : Problem::Damaged);
  }
  const std::uint16_t type = LoadU16(bof.data.data() + 2);
  if (type != substream) {
    throw XlsError(std::string(where) + ": expected substream type " + Hex(substream) + ", found " +
                   Hex(type));
  }
}

// The sheet's BOF offset within the workbook stream and the dt sheet type byte, both taken from a
// BOUNDSHEET record.
struct SheetEntry {
  std::uint32_t offset;
  std::uint8_t type;
};

}  // namespace

Worksheet ReadWorkbookStream(std::span<const std::uint8_t> stream) {
  Worksheet sheet;
  StyleRecords styles;
  // Only the first BOUNDSHEET with type 0 is kept; every later sheet and every other sheet type is
  // ignored.
  std::optional<SheetEntry> first_worksheet;
  std::string first_worksheet_name;
  // Count of pooled strings after the SST is read; CellReader receives it.
  std::uint32_t shared_strings = 0;

  RecordReader records(stream);
  CheckBof(records, kGlobalsSubstream, "Workbook stream");
  for (;;) {
    if (records.AtEnd()) {
      throw XlsError("Workbook globals: expected an EOF record, found the end of the stream",
                     Problem::Truncated);
    }
    const RecordView record = records.Next();
    if (record.id == record::kEof)
      break;
    switch (record.id) {
      case record::kFilePass:
        throw XlsError(
            "Workbook globals: expected an unencrypted workbook, found a FILEPASS "
            "record (the workbook is password-protected)",
            Problem::Encrypted);
      case record::kFont:
        styles.ReadFont(record);
        break;
      case record::kFormat:
        styles.ReadFormat(record, records);
        break;
      case record::kXf:
        styles.ReadXf(record);
        break;
      case record::kPalette:
        styles.ReadPalette(record);
        break;
      case record::kDateMode:
        RequireSize(record, 2);
        sheet.date_system =
            LoadU16(record.data.data()) == 1 ? DateSystem::From1904 : DateSystem::From1900;
        break;
      case record::kSst:
        // An SST is read only while the pool is empty, so any SST after a non-empty one is
        // skipped.
        if (sheet.PooledTextCount() == 0) {
          ReadSharedStrings(record, records, sheet);
          shared_strings = static_cast<std::uint32_t>(sheet.PooledTextCount());
        }
        break;
      case record::kBoundSheet8: {
        // BOUNDSHEET: lbPlyPos (4), hsState (1), dt (1), name (ShortXLUnicodeString).
        RequireSize(record, 8);
        // lbPlyPos sits in bytes 0 to 3 and dt in byte 5; the hsState byte 4 is not read.
        const SheetEntry entry{LoadU32(record.data.data()), record.data[5]};
        if (entry.type == 0 && !first_worksheet) {
          first_worksheet = entry;
          // The name is read past the six fixed bytes: first cch, then the option byte, whose low
          // bit selects two-byte characters.
          ContinuedReader body(record, records);
          body.Skip(6);
          const std::uint8_t length = body.U8();
          const bool high_byte = (body.U8() & 0x01) != 0;
          body.Characters(length, high_byte, first_worksheet_name);
        }
        break;
      }
      default:
        break;
    }
  }
  if (!first_worksheet) {
    throw XlsError("Workbook globals: expected a BOUNDSHEET record for a worksheet, found none");
  }
  // The offset must lie inside the stream before a reader is placed there.
  if (first_worksheet->offset >= stream.size()) {
    throw XlsError("BOUNDSHEET record: expected a sheet offset below " +
                   std::to_string(stream.size()) + ", found " +
                   std::to_string(first_worksheet->offset));
  }
  sheet.name = first_worksheet_name;

  RecordReader sheet_records(stream, first_worksheet->offset);
  CheckBof(sheet_records, kWorksheetSubstream, "Worksheet " + first_worksheet_name);
  // Every cell record takes at least 2 bytes (one MULBLANK entry), so the stream bounds the
  // cell count; reserving up front keeps the cell vector from doubling past its need.
  std::size_t estimate = 0;
  {
    // A separate reader starts at the main reader's position, so the estimate pass leaves
    // sheet_records where it is.
    RecordReader scan(stream, sheet_records.Position());
    while (!scan.AtEnd()) {
      const RecordView record = scan.Next();
      if (record.id == record::kEof)
        break;
      if (record.id == record::kMulRk) {
        // A MULRK body is 6 bytes of row and column fields plus 6 bytes per entry, so 3 entries in
        // 24 bytes estimate 4 cells.
        estimate += record.data.size() / 6;
      } else if (record.id == record::kNumber || record.id == record::kRk ||
                 record.id == record::kLabelSst) {
        ++estimate;
      }
    }
  }
  sheet.ReserveCells(estimate);

  StyleMapper style_of(styles, sheet);
  CellReader cells(sheet, style_of, shared_strings);
  int depth = 1;  // embedded charts bring their own BOF ... EOF inside the sheet
  while (depth > 0) {
    if (sheet_records.AtEnd()) {
      throw XlsError("Worksheet " + first_worksheet_name +
                         ": expected an EOF record, found the end of the stream",
                     Problem::Truncated);
    }
    const RecordView record = sheet_records.Next();
    // A nested BOF, such as an embedded chart's, raises depth. Its matching EOF returns depth to
    // 1, and only the sheet's own EOF brings it to 0.
    if (record.id == record::kBof) {
      ++depth;
      continue;
    }
    if (record.id == record::kEof) {
      --depth;
      continue;
    }
    // Records inside an embedded substream never reach the cell or sheet readers.
    if (depth > 1)
      continue;
    // A record that cells.Read does not take goes to ReadSheetRecord instead.
    if (!cells.Read(record, sheet_records))
      ReadSheetRecord(record, sheet);
  }
  // Finish runs once, after the sheet's closing EOF has been reached.
  cells.Finish();
  return sheet;
}

Worksheet ReadWorkbook(std::span<const std::uint8_t> file) {
  const cfb::CompoundFile container(file);
  // The checks go from specific to general: a Book stream means BIFF5 or older, EncryptedPackage
  // means an encrypted .xlsx, and anything else is reported as not a workbook.
  if (!container.HasStream("Workbook")) {
    if (container.HasStream("Book")) {
      throw XlsError(
          "Compound file directory: expected a stream named Workbook (BIFF8), found "
          "Book (BIFF5 or older)",
          Problem::OldVersion);
    }
    if (container.HasStream("EncryptedPackage")) {
      throw XlsError(
          "Compound file directory: expected a stream named Workbook, found "
          "EncryptedPackage (an encrypted .xlsx workbook)",
          Problem::Encrypted);
    }
    // Another program's compound document, such as a Word .doc.
    std::string names;
    for (const std::string& name : container.StreamNames())
      names += (names.empty() ? "" : ", ") + name;
    throw XlsError("Compound file directory: expected a stream named Workbook, found " +
                       (names.empty() ? std::string("no streams") : "the streams " + names),
                   Problem::NotAWorkbook);
  }
  const cfb::StreamBytes stream = container.ReadStream("Workbook");
  return ReadWorkbookStream(stream.bytes);
}

Worksheet LoadWorkbookFile(const std::filesystem::path& path) {
  // The name in UTF-8: path::string() throws on Windows for a name outside the code page.
  const std::u8string utf8 = path.u8string();
  // The UTF-8 bytes are copied unchanged into a std::string, used only for error messages.
  const std::string shown(utf8.begin(), utf8.end());
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw XlsError("Cannot open " + shown + ": no such file or no access");
  in.seekg(0, std::ios::end);
  // The size comes from seeking to the end. If tellg fails it returns -1, and the check below
  // turns that into a read error.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0)
    throw XlsError("Cannot read " + shown);
  // An empty file gives an empty vector, which still goes on to ReadWorkbook.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw XlsError("Cannot read " + shown);
  }
  return ReadWorkbook(bytes);
}

}  // namespace xls
