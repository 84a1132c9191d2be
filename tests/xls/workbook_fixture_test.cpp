// A one-sheet workbook stream written out record by record from the BIFF8 documentation,
// decoded, checked, and encoded again byte for byte.

#include <gtest/gtest.h>

#include "tests/xls/biff_builder.h"
#include "xls/reader.h"
#include "xls/writer.h"

namespace xls {
namespace {

using namespace xls::test;

Bytes Font(std::uint16_t weight) {
  // dyHeight 200, grbit (bit 0: the old bold flag), icv automatic, bls, sss, uls, family
  // swiss, charset 1, reserved, name
  return Cat({Hex("C800"), U16(weight == 700 ? 1 : 0), Hex("FF7F"), U16(weight),
              Hex("0000 00 02 01 00"), Str8("Arial")});
}

Bytes Xf(std::uint16_t font, std::uint16_t format, std::uint16_t protection, std::uint8_t used) {
  // ifnt, ifmt, protection/parent, alignment 0x20, rotation, indent, used attributes,
  // borders (4), pattern (4), icvFore 64 | icvBack 65 << 7
  return Cat({U16(font), U16(format), U16(protection), Hex("20 00 00"), Bytes{used},
              Hex("00000000 00000000 C020")});
}

// A1 = "Bar" in bold, B2 = 12, sheet "Sheet1".
Bytes FixtureStream() {
  Stream s;
  s.Rec(0x0809, Hex("0006 0500 BB0D CC07 C1000000 06000000"));  // BOF: BIFF8 globals
  s.Rec(0x00E1, Hex("B004"));                                   // INTERFACEHDR
  s.Rec(0x00C1, Hex("0000"));                                   // MMS
  s.Rec(0x00E2, {});                                            // INTERFACEEND
  Bytes access = Str16("Tessaro Lite");
  access.resize(112, ' ');
  s.Rec(0x005C, access);                                               // WRITEACCESS
  s.Rec(0x0042, Hex("B004"));                                          // CODEPAGE 1200
  s.Rec(0x0161, Hex("0000"));                                          // DSF
  s.Rec(0x013D, Hex("0100"));                                          // TABID
  s.Rec(0x0019, Hex("0000"));                                          // WINDOWPROTECT
  s.Rec(0x0012, Hex("0000"));                                          // PROTECT
  s.Rec(0x0013, Hex("0000"));                                          // PASSWORD
  s.Rec(0x01AF, Hex("0000"));                                          // PROT4REV
  s.Rec(0x01BC, Hex("0000"));                                          // PROT4REVPASS
  s.Rec(0x003D, Hex("6801 0E01 5C3A BE23 3800 0000 0000 0100 5802"));  // WINDOW1
  s.Rec(0x0040, Hex("0000"));                                          // BACKUP
  s.Rec(0x008D, Hex("0000"));                                          // HIDEOBJ
  s.Rec(0x0022, Hex("0000"));                                          // DATEMODE: 1900
  s.Rec(0x000E, Hex("0100"));                                          // PRECISION
  s.Rec(0x00DA, Hex("0000"));                                          // BOOKBOOL
  for (int i = 0; i < 4; ++i)
    s.Rec(0x0031, Font(400));                                            // FONT 0-3
  s.Rec(0x0031, Font(700));                                              // FONT 5: bold
  s.Rec(0x041E, Cat({U16(5), Str16("\"$\"#,##0_);\\(\"$\"#,##0\\)")}));  // FORMAT
  s.Rec(0x041E, Cat({U16(6), Str16("\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)")}));
  s.Rec(0x041E, Cat({U16(7), Str16("\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)")}));
  s.Rec(0x041E, Cat({U16(8), Str16("\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)")}));
  s.Rec(0x041E,
        Cat({U16(42), Str16("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)")}));
  s.Rec(0x041E, Cat({U16(41), Str16("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)")}));
  s.Rec(0x041E,
        Cat({U16(44),
             Str16("_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)")}));
  s.Rec(0x041E, Cat({U16(43), Str16("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)")}));
  s.Rec(0x00E0, Xf(0, 0, 0xFFF5, 0x00));  // XF 0: Normal style
  for (int i = 1; i <= 14; ++i) {
    s.Rec(0x00E0, Xf(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, 0xFFF5, 0xF4));  // XF 1-14: outline styles
  }
  s.Rec(0x00E0, Xf(0, 0, 0x0001, 0x00));  // XF 15: default cell
  for (std::uint16_t format : {43, 41, 44, 42, 9})
    s.Rec(0x00E0, Xf(1, format, 0xFFF5, 0xF8));
  s.Rec(0x00E0, Xf(0, 0, 0x0001, 0x00));  // XF 21: regular cell
  s.Rec(0x00E0, Xf(5, 0, 0x0001, 0x08));  // XF 22: bold cell
  s.Rec(0x0293, Hex("1080 03 FF"));       // STYLE Comma
  s.Rec(0x0293, Hex("1180 06 FF"));       // STYLE Comma [0]
  s.Rec(0x0293, Hex("1280 04 FF"));       // STYLE Currency
  s.Rec(0x0293, Hex("1380 07 FF"));       // STYLE Currency [0]
  s.Rec(0x0293, Hex("0080 00 FF"));       // STYLE Normal
  s.Rec(0x0293, Hex("1480 05 FF"));       // STYLE Percent
  s.Rec(0x0160, Hex("0000"));             // USESELFS
  const std::size_t boundsheet = s.Size() + 4;
  s.Rec(0x0085, Cat({U32(0), Hex("00 00"), Str8("Sheet1")}));  // BOUNDSHEET
  s.Rec(0x008C, Hex("0100 0100"));                             // COUNTRY
  const std::size_t sst = s.Size();
  s.Rec(0x00FC, Cat({U32(1), U32(1), Str16("Bar")}));  // SST
  s.Rec(0x00FF,
        Cat({U16(8), U32(static_cast<std::uint32_t>(sst + 12)), U16(12), U16(0)}));  // EXTSST
  s.Rec(0x000A, {});                                                                 // EOF

  const Bytes sheet_offset = U32(static_cast<std::uint32_t>(s.Size()));
  std::copy(sheet_offset.begin(), sheet_offset.end(), s.bytes.begin() + boundsheet);
  s.Rec(0x0809, Hex("0006 1000 BB0D CC07 C1000000 06000000"));  // BOF: worksheet
  s.Rec(0x000D, Hex("0100"));                                   // CALCMODE automatic
  s.Rec(0x000C, Hex("6400"));                                   // CALCCOUNT 100
  s.Rec(0x000F, Hex("0100"));                                   // REFMODE A1
  s.Rec(0x0011, Hex("0000"));                                   // ITERATION
  s.Rec(0x0010, F64(0.001));                                    // DELTA
  s.Rec(0x0082, Hex("0100"));                                   // GRIDSET
  s.Rec(0x0225, Hex("0000 FF00"));                              // DEFAULTROWHEIGHT 255
  s.Rec(0x0081, Hex("C104"));                                   // WSBOOL
  s.Rec(0x0014, {});                                            // HEADER
  s.Rec(0x0015, {});                                            // FOOTER
  s.Rec(0x0083, Hex("0000"));                                   // HCENTER
  s.Rec(0x0084, Hex("0000"));                                   // VCENTER
  // SETUP: A4, 100 %, first page 1, fit 1x1, portrait, 600 dpi, margins 0.5, one copy
  s.Rec(0x00A1, Cat({Hex("0900 6400 0100 0100 0100 0200 5802 5802"), F64(0.5), F64(0.5), U16(1)}));
  s.Rec(0x0055, Hex("0800"));                                        // DEFCOLWIDTH 8
  s.Rec(0x0099, Hex("0008"));                                        // STANDARDWIDTH 2048
  s.Rec(0x0200, Hex("00000000 02000000 0000 0200 0000"));            // DIMENSIONS 2 x 2
  s.Rec(0x0208, Hex("0000 0000 0100 FF00 0000 0000 0001 0F00"));     // ROW 0: column A
  s.Rec(0x0208, Hex("0100 0100 0200 FF00 0000 0000 0001 0F00"));     // ROW 1: column B
  s.Rec(0x00FD, Hex("0000 0000 1600 00000000"));                     // LABELSST A1, XF 22
  s.Rec(0x027E, Hex("0100 0100 1500 32000000"));                     // RK B2 = 12, XF 21
  s.Rec(0x023E, Hex("B606 0000 0000 40000000 0000 0000 00000000"));  // WINDOW2 selected
  s.Rec(0x000A, {});                                                 // EOF
  return s.bytes;
}

TEST(WorkbookFixture, DecodesHandBuiltStreamAndEncodesItAgainByteForByte) {
  const Bytes fixture = FixtureStream();
  const Worksheet sheet = ReadWorkbookStream(fixture);

  EXPECT_EQ(sheet.name, "Sheet1");
  EXPECT_TRUE(sheet.selected);
  EXPECT_EQ(sheet.UsedSize(), (UsedSize{2, 2}));
  ASSERT_EQ(sheet.CellCount(), 2u);
  const auto a1 = sheet.Find(0, 0);
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1->Kind(), CellKind::Text);
  EXPECT_EQ(a1->Text(), "Bar");
  EXPECT_EQ(sheet.Style(a1->Style()).font, FontWeight::Bold);
  const auto b2 = sheet.Find(1, 1);
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->Kind(), CellKind::Number);
  EXPECT_EQ(b2->Number(), 12.0);
  EXPECT_EQ(sheet.Style(b2->Style()), CellStyle{});

  EXPECT_EQ(WriteWorkbookStream(sheet), fixture);
}

}  // namespace
}  // namespace xls
