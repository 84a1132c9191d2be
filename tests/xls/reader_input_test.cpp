// The reader on streams other writers produce, and on damaged or unsupported input.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/xls/biff_builder.h"
#include "xls/compound_file.h"
#include "xls/reader.h"

namespace xls {
namespace {

using namespace xls::test;

// The two BOF bodies differ only in their second field; Workbook uses the first for the globals
// and the second for the sheet.
const Bytes kGlobalsBof = Hex("0006 0500 BB0D CC07 C1000000 06000000");
const Bytes kSheetBof = Hex("0006 1000 BB0D CC07 C1000000 06000000");

// A workbook stream with the given globals records (after BOF) and sheet records (after the
// sheet's BOF); BOUNDSHEET points at the sheet.
Bytes Workbook(const std::function<void(Stream&)>& globals,
               const std::function<void(Stream&)>& sheet) {
  Stream s;
  s.Rec(0x0809, kGlobalsBof);
  globals(s);
  const std::size_t boundsheet = s.Size() + 4;
  s.Rec(0x0085, Cat({U32(0), Hex("00 00"), Str8("Data")}));
  s.Rec(0x000A, {});
  const Bytes offset = U32(static_cast<std::uint32_t>(s.Size()));
  // Overwrites the four placeholder zero bytes with the sheet's offset.
  std::copy(offset.begin(), offset.end(), s.bytes.begin() + boundsheet);
  s.Rec(0x0809, kSheetBof);
  sheet(s);
  s.Rec(0x000A, {});
  return s.bytes;
}

// Wraps a stream in a compound file; the name parameter lets a case store it as "Book" instead of
// Workbook.
Bytes InFile(const Bytes& stream, const char* name = "Workbook") {
  const cfb::StreamToWrite streams[] = {{name, stream}};
  return cfb::WriteCompoundFile(streams);
}

void NoRecords(Stream&) {}

TEST(ReaderInput, ReadsWhatOtherWritersProduce) {
  const Bytes stream = Workbook(
      [](Stream& g) {
        // SST whose second string starts compressed and continues with two-byte characters
        // after a fresh option byte in the CONTINUE record; the third string has formatting
        // runs and phonetic data split across records.
        g.Rec(0x00FC, Cat({U32(3), U32(3), Str16("plain"), U16(6), Hex("00"), Ascii("abc")}));
        // The SST declared 6 characters for the second string but held only 3; this CONTINUE
        // supplies the other 3.
        g.Rec(0x003C, Cat({Hex("01"), Hex("1604 1704 1804")}));  // option byte, "ЖЗИ"
        // After "rich" comes its single 4-byte formatting run; the 3 bytes of phonetic data
        // announced by U32(3) sit alone in the next CONTINUE.
        g.Rec(0x003C, Cat({U16(4), Hex("0C"), U16(1), U32(3), Ascii("rich"), Hex("0000 0500")}));
        g.Rec(0x003C, Hex("AA BB CC"));
        // A chart sheet listed before the worksheet is not "the first worksheet".
        g.Rec(0x0085, Cat({U32(0), Hex("00 02"), Str8("Chart1")}));
      },
      [](Stream& s) {
        s.Rec(0x0200, Hex("00000000 06000000 0000 0400 0000"));
        s.Rec(0x00FD, Hex("0000 0000 0F00 00000000"));                // "plain"
        s.Rec(0x00FD, Hex("0000 0100 0F00 01000000"));                // "abcЖЗИ"
        s.Rec(0x00FD, Hex("0000 0200 0F00 02000000"));                // "rich"
        s.Rec(0x0204, Cat({Hex("0100 0000 0F00"), Str16("label")}));  // LABEL
        s.Rec(0x00D6,
              Cat({Hex("0100 0100 0F00"), Str16("runs"), Hex("0100 0000 0000")}));  // RSTRING
        s.Rec(0x00BD, Cat({Hex("0200 0000"), Hex("0F00"), U32(0x32), Hex("0F00"), U32(0x3FF00001),
                           Hex("0100")}));                    // MULRK
        // Three style indexes cover columns 0 to 2 of row 3.
        s.Rec(0x00BE, Hex("0300 0000 0F00 0F00 0F00 0200"));  // MULBLANK
        // Shared formula: the cell holds PtgExp, the cached text follows in STRING.
        s.Rec(0x0006, Cat({Hex("0400 0000 0F00"), Hex("00 00 00 00 00 00 FF FF"), Hex("0800"),
                           U32(0), U16(5), Hex("01 0400 0000")}));
        // The shared formula record comes between the FORMULA and its STRING, so the cached "ABC"
        // must still reach cell (4, 0).
        s.Rec(0x04BC, Hex("0400 0400 0000 0000 0001 0300 1E0100"));
        s.Rec(0x0207, Cat({U16(3), Hex("01"), Hex("4100 4200 4300")}));  // "ABC", two bytes each
        // This formula's cached number 2.5 is inside the record itself, so no STRING follows.
        s.Rec(0x0006,
              Cat({Hex("0400 0100 0F00"), F64(2.5), Hex("0000"), U32(0), U16(3), Hex("1E 0100")}));
        // An embedded chart's substream inside the sheet is skipped whole.
        s.Rec(0x0809, Hex("0006 2000 BB0D CC07 C1000000 06000000"));
        // This cell at row 9 lies inside the chart substream; the Find(9, 0) check below expects
        // it to be absent.
        s.Rec(0x0203, Cat({Hex("0900 0000 0F00"), F64(99)}));
        s.Rec(0x000A, {});
        s.Rec(0x0205, Hex("0500 0000 0F00 07 01"));  // BOOLERR: #DIV/0!
        s.Rec(0x0205, Hex("0500 0100 0F00 01 00"));  // BOOLERR: TRUE
      });
  const Worksheet sheet = ReadWorkbook(InFile(stream));  // under 4096 bytes: the mini stream

  EXPECT_EQ(sheet.name, "Data");
  // Rows 0 to 5 and columns 0 to 2 are used; the chart's row 9 cell would have made the size
  // larger.
  EXPECT_EQ(sheet.UsedSize(), (UsedSize{6, 3}));
  auto text = [&](std::uint32_t r, std::uint32_t c) {
    return std::string(sheet.Find(r, c)->Text());
  };
  EXPECT_EQ(text(0, 0), "plain");
  EXPECT_EQ(text(0, 1), "abcЖЗИ");
  EXPECT_EQ(text(0, 2), "rich");
  EXPECT_EQ(text(1, 0), "label");
  EXPECT_EQ(text(1, 1), "runs");
  EXPECT_EQ(sheet.Find(2, 0)->Number(), 12);
  EXPECT_EQ(sheet.Find(2, 1)->Number(), 0.01);
  EXPECT_EQ(sheet.Find(3, 1)->Kind(), CellKind::Blank);
  EXPECT_EQ(sheet.Find(4, 0)->Formula().cached.text, "ABC");
  EXPECT_EQ(sheet.Find(4, 1)->Formula().cached.number, 2.5);
  EXPECT_FALSE(sheet.Find(9, 0)) << "cells of an embedded chart";
  EXPECT_EQ(sheet.Find(5, 0)->Error(), ErrorCode::Div0);
  EXPECT_TRUE(sheet.Find(5, 1)->Boolean());
}

struct BadInput {
  const char* name;
  std::function<Bytes()> file;
  const char* message;
};

class ReaderRejects : public testing::TestWithParam<BadInput> {};

TEST_P(ReaderRejects, WithAMessageNamingWhatWasFound) {
  try {
    ReadWorkbook(GetParam().file());
    FAIL() << "no error";
  } catch (const XlsError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReaderRejects,
    testing::Values(
        BadInput{"XlsxArchive",
                 [] {
                   // The 600 zeros take the file past 512 bytes, so the signature check, not the
                   // header length, is what fails.
                   return Cat({Ascii("PK\x03\x04"), Bytes(600, 0)});
                 },
                 "Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found a ZIP archive "
                 "(50 4B 03 04), as in an .xlsx workbook"},
        BadInput{"TruncatedHeader",
                 [] {
                   Bytes file = InFile(Workbook(NoRecords, NoRecords));
                   file.resize(100);
                   return file;
                 },
                 "Compound file header: expected 512 bytes, found 100"},
        BadInput{"Biff5BookStream", [] { return InFile(Workbook(NoRecords, NoRecords), "Book"); },
                 "Compound file directory: expected a stream named Workbook (BIFF8), found Book "
                 "(BIFF5 or older)"},
        BadInput{"Biff5Bof",
                 [] {
                   Stream s;
                   // Same record id as a BIFF8 BOF; only the version field in the body differs,
                   // and the message reports it.
                   s.Rec(0x0809, Hex("0005 0500 0000 0000"));
                   return InFile(s.bytes);
                 },
                 "Workbook stream: expected a BIFF8 BOF record, found version 0x0500 (BIFF5)"},
        BadInput{"Biff4Bof",
                 [] {
                   Stream s;
                   s.Rec(0x0409, Hex("0000 0500 0000"));
                   return InFile(s.bytes);
                 },
                 "Workbook stream: expected a BIFF8 BOF record, found a BIFF4 BOF record (0x0409)"},
        BadInput{"FilePass",
                 [] {
                   return InFile(Workbook([](Stream& g) { g.Rec(0x002F, Hex("0100 0100 0100")); },
                                          NoRecords));
                 },
                 "Workbook globals: expected an unencrypted workbook, found a FILEPASS record (the "
                 "workbook is password-protected)"},
        BadInput{
            "RecordOverrun",
            [] {
              Stream s;
              s.Rec(0x0809, kGlobalsBof);
              // The header claims 64 bytes but only 3 follow; offset 20 is this header, right
              // after the 20-byte BOF record.
              s.bytes.insert(s.bytes.end(), {0x31, 0x00, 0x40, 0x00, 1, 2, 3});  // FONT of 64 bytes
              return InFile(s.bytes);
            },
            "FONT record (0x0031) at offset 20: length 64 runs past the end of the stream (3 "
            "bytes left)"},
        BadInput{"HugeDimensions",
                 [] {
                   return InFile(Workbook(NoRecords, [](Stream& s) {
                     // The row limit field gives 0x01000000 = 16777216 rows, far above 65536.
                     s.Rec(0x0200, Hex("00000000 00000001 0000 0001 0000"));
                   }));
                 },
                 "DIMENSIONS record (0x0200) at offset 60: expected at most 65536 rows and 256 "
                 "columns, found 16777216 rows and 256 columns"},
        BadInput{"ShortCellRecord",
                 [] {
                   // The 8-byte body is too short: row, column and style take 6 bytes, and the
                   // double needs 8 more, which makes 14.
                   return InFile(Workbook(
                       NoRecords, [](Stream& s) { s.Rec(0x0203, Hex("0000 0000 0F00 0000")); }));
                 },
                 "NUMBER record (0x0203) at offset 60: expected at least 14 bytes, found 8"},
        BadInput{"SharedStringIndexBeyondTable",
                 [] {
                   return InFile(Workbook(
                       [](Stream& g) {
                         // The one-string SST record takes 16 bytes, moving the sheet to 56, so
                         // the LABELSST sits at 76.
                         g.Rec(0x00FC, Cat({U32(1), U32(1), Str16("a")}));
                       },
                       [](Stream& s) { s.Rec(0x00FD, Hex("0000 0000 0F00 05000000")); }));
                 },
                 "LABELSST record (0x00FD) at offset 76: expected a shared string index below 1, "
                 "found 5"},
        BadInput{
            "SharedStringCountBeyondData",
            [] {
              return InFile(Workbook(
                  [](Stream& g) {
                    // The string claims 50 characters but only 5 follow, and no CONTINUE supplies
                    // the rest.
                    g.Rec(0x00FC, Cat({U32(1), U32(1), U16(50), Hex("00"), Ascii("short")}));
                  },
                  NoRecords));
            },
            "SST record (0x00FC) at offset 20: expected more data, found the end of the record "
            "and its CONTINUE records"},
        BadInput{"MulRkColumnsDisagree",
                 [] {
                   return InFile(Workbook(NoRecords, [](Stream& s) {
                     // A 12-byte body has room for row and first column (4 bytes), one
                     // style-and-RK pair (6 bytes) and the last column (2 bytes), so the last
                     // column must equal the first, 0, and 5 cannot.
                     s.Rec(0x00BD, Cat({Hex("0000 0000 0F00"), U32(2), Hex("0500")}));
                   }));
                 },
                 "MULRK record (0x00BD) at offset 60: expected columns 0 to 0 in 12 bytes, found a "
                 "last column of 5"},
        BadInput{"SheetOffsetBeyondStream",
                 [] {
                   Stream s;
                   s.Rec(0x0809, kGlobalsBof);
                   // The stream is BOF 20 + BOUNDSHEET 16 + EOF 4 = 40 bytes, so 100000 points
                   // past its end.
                   s.Rec(0x0085, Cat({U32(100000), Hex("00 00"), Str8("Data")}));
                   s.Rec(0x000A, {});
                   return InFile(s.bytes);
                 },
                 "BOUNDSHEET record: expected a sheet offset below 40, found 100000"},
        BadInput{"NoWorksheet",
                 [] {
                   Stream s;
                   s.Rec(0x0809, kGlobalsBof);
                   s.Rec(0x000A, {});
                   return InFile(s.bytes);
                 },
                 "Workbook globals: expected a BOUNDSHEET record for a worksheet, found none"},
        BadInput{"SheetWithoutEof",
                 [] {
                   Bytes stream = Workbook(NoRecords, NoRecords);
                   // Drops the final EOF, a bare 4-byte header with an empty body.
                   stream.resize(stream.size() - 4);
                   return InFile(stream);
                 },
                 "Worksheet Data: expected an EOF record, found the end of the stream"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xls
