#pragma once

// Worksheet cell records: NUMBER, RK, MULRK, LABELSST, LABEL, RSTRING, BLANK, MULBLANK,
// BOOLERR, FORMULA and the STRING record after a formula with a text result.

#include <cstdint>
#include <optional>
#include <vector>

#include "xls/record_stream.h"
#include "xls/shared_strings.h"
#include "xls/style_records.h"
#include "xls/workbook.h"

namespace xls {

// Writes the cells [first, last) of the sheet, which all lie in one row block. Runs of
// RK-representable numbers in adjacent columns become MULRK, runs of blanks MULBLANK.
void WriteCellRecords(RecordWriter& records, const Worksheet& sheet, std::size_t first,
                      std::size_t last, const SharedStrings& strings);

// Maps XF indexes to the sheet's styles, adding each style once.
class StyleMapper {
 public:
  StyleMapper(const StyleRecords& records, Worksheet& sheet);
  StyleId operator()(std::uint16_t xf);

 private:
  const StyleRecords& records_;
  Worksheet& sheet_;
  std::vector<std::int32_t> known_;
};

// Reads cell records into a sheet. A formula with a text result waits for its STRING record.
class CellReader {
 public:
  CellReader(Worksheet& sheet, StyleMapper& styles, std::uint32_t shared_string_count);

  // True when the record was a cell record (or STRING) and has been read.
  bool Read(const RecordView& record, RecordReader& records);
  // Stores a formula still waiting for its STRING record (with an empty text).
  void Finish();

 private:
  struct PendingFormula {
    std::uint16_t row;
    std::uint16_t column;
    StyleId style;
    Formula formula;
  };

  void ReadNumber(const RecordView& record);
  void ReadRk(const RecordView& record);
  void ReadMulRk(const RecordView& record);
  void ReadLabelSst(const RecordView& record);
  void ReadLabel(const RecordView& record, RecordReader& records);
  void ReadBlank(const RecordView& record);
  void ReadMulBlank(const RecordView& record);
  void ReadBoolErr(const RecordView& record);
  void ReadFormula(const RecordView& record);
  void ReadString(const RecordView& record, RecordReader& records);

  Worksheet& sheet_;
  StyleMapper& styles_;
  std::uint32_t shared_string_count_;
  std::optional<PendingFormula> pending_;
};

}  // namespace xls
