#pragma once

// Workbook-global style records: FONT, FORMAT, XF, STYLE and PALETTE. The writer turns the
// worksheet's styles into cell XFs; the reader turns XFs back into styles.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "xls/record_stream.h"
#include "xls/workbook.h"

namespace xls {

// XF index of the first cell style the writer emits, after Excel's 21 built-in XFs.
inline constexpr std::uint16_t kFirstCellXf = 21;
inline constexpr std::uint16_t kDefaultCellXf = 15;

// The 56 colours of Excel's standard palette (colour indexes 8 to 63).
const std::array<Rgb, 56>& DefaultPalette();

// Writes FONT, FORMAT, XF, STYLE and, when fills need colours outside the standard palette,
// PALETTE records. Cell style i gets XF kFirstCellXf + i.
void WriteStyleRecords(RecordWriter& records, const std::vector<CellStyle>& styles);

// What the reader collects from the style records of the globals substream.
class StyleRecords {
 public:
  StyleRecords();

  void ReadFont(const RecordView& record);
  void ReadFormat(const RecordView& record, RecordReader& records);
  void ReadXf(const RecordView& record);
  void ReadPalette(const RecordView& record);

  std::size_t XfCount() const { return xfs_.size(); }
  // The style of XF `index`; unknown indexes give the default style.
  CellStyle StyleOfXf(std::uint16_t index) const;

 private:
  // XF, in byte order: ifnt (2), ifmt (2), protection and parent (2), alignment (1),
  // rotation (1), indent (1), used attributes (1), borders (4), border colours and fill
  // pattern fls in bits 26-31 (4), fill colours icvFore bits 0-6 and icvBack bits 7-13 (2).
  struct Xf {
    std::uint16_t font = 0;
    std::uint16_t format = 0;
    std::uint8_t fill_pattern = 0;
    std::uint8_t fill_color = 64;
  };

  std::vector<bool> font_bold_;
  std::map<std::uint16_t, std::string> formats_;
  std::vector<Xf> xfs_;
  std::array<Rgb, 56> palette_;
};

}  // namespace xls
