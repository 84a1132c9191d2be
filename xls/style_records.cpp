#include "xls/style_records.h"

#include <algorithm>
#include <climits>

#include "xls/builtin_formats.h"
#include "xls/error.h"
#include "xls/record_ids.h"
#include "xls/unicode.h"

namespace xls {
namespace {

constexpr std::uint16_t kColorSystemText = 64;  // icv of the window text colour
constexpr std::uint16_t kColorSystemBack = 65;  // icv of the window background
constexpr std::uint16_t kFontHeight = 200;      // 10 pt in twips
constexpr std::uint16_t kWeightRegular = 400;
constexpr std::uint16_t kWeightBold = 700;
constexpr std::uint16_t kBoldFontIndex = 5;  // font index 4 does not exist in BIFF
constexpr std::uint8_t kFillSolid = 1;

// FONT, in byte order: dyHeight (2), grbit (2), icv (2), bls weight (2), sss (2), uls (1),
// bFamily (1), bCharSet (1), reserved (1), name as ShortXLUnicodeString.
void WriteFont(RecordWriter& records, std::uint16_t weight) {
  records.Begin(record::kFont);
  ByteWriter& b = records.Body();
  b.U16(kFontHeight);
  // Bit 0 is the bold flag of older BIFF versions; readers such as xlrd still take boldness
  // from it rather than from the weight, and Excel sets it too.
  b.U16(weight >= kWeightBold ? 0x0001 : 0x0000);
  b.U16(0x7FFF);  // automatic colour
  b.U16(weight);
  b.U16(0);
  b.U8(0);
  b.U8(2);  // swiss family
  b.U8(1);  // default character set
  b.U8(0);
  const std::string_view name = "Arial";
  b.U8(static_cast<std::uint8_t>(name.size()));
  b.U8(0);
  for (char c : name)
    b.U8(static_cast<std::uint8_t>(c));
  records.End();
}

// FORMAT, in byte order: ifmt (2), code as XLUnicodeString: cch (2), option byte (1), chars.
void WriteFormat(RecordWriter& records, std::uint16_t id, std::string_view code) {
  std::u16string text;
  AppendUtf16(code, text);
  const bool high_byte = !FitsInLatin1(text);
  records.Begin(record::kFormat);
  ByteWriter& b = records.Body();
  b.U16(id);
  b.U16(static_cast<std::uint16_t>(text.size()));
  b.U8(high_byte ? 1 : 0);
  for (char16_t c : text) {
    if (high_byte) {
      b.U16(c);
    } else {
      b.U8(static_cast<std::uint8_t>(c));
    }
  }
  records.End();
}

struct XfFields {
  std::uint16_t font = 0;
  std::uint16_t format = 0;
  std::uint16_t protection = 0xFFF5;  // locked, style XF, no parent
  std::uint8_t used_attributes = 0;
  std::uint8_t fill_pattern = 0;
  std::uint8_t fill_color = kColorSystemText;
};

void WriteXf(RecordWriter& records, const XfFields& xf) {
  records.Begin(record::kXf);
  ByteWriter& b = records.Body();
  b.U16(xf.font);
  b.U16(xf.format);
  b.U16(xf.protection);
  b.U8(0x20);  // bottom aligned, general horizontal alignment
  b.U8(0);
  b.U8(0);
  b.U8(xf.used_attributes);
  b.U32(0);  // no borders
  b.U32(static_cast<std::uint32_t>(xf.fill_pattern) << 26);
  b.U16(static_cast<std::uint16_t>(xf.fill_color | (kColorSystemBack << 7)));
  records.End();
}

// STYLE for a built-in style, in byte order: ixfe with fBuiltIn in bit 15 (2),
// istyBuiltIn (1), iLevel (1).
void WriteBuiltInStyle(RecordWriter& records, std::uint16_t xf, std::uint8_t style) {
  const std::uint8_t body[] = {static_cast<std::uint8_t>(xf),
                               static_cast<std::uint8_t>((xf >> 8) | 0x80), style, 0xFF};
  records.Record(record::kStyle, body);
}

int ColorDistance(Rgb a, Rgb b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

const std::array<Rgb, 56>& DefaultPalette() {
  static const std::array<Rgb, 56> palette = [] {
    const std::uint32_t colors[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    std::array<Rgb, 56> result;
    for (int i = 0; i < 56; ++i) {
      result[i] =
          Rgb{static_cast<std::uint8_t>(colors[i] >> 16), static_cast<std::uint8_t>(colors[i] >> 8),
              static_cast<std::uint8_t>(colors[i])};
    }
    return result;
  }();
  return palette;
}

void WriteStyleRecords(RecordWriter& records, const std::vector<CellStyle>& styles) {
  // Fonts 0-3 are the regular font (Excel reserves the first four), index 5 is bold.
  for (int i = 0; i < 4; ++i)
    WriteFont(records, kWeightRegular);
  WriteFont(records, kWeightBold);

  // Number formats: locale-dependent built-ins are always spelled out, as Excel does; codes
  // that are not built in get ids from 164 up.
  std::vector<std::uint16_t> format_ids(styles.size());
  std::vector<std::pair<std::uint16_t, std::string_view>> custom;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const std::string& code = styles[i].number_format;
    if (auto id = BuiltInFormatId(code)) {
      format_ids[i] = *id;
      continue;
    }
    const auto found = std::find_if(custom.begin(), custom.end(),
                                    [&](const auto& entry) { return entry.second == code; });
    if (found != custom.end()) {
      format_ids[i] = found->first;
    } else {
      format_ids[i] = static_cast<std::uint16_t>(kFirstCustomFormatId + custom.size());
      custom.emplace_back(format_ids[i], code);
    }
  }
  for (std::uint16_t id : {5, 6, 7, 8, 42, 41, 44, 43}) {
    WriteFormat(records, id, BuiltInFormatCode(id));
  }
  for (const auto& [id, code] : custom)
    WriteFormat(records, id, code);

  // Fill colours: the standard palette where it has the colour, else a replaced entry from
  // the end of the palette, else (more than 56 colours) the nearest colour.
  std::array<Rgb, 56> palette = DefaultPalette();
  std::array<bool, 56> taken{};
  bool palette_changed = false;
  std::vector<std::uint8_t> fill_colors(styles.size(), kColorSystemText);
  for (const auto& style : styles) {
    if (!style.fill)
      continue;
    for (int i = 0; i < 56; ++i) {
      if (palette[i] == *style.fill) {
        taken[i] = true;
        break;
      }
    }
  }
  int next_free = 55;
  for (std::size_t s = 0; s < styles.size(); ++s) {
    if (!styles[s].fill)
      continue;
    const Rgb color = *styles[s].fill;
    int index = -1;
    for (int i = 0; i < 56 && index < 0; ++i) {
      if (palette[i] == color && (taken[i] || i > next_free))
        index = i;
    }
    if (index < 0) {
      while (next_free >= 0 && taken[next_free])
        --next_free;
      if (next_free >= 0) {
        index = next_free--;
        palette[index] = color;
        palette_changed = true;
      } else {
        int best = INT_MAX;
        for (int i = 0; i < 56; ++i) {
          if (ColorDistance(palette[i], color) < best) {
            best = ColorDistance(palette[i], color);
            index = i;
          }
        }
      }
    }
    fill_colors[s] = static_cast<std::uint8_t>(index + 8);
  }

  // Excel's 21 built-in XFs: 0 Normal, 1-14 outline styles, 15 the default cell XF, 16-20 the
  // Comma, Comma [0], Currency, Currency [0] and Percent styles.
  WriteXf(records, {.font = 0});
  for (int i = 1; i <= 14; ++i) {
    WriteXf(records, {.font = static_cast<std::uint16_t>(i <= 2   ? 1
                                                         : i <= 4 ? 2
                                                                  : 0),
                      .used_attributes = 0xF4});
  }
  WriteXf(records, {.font = 0, .protection = 0x0001});
  const std::uint16_t style_formats[] = {43, 41, 44, 42, 9};
  for (std::uint16_t format : style_formats) {
    WriteXf(records, {.font = 1, .format = format, .used_attributes = 0xF8});
  }
  for (std::size_t s = 0; s < styles.size(); ++s) {
    XfFields xf;
    xf.font = styles[s].font == FontWeight::Bold ? kBoldFontIndex : 0;
    xf.format = format_ids[s];
    xf.protection = 0x0001;  // locked, cell XF, parent style XF 0
    xf.used_attributes = static_cast<std::uint8_t>(
        (xf.format != 0 ? 0x04 : 0) | (xf.font != 0 ? 0x08 : 0) | (styles[s].fill ? 0x40 : 0));
    if (styles[s].fill) {
      xf.fill_pattern = kFillSolid;
      xf.fill_color = fill_colors[s];
    }
    WriteXf(records, xf);
  }

  WriteBuiltInStyle(records, 16, 3);  // Comma
  WriteBuiltInStyle(records, 17, 6);  // Comma [0]
  WriteBuiltInStyle(records, 18, 4);  // Currency
  WriteBuiltInStyle(records, 19, 7);  // Currency [0]
  WriteBuiltInStyle(records, 0, 0);   // Normal
  WriteBuiltInStyle(records, 20, 5);  // Percent

  // PALETTE, in byte order: ccv (2), then ccv colours of red, green, blue, reserved (1 each).
  if (palette_changed) {
    records.Begin(record::kPalette);
    ByteWriter& b = records.Body();
    b.U16(56);
    for (const Rgb& c : palette) {
      b.U8(c.red);
      b.U8(c.green);
      b.U8(c.blue);
      b.U8(0);
    }
    records.End();
  }
}

StyleRecords::StyleRecords() : palette_(DefaultPalette()) {}

void StyleRecords::ReadFont(const RecordView& record) {
  RequireSize(record, 8);
  font_bold_.push_back(LoadU16(record.data.data() + 6) >= kWeightBold);
}

void StyleRecords::ReadFormat(const RecordView& record, RecordReader& records) {
  ContinuedReader body(record, records);
  const std::uint16_t id = body.U16();
  const std::uint16_t length = body.U16();
  const bool high_byte = (body.U8() & 0x01) != 0;
  std::string code;
  body.Characters(length, high_byte, code);
  formats_[id] = std::move(code);
}

void StyleRecords::ReadXf(const RecordView& record) {
  RequireSize(record, 20);
  const std::uint8_t* p = record.data.data();
  Xf xf;
  xf.font = LoadU16(p);
  xf.format = LoadU16(p + 2);
  xf.fill_pattern = static_cast<std::uint8_t>((LoadU32(p + 14) >> 26) & 0x3F);
  xf.fill_color = static_cast<std::uint8_t>(LoadU16(p + 18) & 0x7F);
  xfs_.push_back(xf);
}

void StyleRecords::ReadPalette(const RecordView& record) {
  RequireSize(record, 2);
  const std::size_t count = std::min<std::size_t>(LoadU16(record.data.data()), 56);
  RequireSize(record, 2 + 4 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* c = record.data.data() + 2 + 4 * i;
    palette_[i] = Rgb{c[0], c[1], c[2]};
  }
}

CellStyle StyleRecords::StyleOfXf(std::uint16_t index) const {
  CellStyle style;
  if (index >= xfs_.size())
    return style;
  const Xf& xf = xfs_[index];
  // Font index 4 is never written, so record n describes font n for n < 4 and n + 1 after.
  const std::size_t font = xf.font < 4 ? xf.font : xf.font - 1u;
  if (font < font_bold_.size() && font_bold_[font])
    style.font = FontWeight::Bold;
  if (const auto custom = formats_.find(xf.format); custom != formats_.end()) {
    style.number_format = custom->second;
  } else if (const auto code = BuiltInFormatCode(xf.format); !code.empty()) {
    style.number_format = std::string(code);
  }
  if (xf.fill_pattern != 0) {
    // Indexes 0-7 repeat the first eight palette colours; 64 and up are system colours.
    if (xf.fill_color < 8) {
      style.fill = DefaultPalette()[xf.fill_color];
    } else if (xf.fill_color < 64) {
      style.fill = palette_[xf.fill_color - 8];
    }
  }
  return style;
}

}  // namespace xls
