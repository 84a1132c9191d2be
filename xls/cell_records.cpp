/*
 * Converts worksheet cells to and from BIFF8 cell records. WriteCellRecords walks a range of the
 * sheet's cells in order and writes one record per cell kind, packing adjacent numbers into MULRK
 * and adjacent blanks into MULBLANK; a formula with non-empty text is followed by its own STRING
 * record. On the reading side, CellReader::Read sends each record by id to a Read* method. That
 * method checks the size and column, maps the XF index through StyleMapper and stores the cell in
 * the sheet. A formula with a text result waits in pending_ until the next STRING record, or until
 * any other cell record or Finish() stores it, so Finish must be called after the last record or
 * that formula is lost.
 */
#include "xls/cell_records.h"

#include <cstring>
#include <string>

#include "xls/error.h"
#include "xls/message.h"
#include "xls/record_ids.h"
#include "xls/rk_number.h"
#include "xls/unicode.h"

namespace xls {
namespace {

// Sheet style ids are offset by kFirstCellXf to form the XF index written in each record; on
// reading, StyleMapper turns XF indexes back into added styles.
std::uint16_t XfOf(StyleId style) {
  return static_cast<std::uint16_t>(kFirstCellXf + style);
}

// Every cell record starts with rw (2), col (2), ixfe (2).
void CellHeader(ByteWriter& b, const CellView& cell) {
  b.U16(static_cast<std::uint16_t>(cell.Row()));
  b.U16(cell.Column());
  b.U16(XfOf(cell.Style()));
}

// True only for the same row and the very next column, e.g. (4,2) then (4,3); a skipped column or
// a change of row ends a MULRK or MULBLANK run.
bool Adjacent(const CellView& a, const CellView& b) {
  return a.Row() == b.Row() && a.Column() + 1u == b.Column();
}

// FORMULA value field: a double, or for other results 0xFFFF in the top two bytes with the
// result type in byte 0 (0 text, 1 boolean, 2 error, 3 empty text) and its value in byte 2.
void WriteFormula(RecordWriter& records, const CellView& cell) {
  const Formula& formula = cell.Formula();
  const FormulaResult& result = formula.cached;
  records.Begin(record::kFormula);
  ByteWriter& b = records.Body();
  CellHeader(b, cell);
  // Example: a TRUE result gives the value bytes 01 00 01 00 00 00 FF FF, which are the type, an
  // unused byte, the value, three zeros and the marker.
  switch (result.kind) {
    case FormulaResult::Kind::Number:
      b.F64(result.number);
      break;
    case FormulaResult::Kind::Text:
      // Empty text is written as type 3 so that no STRING record is needed; non-empty text is type
      // 0, and its characters follow in a STRING record below.
      b.U8(result.text.empty() ? 3 : 0);
      b.Zeros(5);
      b.U16(0xFFFF);
      break;
    case FormulaResult::Kind::Boolean:
      b.U8(1);
      b.U8(0);
      b.U8(result.boolean ? 1 : 0);
      b.Zeros(3);
      b.U16(0xFFFF);
      break;
    case FormulaResult::Kind::Error:
      b.U8(2);
      b.U8(0);
      b.U8(static_cast<std::uint8_t>(result.error));
      b.Zeros(3);
      b.U16(0xFFFF);
      break;
  }
  b.U16(0x0001);  // fAlwaysCalc: let the spreadsheet compute it again on load
  b.U32(0);       // chn, reserved
  b.U16(static_cast<std::uint16_t>(formula.rgce.size()));
  b.Bytes(formula.rgce);
  records.End();
  // The STRING record is written only after the FORMULA record is ended, because the reader
  // attaches a STRING to the text formula read just before it.
  if (result.kind == FormulaResult::Kind::Text && !result.text.empty()) {
    // STRING, in byte order: the text as XLUnicodeString, continued if long.
    std::u16string text;
    AppendUtf16(result.text, text);
    ContinuableWriter string(records, record::kString);
    string.UnicodeString(text);
    string.Finish();
  }
}

}  // namespace

void WriteCellRecords(RecordWriter& records, const Worksheet& sheet, std::size_t first,
                      std::size_t last, const SharedStrings& strings) {
  std::size_t i = first;
  // Each pass handles the cell at i and advances by one, or after a MULRK or MULBLANK past the
  // whole run; those paths use continue to skip the ++i at the bottom.
  while (i < last) {
    const CellView cell = sheet.CellAt(i);
    switch (cell.Kind()) {
      case CellKind::Number: {
        // Adjacent numbers that RK can hold go into one MULRK, in byte order: rw (2),
        // colFirst (2), per cell ixfe (2) and RK (4), colLast (2).
        std::uint32_t rk[256];
        std::size_t run = i;
        // The run grows while cells are numbers in consecutive columns of one row and each encodes
        // as RK, up to the 256 slots of rk; it stops at the first failure, so count is 0 when cell
        // i itself cannot be encoded.
        while (run < last && run - i < 256) {
          const CellView next = sheet.CellAt(run);
          if (next.Kind() != CellKind::Number ||
              (run > i && !Adjacent(sheet.CellAt(run - 1), next))) {
            break;
          }
          const auto encoded = EncodeRk(next.Number());
          if (!encoded)
            break;
          rk[run - i] = *encoded;
          ++run;
        }
        const std::size_t count = run - i;
        // Example: RK numbers in row 5 at columns 2, 3 and 4 give count 3 and a 24-byte body (6 +
        // 6 × 3): row 5, column 2, three ixfe/RK pairs, then column 4.
        if (count >= 2) {
          std::uint8_t* p = records.Append(record::kMulRk, 6 + 6 * count);
          StoreU16(p, static_cast<std::uint16_t>(cell.Row()));
          StoreU16(p + 2, cell.Column());
          p += 4;
          for (std::size_t k = 0; k < count; ++k, p += 6) {
            StoreU16(p, XfOf(sheet.CellAt(i + k).Style()));
            StoreU32(p + 2, rk[k]);
          }
          StoreU16(p, sheet.CellAt(run - 1).Column());
          i = run;
          continue;
        }
        // RK: rw, col, ixfe, RK number (4). NUMBER: rw, col, ixfe, IEEE double (8).
        std::uint8_t* p =
            records.Append(count == 1 ? record::kRk : record::kNumber, count == 1 ? 10 : 14);
        StoreU16(p, static_cast<std::uint16_t>(cell.Row()));
        StoreU16(p + 2, cell.Column());
        StoreU16(p + 4, XfOf(cell.Style()));
        // count is 1 for a lone RK-encodable number (10-byte RK) and 0 otherwise (14-byte NUMBER);
        // a number that broke an RK run starts the next pass with count 0.
        if (count == 1) {
          StoreU32(p + 6, rk[0]);
        } else {
          const double value = cell.Number();
          std::uint64_t bits;
          std::memcpy(&bits, &value, sizeof bits);
          // The double's bit pattern is stored as its low 32 bits followed by its high 32 bits.
          StoreU32(p + 6, static_cast<std::uint32_t>(bits));
          StoreU32(p + 10, static_cast<std::uint32_t>(bits >> 32));
        }
        break;
      }
      case CellKind::Blank: {
        // MULBLANK, in byte order: rw (2), colFirst (2), ixfe per cell (2 each), colLast (2).
        std::size_t run = i + 1;
        // A run holds at most 255 cells; e.g. blanks at columns 0 to 2 give a body of 2 + 2 + 3 ×
        // 2 + 2 = 12 bytes.
        while (run < last && run - i < 255 && sheet.CellAt(run).Kind() == CellKind::Blank &&
               Adjacent(sheet.CellAt(run - 1), sheet.CellAt(run))) {
          ++run;
        }
        if (run - i >= 2) {
          records.Begin(record::kMulBlank);
          ByteWriter& b = records.Body();
          b.U16(static_cast<std::uint16_t>(cell.Row()));
          b.U16(cell.Column());
          for (std::size_t k = i; k < run; ++k)
            b.U16(XfOf(sheet.CellAt(k).Style()));
          b.U16(sheet.CellAt(run - 1).Column());
          records.End();
          i = run;
          continue;
        }
        records.Begin(record::kBlank);  // BLANK: rw, col, ixfe
        CellHeader(records.Body(), cell);
        records.End();
        break;
      }
      case CellKind::Text: {
        records.Begin(record::kLabelSst);  // LABELSST: rw, col, ixfe, isst (4)
        CellHeader(records.Body(), cell);
        records.Body().U32(strings.IndexOf(cell.Text()));
        records.End();
        break;
      }
      case CellKind::Boolean:
      case CellKind::Error: {
        // BOOLERR: rw, col, ixfe, bBoolErr (1), fError (1).
        records.Begin(record::kBoolErr);
        ByteWriter& b = records.Body();
        CellHeader(b, cell);
        const bool is_error = cell.Kind() == CellKind::Error;
        // bBoolErr holds 1 or 0 for a boolean, or the error code for an error; fError tells the
        // reader which of the two it is.
        b.U8(is_error ? static_cast<std::uint8_t>(cell.Error()) : (cell.Boolean() ? 1 : 0));
        b.U8(is_error ? 1 : 0);
        records.End();
        break;
      }
      case CellKind::Formula:
        WriteFormula(records, cell);
        break;
    }
    ++i;
  }
}

// known_ has one slot per XF in the style records, and -1 means that XF's style has not been added
// to the sheet yet.
StyleMapper::StyleMapper(const StyleRecords& records, Worksheet& sheet)
    : records_(records), sheet_(sheet), known_(records.XfCount(), -1) {}

StyleId StyleMapper::operator()(std::uint16_t xf) {
  // XF indexes outside the style records map to style 0 instead of failing.
  if (xf >= known_.size())
    return 0;
  // The first use of an XF adds its style to the sheet and later uses return the same id, so each
  // XF adds at most one style.
  if (known_[xf] < 0)
    known_[xf] = sheet_.AddStyle(records_.StyleOfXf(xf));
  return static_cast<StyleId>(known_[xf]);
}

CellReader::CellReader(Worksheet& sheet, StyleMapper& styles, std::uint32_t shared_string_count)
    : sheet_(sheet), styles_(styles), shared_string_count_(shared_string_count) {}

namespace {

struct Address {
  std::uint16_t row;
  std::uint16_t column;
};

// Checks that the record holds at least size bytes before loading row and column, so callers may
// then read any fixed field below that size.
Address ReadAddress(const RecordView& record, std::size_t size) {
  RequireSize(record, size);
  const Address address{LoadU16(record.data.data()), LoadU16(record.data.data() + 2)};
  if (address.column >= kMaxColumns) {
    throw XlsError(DescribeRecord(record) + ": expected a column below 256, found " +
                   std::to_string(address.column));
  }
  return address;
}

// MULRK and MULBLANK: rw, colFirst, then `entrySize`-byte entries, then colLast, which must
// agree with the entry count and stay inside the sheet.
std::size_t MultipleCellCount(const RecordView& record, Address at, std::size_t entrySize) {
  const std::size_t count = (record.data.size() - 6) / entrySize;
  const std::uint16_t last = LoadU16(record.data.data() + record.data.size() - 2);
  // Example: a 24-byte MULRK with entry size 6 gives count (24 − 6) / 6 = 3, and with colFirst 2
  // its colLast must read 4; ReadAddress has already required 6 bytes, so the subtraction cannot
  // wrap.
  if ((record.data.size() - 6) % entrySize != 0 || count == 0 || last != at.column + count - 1) {
    throw XlsError(DescribeRecord(record) + ": expected columns " + std::to_string(at.column) +
                   " to " + std::to_string(at.column + count - 1) + " in " +
                   std::to_string(record.data.size()) + " bytes, found a last column of " +
                   std::to_string(last));
  }
  // Checking colLast against the limit also bounds every column the caller stores, since the
  // entries run from colFirst up to colLast.
  if (last >= kMaxColumns) {
    throw XlsError(DescribeRecord(record) + ": expected a column below 256, found " +
                   std::to_string(last));
  }
  return count;
}

}  // namespace

// Returns false for records that are not cell records so the caller can handle them; in that case
// pending_ is left as it was.
bool CellReader::Read(const RecordView& record, RecordReader& records) {
  switch (record.id) {
    case record::kNumber:
      ReadNumber(record);
      break;
    case record::kRk:
      ReadRk(record);
      break;
    case record::kMulRk:
      ReadMulRk(record);
      break;
    case record::kLabelSst:
      ReadLabelSst(record);
      break;
    case record::kLabel:
    case record::kRString:
      ReadLabel(record, records);
      break;
    case record::kBlank:
      ReadBlank(record);
      break;
    case record::kMulBlank:
      ReadMulBlank(record);
      break;
    case record::kBoolErr:
      ReadBoolErr(record);
      break;
    case record::kFormula:
      ReadFormula(record);
      break;
    case record::kString:
      ReadString(record, records);
      break;
    case record::kShrFmla:
    case record::kArray:
    case record::kTable:
      return true;  // belong to the formula before them; its cached result is all we keep
    default:
      return false;
  }
  return true;
}

// Stores the pending formula, whose text is empty unless a STRING record filled it, then clears it
// so a second call does nothing.
void CellReader::Finish() {
  if (!pending_)
    return;
  sheet_.SetFormula(pending_->row, pending_->column, std::move(pending_->formula), pending_->style);
  pending_.reset();
}

void CellReader::ReadNumber(const RecordView& record) {
  const Address at = ReadAddress(record, 14);
  // Each cell record first stores any pending formula, so a text formula whose STRING never came
  // keeps an empty text and still enters the sheet before this cell.
  Finish();
  sheet_.AppendNumberCell(at.row, at.column, LoadF64(record.data.data() + 6),
                          styles_(LoadU16(record.data.data() + 4)));
}

void CellReader::ReadRk(const RecordView& record) {
  const Address at = ReadAddress(record, 10);
  Finish();
  sheet_.AppendNumberCell(at.row, at.column, DecodeRk(LoadU32(record.data.data() + 6)),
                          styles_(LoadU16(record.data.data() + 4)));
}

void CellReader::ReadMulRk(const RecordView& record) {
  const Address at = ReadAddress(record, 6);
  Finish();
  const std::size_t count = MultipleCellCount(record, at, 6);
  // Entries begin after rw and colFirst at offset 4; each one is ixfe (2) followed by RK (4).
  const std::uint8_t* p = record.data.data() + 4;
  for (std::size_t k = 0; k < count; ++k, p += 6) {
    sheet_.AppendNumberCell(at.row, static_cast<std::uint32_t>(at.column + k),
                            DecodeRk(LoadU32(p + 2)), styles_(LoadU16(p)));
  }
}

void CellReader::ReadLabelSst(const RecordView& record) {
  const Address at = ReadAddress(record, 10);
  Finish();
  const std::uint32_t index = LoadU32(record.data.data() + 6);
  // The index is checked against the count given at construction, so a LABELSST cannot point past
  // the shared strings.
  if (index >= shared_string_count_) {
    throw XlsError(DescribeRecord(record) + ": expected a shared string index below " +
                   std::to_string(shared_string_count_) + ", found " + std::to_string(index));
  }
  sheet_.AppendPooledTextCell(at.row, at.column, index, styles_(LoadU16(record.data.data() + 4)));
}

// Requires at least nine bytes: the 6-byte header, cch (2) and the option byte (1). The text is
// stored through the sheet's own pool, so both record kinds end up as pooled text cells.
void CellReader::ReadLabel(const RecordView& record, RecordReader& records) {
  // LABEL and RSTRING: rw, col, ixfe, then XLUnicodeString: cch (2), option byte (1),
  // characters; RSTRING's formatting runs after it are not needed.
  const Address at = ReadAddress(record, 9);
  Finish();
  const StyleId style = styles_(LoadU16(record.data.data() + 4));
  ContinuedReader body(record, records);
  body.Skip(6);
  const std::uint16_t length = body.U16();
  // Bit 0 of the option byte set means two bytes per character; clear means one byte per
  // character.
  const bool high_byte = (body.U8() & 0x01) != 0;
  std::string text;
  body.Characters(length, high_byte, text);
  sheet_.AppendPooledTextCell(at.row, at.column, sheet_.AddPooledText(text), style);
}

void CellReader::ReadBlank(const RecordView& record) {
  const Address at = ReadAddress(record, 6);
  Finish();
  sheet_.SetBlank(at.row, at.column, styles_(LoadU16(record.data.data() + 4)));
}

void CellReader::ReadMulBlank(const RecordView& record) {
  const Address at = ReadAddress(record, 6);
  Finish();
  const std::size_t count = MultipleCellCount(record, at, 2);
  // MULBLANK entries are only ixfe values, 2 bytes each from offset 4.
  for (std::size_t k = 0; k < count; ++k) {
    sheet_.SetBlank(at.row, static_cast<std::uint32_t>(at.column + k),
                    styles_(LoadU16(record.data.data() + 4 + 2 * k)));
  }
}

void CellReader::ReadBoolErr(const RecordView& record) {
  const Address at = ReadAddress(record, 8);
  Finish();
  // Byte 7 (fError) selects the meaning: 0 means byte 6 is a boolean, where any non-zero value is
  // true; otherwise byte 6 must be a known error code.
  const std::uint8_t value = record.data[6];
  const StyleId style = styles_(LoadU16(record.data.data() + 4));
  if (record.data[7] == 0) {
    sheet_.SetBoolean(at.row, at.column, value != 0, style);
  } else if (IsErrorCode(value)) {
    sheet_.SetError(at.row, at.column, static_cast<ErrorCode>(value), style);
  } else {
    throw XlsError(DescribeRecord(record) + ": expected an error code, found " + Hex(value, 2));
  }
}

void CellReader::ReadFormula(const RecordView& record) {
  // FORMULA: rw, col, ixfe, value (8), grbit (2), chn (4), cce (2), rgce (cce), extra data.
  const Address at = ReadAddress(record, 22);
  Finish();
  const std::uint8_t* p = record.data.data();
  const std::uint16_t token_bytes = LoadU16(p + 20);
  // ReadAddress has required 22 bytes, so size − 22 cannot wrap; a token count that reaches past
  // the record's end is refused.
  if (token_bytes > record.data.size() - 22) {
    throw XlsError(DescribeRecord(record) + ": expected " + std::to_string(token_bytes) +
                   " bytes of formula tokens, found " + std::to_string(record.data.size() - 22));
  }
  PendingFormula pending{at.row, at.column, styles_(LoadU16(p + 4)), {}};
  pending.formula.rgce.assign(p + 22, p + 22 + token_bytes);
  FormulaResult& result = pending.formula.cached;
  const std::uint8_t* value = p + 6;
  // The value field is a double unless its last two bytes are 0xFFFF; in that case byte 0 gives
  // the result type.
  if (LoadU16(value + 6) != 0xFFFF) {
    result.kind = FormulaResult::Kind::Number;
    result.number = LoadF64(value);
  } else if (value[0] == 0) {
    result.kind = FormulaResult::Kind::Text;
    // The formula is not stored yet: ReadString fills in its text, or Finish stores it with empty
    // text.
    pending_ = std::move(pending);  // the text follows in a STRING record
    return;
  } else if (value[0] == 1) {
    result.kind = FormulaResult::Kind::Boolean;
    result.boolean = value[2] != 0;
  } else if (value[0] == 2 && IsErrorCode(value[2])) {
    result.kind = FormulaResult::Kind::Error;
    result.error = static_cast<ErrorCode>(value[2]);
  } else {
    result.kind = FormulaResult::Kind::Text;  // 3: empty text; unknown types read as empty
  }
  sheet_.SetFormula(pending.row, pending.column, std::move(pending.formula), pending.style);
}

void CellReader::ReadString(const RecordView& record, RecordReader& records) {
  ContinuedReader body(record, records);
  const std::uint16_t length = body.U16();
  const bool high_byte = (body.U8() & 0x01) != 0;
  std::string text;
  body.Characters(length, high_byte, text);
  // The text is read before this check, so a STRING with no formula waiting is still read in full
  // and then dropped.
  if (!pending_)
    return;  // a STRING without its formula carries nothing for us
  pending_->formula.cached.text = std::move(text);
  Finish();
}

}  // namespace xls
