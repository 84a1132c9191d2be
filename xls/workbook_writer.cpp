#include <algorithm>

#include "xls/cell_records.h"
#include "xls/compound_file.h"
#include "xls/error.h"
#include "xls/record_ids.h"
#include "xls/shared_strings.h"
#include "xls/sheet_records.h"
#include "xls/style_records.h"
#include "xls/unicode.h"
#include "xls/writer.h"

namespace xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;
constexpr std::uint16_t kCodePageUtf16 = 1200;
constexpr std::uint32_t kRowBlock = 32;

// BOF, in byte order: vers (2), dt substream type (2), rupBuild (2), rupYear (2),
// bfh file history flags (4), sfo lowest BIFF version (4).
void WriteBof(RecordWriter& records, std::uint16_t substream) {
  records.Begin(record::kBof);
  ByteWriter& b = records.Body();
  b.U16(kBiff8);
  b.U16(substream);
  b.U16(0x0DBB);  // build and year of Excel 97, as Excel 2003 writes them
  b.U16(0x07CC);
  b.U32(0x000000C1);
  b.U32(0x00000006);
  records.End();
}

void U16Record(RecordWriter& records, std::uint16_t id, std::uint16_t value) {
  records.Begin(id);
  records.Body().U16(value);
  records.End();
}

// Writes the globals substream; returns the stream offset of BOUNDSHEET's lbPlyPos field,
// which is patched once the sheet's position is known.
std::size_t WriteGlobals(RecordWriter& records, const Worksheet& sheet,
                         const SharedStrings& strings) {
  WriteBof(records, kGlobalsSubstream);
  U16Record(records, record::kInterfaceHdr, kCodePageUtf16);
  U16Record(records, record::kMms, 0);
  records.Record(record::kInterfaceEnd, {});
  // WRITEACCESS: the user name as XLUnicodeString, padded with spaces to 112 bytes.
  records.Begin(record::kWriteAccess);
  {
    ByteWriter& b = records.Body();
    const std::string_view user = "Tessaro Lite";
    b.U16(static_cast<std::uint16_t>(user.size()));
    b.U8(0);
    for (char c : user)
      b.U8(static_cast<std::uint8_t>(c));
    for (std::size_t i = 3 + user.size(); i < 112; ++i)
      b.U8(' ');
  }
  records.End();
  U16Record(records, record::kCodePage, kCodePageUtf16);
  U16Record(records, record::kDsf, 0);
  U16Record(records, record::kTabId, 1);
  U16Record(records, record::kWindowProtect, 0);
  U16Record(records, record::kProtect, 0);
  U16Record(records, record::kPassword, 0);
  U16Record(records, record::kProt4Rev, 0);
  U16Record(records, record::kProt4RevPass, 0);
  // WINDOW1, in byte order: xWn (2), yWn (2), dxWn (2), dyWn (2), grbit (2), itabCur (2),
  // itabFirst (2), ctabSel (2), wTabRatio (2).
  records.Begin(record::kWindow1);
  {
    ByteWriter& b = records.Body();
    b.U16(360);
    b.U16(270);
    b.U16(14940);
    b.U16(9150);
    b.U16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    b.U16(0);
    b.U16(0);
    b.U16(sheet.selected ? 1 : 0);
    b.U16(600);
  }
  records.End();
  U16Record(records, record::kBackup, 0);
  U16Record(records, record::kHideObj, 0);
  U16Record(records, record::kDateMode, sheet.date_system == DateSystem::From1904 ? 1 : 0);
  U16Record(records, record::kPrecision, 1);  // full precision
  U16Record(records, record::kBookBool, 0);
  WriteStyleRecords(records, sheet.Styles());
  U16Record(records, record::kUsesElfs, 0);

  // BOUNDSHEET, in byte order: lbPlyPos, the stream offset of the sheet's BOF (4), hsState
  // visibility (1), dt sheet type (1), name as ShortXLUnicodeString: cch (1), option byte
  // (1), characters.
  std::u16string name;
  AppendUtf16(sheet.name, name);
  if (name.empty() || name.size() > 31) {
    throw XlsError("Sheet name: expected 1 to 31 characters, found " + std::to_string(name.size()));
  }
  records.Begin(record::kBoundSheet8);
  const std::size_t offset_field = records.Position();
  {
    ByteWriter& b = records.Body();
    b.U32(0);
    b.U8(0);
    b.U8(0);
    b.U8(static_cast<std::uint8_t>(name.size()));
    const bool high_byte = !FitsInLatin1(name);
    b.U8(high_byte ? 1 : 0);
    for (char16_t c : name) {
      if (high_byte) {
        b.U16(c);
      } else {
        b.U8(static_cast<std::uint8_t>(c));
      }
    }
  }
  records.End();
  // COUNTRY, in byte order: iCountryDef (2), iCountryWinIni (2).
  records.Begin(record::kCountry);
  records.Body().U16(1);
  records.Body().U16(1);
  records.End();
  strings.Write(records);
  records.Record(record::kEof, {});
  return offset_field;
}

