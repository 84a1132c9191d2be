#pragma once

// Worksheet records other than cells: sizes, view and page setup.

#include <cstdint>

#include "xls/record_stream.h"
#include "xls/workbook.h"

namespace xls {

// CALCMODE ... SETUP, the records that precede column information.
void WriteSheetSettings(RecordWriter& records, const Worksheet& sheet);
// DEFCOLWIDTH, STANDARDWIDTH and COLINFO.
void WriteColumnRecords(RecordWriter& records, const Worksheet& sheet);
void WriteDimensions(RecordWriter& records, const UsedSize& size);
// ROW for worksheet row `row`; cells [first, last) are that row's cells.
void WriteRow(RecordWriter& records, const Worksheet& sheet, std::uint32_t row,
              std::uint16_t first_column, std::uint16_t end_column);
void WriteWindow2(RecordWriter& records, const Worksheet& sheet);

// Reads the record into the sheet when it is one of these; returns whether it was.
bool ReadSheetRecord(const RecordView& record, Worksheet& sheet);

}  // namespace xls
