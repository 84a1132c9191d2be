#include "xls/sheet_records.h"

#include <algorithm>
#include <cmath>

#include "xls/error.h"
#include "xls/record_ids.h"
#include "xls/style_records.h"

namespace xls {
namespace {

void U16Record(RecordWriter& records, std::uint16_t id, std::uint16_t value) {
  records.Begin(id);
  records.Body().U16(value);
  records.End();
}

constexpr std::uint16_t kRowUnsynced = 0x0040;  // fUnsynced: the row has its own height
constexpr std::uint16_t kRowHidden = 0x0020;    // fDyZero
constexpr std::uint16_t kRowReservedOne = 0x0100;

// WINDOW2 grbit bits.
constexpr std::uint16_t kShowGrid = 0x0002;
constexpr std::uint16_t kShowHeaders = 0x0004;
constexpr std::uint16_t kShowZeros = 0x0010;
constexpr std::uint16_t kDefaultGridColor = 0x0020;
constexpr std::uint16_t kShowOutline = 0x0080;
constexpr std::uint16_t kSelected = 0x0200;
constexpr std::uint16_t kActive = 0x0400;  // fPaged: the sheet shown on opening

}  // namespace

void WriteSheetSettings(RecordWriter& records, const Worksheet& sheet) {
  U16Record(records, record::kCalcMode, 1);  // automatic
  U16Record(records, record::kCalcCount, 100);
  U16Record(records, record::kRefMode, 1);  // A1 references
  U16Record(records, record::kIteration, 0);
  records.Begin(record::kDelta);
  records.Body().F64(0.001);
  records.End();
  U16Record(records, record::kGridSet, 1);
  // DEFAULTROWHEIGHT, in byte order: grbit (2), miyRw in twips (2).
  records.Begin(record::kDefaultRowHeight);
  records.Body().U16(0);
  records.Body().U16(sheet.default_row_height);
  records.End();
  U16Record(records, record::kWsBool, 0x04C1);
  records.Record(record::kHeader, {});
  records.Record(record::kFooter, {});
  U16Record(records, record::kHCenter, 0);
  U16Record(records, record::kVCenter, 0);
  // SETUP, in byte order: iPaperSize (2), iScale (2), iPageStart (2), iFitWidth (2),
  // iFitHeight (2), grbit (2), iRes (2), iVRes (2), numHdr (8), numFtr (8), iCopies (2).
  records.Begin(record::kSetup);
  ByteWriter& b = records.Body();
  b.U16(9);    // A4
  b.U16(100);  // 100 % scale
  b.U16(1);
  b.U16(1);
  b.U16(1);
  b.U16(0x0002);  // fPortrait; fNoPls clear, so the fields above are valid
  b.U16(600);
  b.U16(600);
  b.F64(0.5);
  b.F64(0.5);
  b.U16(1);
  records.End();
}

void WriteColumnRecords(RecordWriter& records, const Worksheet& sheet) {
  // DEFCOLWIDTH counts whole characters; STANDARDWIDTH keeps the exact 1/256 value.
  U16Record(records, record::kDefColWidth,
            static_cast<std::uint16_t>((sheet.default_column_width + 128) / 256));
  U16Record(records, record::kStandardWidth, sheet.default_column_width);
  // COLINFO, in byte order: colFirst (2), colLast (2), coldx (2), ixfe (2), grbit (2),
  // reserved (2). Neighbouring columns of equal width share one record.
  std::uint32_t column = 0;
  while (column < kMaxColumns) {
    const auto width = sheet.ColumnWidth(column);
    if (!width) {
      ++column;
      continue;
    }
    std::uint32_t last = column;
    while (last + 1 < kMaxColumns && sheet.ColumnWidth(last + 1) == width)
      ++last;
    records.Begin(record::kColInfo);
    ByteWriter& b = records.Body();
    b.U16(static_cast<std::uint16_t>(column));
    b.U16(static_cast<std::uint16_t>(last));
    b.U16(*width);
    b.U16(kDefaultCellXf);
    b.U16(0x0002);  // fUserSet
    b.U16(0);
    records.End();
    column = last + 1;
  }
}

void WriteDimensions(RecordWriter& records, const UsedSize& size) {
  // DIMENSIONS, in byte order: rwMic (4), rwMac (4, one past the last row), colMic (2),
  // colMac (2, one past the last column), reserved (2).
  records.Begin(record::kDimensions);
  ByteWriter& b = records.Body();
  b.U32(0);
  b.U32(size.rows);
  b.U16(0);
  b.U16(static_cast<std::uint16_t>(size.columns));
  b.U16(0);
  records.End();
}

void WriteRow(RecordWriter& records, const Worksheet& sheet, std::uint32_t row,
              std::uint16_t first_column, std::uint16_t end_column) {
  // ROW, in byte order: rw (2), colMic (2), colMac (2), miyRw (2), reserved (2), unused (2),
  // flags (2: outline level, fCollapsed, fDyZero, fUnsynced, fGhostDirty, reserved bit 8
  // always set), ixfe and phonetic flags (2).
  const auto height = sheet.RowHeight(row);
  records.Begin(record::kRow);
  ByteWriter& b = records.Body();
  b.U16(static_cast<std::uint16_t>(row));
  b.U16(first_column);
  b.U16(end_column);
  b.U16(height ? *height : sheet.default_row_height);
  b.U16(0);
  b.U16(0);
  b.U16(static_cast<std::uint16_t>(kRowReservedOne | (height ? kRowUnsynced : 0)));
  b.U16(kDefaultCellXf);
  records.End();
}

void WriteWindow2(RecordWriter& records, const Worksheet& sheet) {
  // WINDOW2, in byte order: grbit (2), rwTop (2), colLeft (2), icvHdr (4), wScaleSLV (2),
  // wScaleNormal (2), reserved (4).
  records.Begin(record::kWindow2);
  ByteWriter& b = records.Body();
  std::uint16_t flags = kShowGrid | kShowHeaders | kShowZeros | kDefaultGridColor | kShowOutline;
  if (sheet.selected)
    flags |= kSelected | kActive;
  b.U16(flags);
  b.U16(0);
  b.U16(0);
  b.U32(64);  // grid line colour: the system window text colour
  b.U16(0);
  b.U16(0);
  b.U32(0);
  records.End();
}

bool ReadSheetRecord(const RecordView& record, Worksheet& sheet) {
  const std::uint8_t* p = record.data.data();
  switch (record.id) {
    case record::kDimensions: {
      RequireSize(record, 12);
      const std::uint32_t rows = LoadU32(p + 4);
      const std::uint16_t columns = LoadU16(p + 10);
      if (rows > kMaxRows || columns > kMaxColumns) {
        throw XlsError(DescribeRecord(record) +
                       ": expected at most 65536 rows and 256 columns, "
                       "found " +
                       std::to_string(rows) + " rows and " + std::to_string(columns) + " columns");
      }
      return true;
    }
    case record::kDefaultRowHeight: {
      RequireSize(record, 4);
      sheet.default_row_height = std::min<std::uint16_t>(LoadU16(p + 2), 8192);
      return true;
    }
    case record::kDefColWidth: {
      RequireSize(record, 2);
      // STANDARDWIDTH, when present, is exact; it may come before or after this record.
      if (sheet.default_column_width % 256 == 0) {
        sheet.default_column_width =
            static_cast<std::uint16_t>(std::min<std::uint32_t>(LoadU16(p), 255) * 256);
      }
      return true;
    }
    case record::kStandardWidth: {
      RequireSize(record, 2);
      sheet.default_column_width = LoadU16(p);
      return true;
    }
    case record::kColInfo: {
      RequireSize(record, 10);
      const std::uint16_t first = LoadU16(p);
      // Some writers end the last range at column 256 to mean "all the rest".
      const std::uint16_t last = std::min<std::uint16_t>(LoadU16(p + 2), kMaxColumns - 1);
      const bool hidden = (LoadU16(p + 8) & 0x0001) != 0;
      for (std::uint32_t column = first; column <= last; ++column) {
        sheet.SetColumnWidth(column, hidden ? 0 : LoadU16(p + 4));
      }
      return true;
    }
    case record::kRow: {
      RequireSize(record, 16);
      const std::uint16_t flags = LoadU16(p + 12);
      if (flags & (kRowUnsynced | kRowHidden)) {
        sheet.SetRowHeight(
            LoadU16(p),
            flags & kRowHidden ? 0 : std::min<std::uint16_t>(LoadU16(p + 6) & 0x7FFF, 8192));
      }
      return true;
    }
    case record::kWindow2: {
      RequireSize(record, 2);
      sheet.selected = (LoadU16(p) & kSelected) != 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace xls