void WriteSheet(RecordWriter& records, const Worksheet& sheet, const SharedStrings& strings) {
  WriteBof(records, kWorksheetSubstream);
  WriteSheetSettings(records, sheet);
  WriteColumnRecords(records, sheet);
  WriteDimensions(records, sheet.UsedSize());

  // Rows go in blocks of 32: the block's ROW records, then its cells, as Excel lays them out.
  const std::vector<std::uint32_t> sized_rows = sheet.RowsWithHeight();
  const std::size_t cell_count = sheet.CellCount();
  std::size_t cell = 0;
  std::size_t sized = 0;
  const std::uint32_t rows = sheet.UsedSize().rows;
  for (std::uint32_t block = 0; block < rows; block += kRowBlock) {
    const std::uint32_t block_end = std::min(block + kRowBlock, rows);
    const std::size_t block_first_cell = cell;
    for (std::uint32_t row = block; row < block_end; ++row) {
      const std::size_t row_first = cell;
      while (cell < cell_count && sheet.CellAt(cell).Row() == row)
        ++cell;
      while (sized < sized_rows.size() && sized_rows[sized] < row)
        ++sized;
      const bool has_height = sized < sized_rows.size() && sized_rows[sized] == row;
      if (row_first == cell && !has_height)
        continue;
      const std::uint16_t first_column = row_first < cell ? sheet.CellAt(row_first).Column() : 0;
      const std::uint16_t end_column =
          row_first < cell ? static_cast<std::uint16_t>(sheet.CellAt(cell - 1).Column() + 1) : 0;
      WriteRow(records, sheet, row, first_column, end_column);
    }
    WriteCellRecords(records, sheet, block_first_cell, cell, strings);
  }
  WriteWindow2(records, sheet);
  records.Record(record::kEof, {});
}

}  // namespace

std::vector<std::uint8_t> WriteWorkbookStream(const Worksheet& sheet) {
  std::vector<std::uint8_t> stream;
  // Numbers take 6 to 14 bytes per cell; rows 20 bytes.
  stream.reserve(4096 + sheet.CellCount() * 8 + sheet.UsedSize().rows * 20);
  RecordWriter records(stream);
  const SharedStrings strings(sheet);
  const std::size_t offset_field = WriteGlobals(records, sheet, strings);
  StoreU32(stream.data() + offset_field, static_cast<std::uint32_t>(records.Position()));
  WriteSheet(records, sheet, strings);
  return stream;
}

std::vector<std::uint8_t> WriteWorkbook(const Worksheet& sheet) {
  const std::vector<std::uint8_t> stream = WriteWorkbookStream(sheet);
  const cfb::StreamToWrite streams[] = {{"Workbook", stream}};
  return cfb::WriteCompoundFile(streams);
}

}  // namespace xls
