/*
 * Writes a PDF straight to a QIODevice as drawing proceeds: the constructor writes the header,
 * drawing calls append operators to the current page's content string, and endPage flushes that
 * string as a compressed stream plus a page object. Fonts are collected as glyphs are drawn,
 * recording which glyphs each uses and what text each shows; finish then subsets and embeds each
 * font and writes the resources, page tree, catalog, info and cross-reference table. offsets_ maps
 * every object number to its byte offset in the output, so each object must be begun through
 * beginObject. Drawing must end before finish, which takes effect only once.
 */
#include "sumarm/ui/pdf_document.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <zlib.h>

namespace sumarm::ui {
namespace {

// --- numbers and strings as PDF writes them --------------------------------------------------

// The page content goes to a std::string (QByteArray's appends cost a call each); the rest,
// written once, to QByteArray.
template <typename Bytes>
void AppendInt(Bytes& out, long long value) {
  // 24 bytes hold any long long in decimal with its sign (at most 20 characters), so to_chars
  // cannot run out of room.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end - buffer);
}

// Two decimals are a hundredth of a pixel (1/1200 inch): finer than any reader draws.
template <typename Bytes>
void AppendNumber(Bytes& out, double value) {
  // Most positions are whole pixels.
  const long long whole = static_cast<long long>(value);
  // The cast truncates toward zero, so only an integral value equals its truncation: 12.0 is
  // written "12".
  if (static_cast<double>(whole) == value) {
    AppendInt(out, whole);
    return;
  }
  // Rounds half away from zero to hundredths: -1.236 gives -123.6 - 0.5 = -124.1, truncated to
  // -124.
  long long hundredths = static_cast<long long>(value * 100 + (value < 0 ? -0.5 : 0.5));
  // The sign is written on its own because the integer part alone loses it: -0.5 is -50
  // hundredths, and -50 / 100 is 0.
  if (hundredths < 0) {
    out.push_back('-');
    hundredths = -hundredths;
  }
  AppendInt(out, hundredths / 100);
  const int fraction = static_cast<int>(hundredths % 100);
  // Trailing zeros are dropped: 250 hundredths gives "2.5", 205 gives "2.05", 200 gives "2".
  if (fraction != 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + fraction / 10));
    if (fraction % 10 != 0) {
      out.push_back(static_cast<char>('0' + fraction % 10));
    }
  }
}

QByteArray Number(double value) {
  QByteArray out;
  AppendNumber(out, value);
  return out;
}

template <typename Bytes>
void AppendHex4(Bytes& out, unsigned value) {
  // Writes the low 16 bits as four upper-case hex digits; glyph ids and UTF-16 code units both use
  // it.
  static const char kDigits[] = "0123456789ABCDEF";
  const char digits[4] = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15],
                          kDigits[(value >> 4) & 15], kDigits[value & 15]};
  out.append(digits, 4);
}

// A text string as UTF-16BE with its byte order mark, in hex: any title survives.
QByteArray TextString(const QString& text) {
  // Iterating a QString yields UTF-16 code units, so a character outside the basic plane comes out
  // as its surrogate pair, which UTF-16BE requires.
  QByteArray out("<FEFF");
  for (const QChar c : text) {
    AppendHex4(out, c.unicode());
  }
  out.append('>');
  return out;
}

// Components run from 0 to 1 and keep at most two decimals: 128/255 = 0.50196 is written "0.5".
QByteArray Colour(const QColor& colour) {
  QByteArray out;
  AppendNumber(out, colour.redF());
  out.append(' ');
  AppendNumber(out, colour.greenF());
  out.append(' ');
  AppendNumber(out, colour.blueF());
  return out;
}

}  // namespace

// zlib streams of one compression level. A page's stream is short: setting zlib up anew
// for each of thousands of pages would cost a fifth of the compression.
class Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit(&stream_, level) != Z_OK) {
      throw std::runtime_error("The PDF's compression could not be started.");
    }
  }
  // Frees zlib's state; only possible because init succeeded or the constructor threw.
  ~Deflater() { deflateEnd(&stream_); }
  // z_stream holds a pointer to zlib's internal state; a copy would end the same state twice.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  QByteArray operator()(const char* data, std::size_t size) {
    // Reuses the allocated state and sets total_out back to zero, which the truncate below relies
    // on.
    deflateReset(&stream_);
    // deflateBound bounds the compressed size of the whole input, so one Z_FINISH call always has
    // room to end the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream_, static_cast<uLong>(size))),
                   Qt::Uninitialized);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
      throw std::runtime_error("The PDF's compression failed.");
    }
    // Cuts the buffer down to the bytes actually produced.
    out.truncate(static_cast<qsizetype>(stream_.total_out));
    return out;
  }
  QByteArray operator()(const QByteArray& data) {
    return (*this)(data.constData(), static_cast<std::size_t>(data.size()));
  }

 private:
  z_stream stream_{};
};

namespace {

// --- TrueType tables ------------------------------------------------------------------------

unsigned ReadU16(const QByteArray& table, qsizetype at) {
  // A read that would pass the table's end gives 0, so a short table yields zero fields.
  if (at + 2 > table.size()) {
    return 0;
  }
  // TrueType stores integers big-endian.
  return (static_cast<unsigned>(static_cast<uint8_t>(table[at])) << 8) |
         static_cast<uint8_t>(table[at + 1]);
}

int ReadS16(const QByteArray& table, qsizetype at) {
  // Reinterprets the 16 bits as two's complement: 0xFFFF reads as -1.
  return static_cast<int16_t>(static_cast<uint16_t>(ReadU16(table, at)));
}

uint32_t ReadU32(const QByteArray& table, qsizetype at) {
  return (static_cast<uint32_t>(ReadU16(table, at)) << 16) | ReadU16(table, at + 2);
}

void PutU16(QByteArray& out, unsigned value) {
  out.append(static_cast<char>((value >> 8) & 0xff));
  out.append(static_cast<char>(value & 0xff));
}

void PutU32(QByteArray& out, uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value & 0xffff);
}

// The TrueType table checksum: the sum of big-endian 32-bit words, wrapping modulo 2^32, with the
// last word padded by zeros (a 5-byte table gives two words).
uint32_t TableChecksum(const QByteArray& table) {
  uint32_t sum = 0;
  for (qsizetype at = 0; at < table.size(); at += 4) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
      word = (word << 8) | (at + i < table.size() ? static_cast<uint8_t>(table[at + i]) : 0u);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

// One embedded font: the glyphs the document uses, and what each shows.
struct PdfDocument::Font {
  // The font's tables below are copied out of it once, when the font is first seen.
  QRawFont raw;
  QByteArray name;  // the resource name, "F0"...
  int object = 0;   // the Type0 font
  QByteArray head, hhea, hmtx, loca, glyf, maxp;
  // Defaults to 1000 but is overwritten from head; kept at 16 or more so divisions by it stay
  // finite.
  unsigned unitsPerEm = 1000;
  unsigned glyphCount = 0;
  unsigned metricCount = 0;
  bool longOffsets = false;
  // Indexed by glyph: whether its outline goes into the subset.
  std::vector<bool> used;
  // Glyph to the text it shows, for the ToUnicode map; ordered by glyph id.
  std::map<quint32, QString> shows;
  std::vector<bool> named;  // by glyph: in `shows`

  // hmtx long entries are 4 bytes (advance, then side bearing); glyphs past the last entry share
  // its advance, so glyph 500 with 300 metrics reads entry 299 at byte 1196.
  unsigned advanceUnits(quint32 glyph) const {
    if (metricCount == 0) {
      return 0;
    }
    return ReadU16(hmtx, 4 * std::min<qsizetype>(glyph, metricCount - 1));
  }
  // A glyph's outline bytes in glyf.
  std::pair<uint32_t, uint32_t> extent(quint32 glyph) const {
    if (glyph >= glyphCount) {
      return {0, 0};
    }
    // Short loca entries store half the offset: a stored 100 means byte 200. The next glyph's
    // entry gives the end.
    const uint32_t from = longOffsets ? ReadU32(loca, 4 * glyph) : 2 * ReadU16(loca, 2 * glyph);
    const uint32_t to =
        longOffsets ? ReadU32(loca, 4 * (glyph + 1)) : 2 * ReadU16(loca, 2 * (glyph + 1));
    // A reversed or overlong range counts as a glyph without outline.
    if (to < from || to > static_cast<uint32_t>(glyf.size())) {
      return {0, 0};
    }
    return {from, to};
  }
  // The glyph is marked before its components are followed, so a component that refers back to it
  // ends the recursion.
  void use(quint32 glyph) {
    if (glyph < glyphCount && !used[glyph]) {
      used[glyph] = true;
      // A composite glyph draws others: they go along. Its components follow the header
      // (contour count and bounding box, 10 bytes): flags, glyph index, then arguments
      // and a transform whose sizes the flags give.
      const auto [from, to] = extent(glyph);
      // A negative contour count marks a composite glyph.
      if (to - from >= 10 && ReadS16(glyf, from) < 0) {
        qsizetype at = from + 10;
        for (;;) {
          const unsigned flags = ReadU16(glyf, at);
          use(ReadU16(glyf, at + 2));
          // Flags and glyph index take 4 bytes; the two arguments are words (4 bytes) or bytes
          // (2).
          at += 4 + ((flags & 0x0001) ? 4 : 2);  // ARG_1_AND_2_ARE_WORDS
          if (flags & 0x0008) {                   // WE_HAVE_A_SCALE
            at += 2;
          } else if (flags & 0x0040) {  // WE_HAVE_AN_X_AND_Y_SCALE
            at += 4;
          } else if (flags & 0x0080) {  // WE_HAVE_A_TWO_BY_TWO
            at += 8;
          }
          // Stops when the last component is reached or the read position passes the glyph's end.
          if (!(flags & 0x0020) || at >= to) {  // MORE_COMPONENTS
            break;
          }
        }
      }
    }
  }
};

PdfDocument::PdfDocument(QIODevice& out, const PdfPageGeometry& geometry, PdfInfo info)
    : out_(out),
      geometry_(geometry),
      info_(std::move(info)),
      offsets_(kInfo + 1, 0),
      pageDeflater_(std::make_unique<Deflater>(1)) {
  // The second line is the customary comment of high-bit bytes marking the file as binary.
  write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  // The drawing's y-down pixel grid on the y-up page, and the caps and joins of QPen's
  // defaults (square caps, bevel joins).
  const double scale = geometry_.pointsPerPixel;
  // Maps pixel (x, y) to (ox + s·x, H − oy − s·y): with s = 0.75, origin (36, 36) and height 842,
  // pixel (100, 100) lands at (111, 731).
  pagePrologue_ = "2 J 2 j " + Number(scale) + " 0 0 " + Number(-scale) + ' ' +
                  Number(geometry_.originPoints.x()) + ' ' +
                  Number(geometry_.paperPoints.height() - geometry_.originPoints.y()) + " cm\n";
  // Each page's content starts with the prologue; endPage resets it the same way.
  content_.assign(pagePrologue_.constData(), static_cast<std::size_t>(pagePrologue_.size()));
}

PdfDocument::~PdfDocument() = default;

// An object's number is its index in offsets_; its offset stays 0 until beginObject records it.
int PdfDocument::reserveObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size()) - 1;
}

// A short write throws with the device's error; written_ gives the next object's offset.
void PdfDocument::write(const QByteArray& bytes) {
  if (out_.write(bytes) != bytes.size()) {
    throw std::runtime_error(out_.errorString().toStdString());
  }
  written_ += bytes.size();
}

// The offset is recorded before the header so the cross-reference table points at "N 0 obj".
void PdfDocument::beginObject(int number) {
  offsets_[static_cast<std::size_t>(number)] = written_;
  QByteArray line;
  AppendInt(line, number);
  line.append(" 0 obj\n");
  write(line);
}

// /Length is the size of data as passed, already compressed when the caller deflated it.
void PdfDocument::writeStream(int number, const QByteArray& dictionary, const QByteArray& data) {
  beginObject(number);
  QByteArray head = "<<" + dictionary + "/Length ";
  AppendInt(head, data.size());
  head.append(">>\nstream\n");
  write(head);
  write(data);
  write("\nendstream\nendobj\n");
}

// Writes rg only when the colour differs from the last one set on this page; endPage clears the
// cache because each content stream starts from the default state.
void PdfDocument::setFill(const QColor& colour) {
  if (!fillSet_ || fill_ != colour.rgb()) {
    content_ += (Colour(colour) + " rg\n").toStdString();
    fill_ = colour.rgb();
    fillSet_ = true;
  }
}

void PdfDocument::setStroke(const QColor& colour) {
  if (!strokeSet_ || stroke_ != colour.rgb()) {
    content_ += (Colour(colour) + " RG\n").toStdString();
    stroke_ = colour.rgb();
    strokeSet_ = true;
  }
}

// In pixel coordinates; the prologue's flipped matrix makes rect.y() the top edge on paper.
void PdfDocument::fillRect(const QRectF& rect, const QColor& colour) {
  setFill(colour);
  AppendNumber(content_, rect.x());
  content_ += ' ';
  AppendNumber(content_, rect.y());
  content_ += ' ';
  AppendNumber(content_, rect.width());
  content_ += ' ';
  AppendNumber(content_, rect.height());
  content_.append(" re f\n");
}

// Each line is its own subpath, and one S strokes them all; an empty list writes nothing at all.
void PdfDocument::strokeLines(const QList<QLineF>& lines, const QColor& colour, double width) {
  if (lines.isEmpty()) {
    return;
  }
  setStroke(colour);
  // endPage sets lineWidth_ to -1, so the first stroke of each page writes its width.
  if (width != lineWidth_) {
    AppendNumber(content_, width);
    content_.append(" w\n");
    lineWidth_ = width;
  }
  for (const QLineF& line : lines) {
    AppendNumber(content_, line.x1());
    content_ += ' ';
    AppendNumber(content_, line.y1());
    content_.append(" m ");
    AppendNumber(content_, line.x2());
    content_ += ' ';
    AppendNumber(content_, line.y2());
    content_.append(" l\n");
  }
  content_.append("S\n");
}

// Fonts match by family, style name, weight and style, not pixel size (which goes in Tf), so each
// face gets one resource name and object.
PdfDocument::Font& PdfDocument::fontFor(const QRawFont& raw) {
  for (const auto& font : fonts_) {
    if (font->raw.familyName() == raw.familyName() && font->raw.styleName() == raw.styleName() &&
        font->raw.weight() == raw.weight() && font->raw.style() == raw.style()) {
      return *font;
    }
  }
  auto font = std::make_unique<Font>();
  font->raw = raw;
  font->head = raw.fontTable("head");
  font->hhea = raw.fontTable("hhea");
  font->hmtx = raw.fontTable("hmtx");
  font->loca = raw.fontTable("loca");
  font->glyf = raw.fontTable("glyf");
  font->maxp = raw.fontTable("maxp");
  // These sizes cover the fields read below: head up to byte 51, hhea up to 35, maxp up to 5. A
  // font without glyf and loca, such as one with CFF outlines, is refused.
  if (font->head.size() < 54 || font->hhea.size() < 36 || font->maxp.size() < 6 ||
      font->glyf.isEmpty() || font->loca.isEmpty() || font->hmtx.isEmpty()) {
    throw UnsupportedFontError("The font " + raw.familyName().toStdString() +
                               " has no TrueType outlines to embed.");
  }
  font->unitsPerEm = std::max(16u, ReadU16(font->head, 18));
  // A nonzero indexToLocFormat means 32-bit loca entries.
  font->longOffsets = ReadS16(font->head, 50) != 0;
  font->glyphCount = ReadU16(font->maxp, 4);
  // Limited to the entries hmtx actually holds.
  font->metricCount = std::min<unsigned>(ReadU16(font->hhea, 34),
                                         static_cast<unsigned>(font->hmtx.size() / 4));
  // Glyph n needs loca entries n and n + 1: a 202-byte short loca has 101 entries, so at most 100
  // glyphs.
  const qsizetype locaEntries = font->loca.size() / (font->longOffsets ? 4 : 2);
  font->glyphCount = static_cast<unsigned>(
      std::min<qsizetype>(font->glyphCount, std::max<qsizetype>(0, locaEntries - 1)));
  font->used.assign(font->glyphCount, false);
  font->named.assign(font->glyphCount, false);
  font->use(0);  // .notdef, which every TrueType font must have
  // The second font seen is "F1".
  font->name = "F" + QByteArray::number(static_cast<int>(fonts_.size()));
  // The Type0 object's number is fixed now so content can name it; the object itself is written by
  // finish.
  font->object = reserveObject();
  fonts_.push_back(std::move(font));
  return *fonts_.back();
}

void PdfDocument::drawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs,
                             const QList<QPointF>& positions, QStringView text,
                             const QColor& colour) {
  // An empty run registers no font.
  if (glyphs.isEmpty()) {
    return;
  }
  Font& font = fontFor(raw);
  // When the text has as many UTF-16 units as there are glyphs, glyph i shows text[i]; the first
  // text recorded for a glyph wins.
  const bool oneToOne = text.size() == glyphs.size();
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    font.use(glyphs[i]);
    // .notdef stands for every character the font lacks: it shows none of them.
    const quint32 glyph = glyphs[i];
    if (oneToOne && glyph != 0 && glyph < font.glyphCount && !font.named[glyph]) {
      font.named[glyph] = true;
      font.shows.emplace(glyph, QString(text[i]));
    }
  }
  // A decomposed "é" (e plus combining accent) is also tried in NFC, where it maps to a single
  // glyph; glyphs no single character maps to get no text.
  if (!oneToOne) {
    // Shaped text: each glyph shows the character (composed or not) the font maps to it.
    const QString whole = text.toString();
    for (const QString& form : {whole, whole.normalized(QString::NormalizationForm_C)}) {
      for (const uint codePoint : form.toUcs4()) {
        // Turns one code point back into a QString of one or two UTF-16 units.
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        const QList<quint32> mapped = raw.glyphIndexesForString(character);
        if (mapped.size() == 1 && mapped[0] != 0 && mapped[0] < font.glyphCount &&
            !font.named[mapped[0]]) {
          font.named[mapped[0]] = true;
          font.shows.emplace(mapped[0], character);
        }
      }
    }
  }

  setFill(colour);
  const double size = raw.pixelSize();
  // Converts font units to pixels: at 16 px and 2048 units per em, an advance of 1139 units is
  // about 8.9 px.
  const double pixelsPerUnit = size / font.unitsPerEm;
  content_ += "BT/";
  content_.append(font.name.constData(), static_cast<std::size_t>(font.name.size()));
  content_ += ' ';
  AppendNumber(content_, size);
  // The text matrix's -1 undoes the prologue's flip so glyphs stand upright.
  content_ += " Tf 1 0 0 -1 ";
  // Every string starts with a move from the previous one's start; the glyphs within it
  // follow the font's own advances while they stay within a pixel of where the layout put
  // them (it rounds to whole pixels).
  QPointF lineStart(0, 0);
  double pen = 0;
  bool open = false;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    const QPointF at = positions[i];
    // A new string starts at the first glyph, on a change of baseline, or when the pen is more
    // than a pixel from the glyph's position.
    if (i == 0 || at.y() != lineStart.y() || std::abs(at.x() - pen) > 1.0) {
      if (open) {
        content_.append(">Tj ");
      }
      if (i == 0) {
        AppendNumber(content_, at.x());
        content_ += ' ';
        AppendNumber(content_, at.y());
        content_.append(" Tm<");
      } else {
        // Td moves relative to the previous string's start in text space, whose y runs opposite
        // the pixels: going from y 20 to y 40 writes -20.
        AppendNumber(content_, at.x() - lineStart.x());
        content_ += ' ';
        AppendNumber(content_, lineStart.y() - at.y());
        content_.append(" Td<");
      }
      open = true;
      lineStart = at;
      pen = at.x();
    }
    // Under Identity-H each two-byte code is the CID, and the CIDToGIDMap makes it the glyph id.
    AppendHex4(content_, glyphs[i]);
    pen += font.advanceUnits(glyphs[i]) * pixelsPerUnit;
  }
  // The glyph list is not empty, so a string is open here.
  content_.append(">Tj ET\n");
}

void PdfDocument::endPage() {
  const int contents = reserveObject();
  const int page = reserveObject();
  // All pages share the level-1 deflater.
  writeStream(contents, "/Filter/FlateDecode", (*pageDeflater_)(content_.data(), content_.size()));
  beginObject(page);
  // Every page refers to the same resources object, which lists every font. MediaBox is in points.
  QByteArray dictionary = "<</Type/Page/Parent 2 0 R/Resources 3 0 R/MediaBox[0 0 " +
                          Number(geometry_.paperPoints.width()) + ' ' +
                          Number(geometry_.paperPoints.height()) + "]/Contents ";
  AppendInt(dictionary, contents);
  dictionary.append(" 0 R>>\nendobj\n");
  write(dictionary);
  pageObjects_.push_back(page);
  // A new content stream starts from the default graphics state, so the colour and width caches
  // are cleared.
  content_.assign(pagePrologue_.constData(), static_cast<std::size_t>(pagePrologue_.size()));
  fillSet_ = strokeSet_ = false;
  lineWidth_ = -1;
}

// finish ends the current page itself, so a document always has at least one page.
void PdfDocument::newPage() { endPage(); }

void PdfDocument::writeFont(Font& font) {
  // The subset keeps every glyph's index (so the content's glyph ids stay the font's own)
  // and empties the outlines of the glyphs the document does not show.
  QByteArray glyf;
  QByteArray loca;
  for (unsigned glyph = 0; glyph < font.glyphCount; ++glyph) {
    // Each glyph's entry is where its outline starts; an unused glyph adds nothing, so its entry
    // equals the next one.
    PutU32(loca, static_cast<uint32_t>(glyf.size()));
    if (font.used[glyph]) {
      const auto [from, to] = font.extent(glyph);
      glyf.append(font.glyf.constData() + from, to - from);
      while (glyf.size() % 4 != 0) {
        glyf.append('\0');
      }
    }
  }
  // The closing entry gives glyphCount + 1 entries, ending the last outline.
  PutU32(loca, static_cast<uint32_t>(glyf.size()));
  QByteArray head = font.head;
  // Set to the 32-bit format of the loca built above.
  head[50] = 0;  // indexToLocFormat: long offsets
  head[51] = 1;
  for (int i = 8; i < 12; ++i) {
    head[i] = 0;  // checkSumAdjustment, left out as readers ignore it
  }

  // The std::map keeps the tables in ascending tag order, as the TrueType directory requires.
  std::map<QByteArray, QByteArray> tables = {{"glyf", glyf},     {"head", head},
                                             {"hhea", font.hhea}, {"hmtx", font.hmtx},
                                             {"loca", loca},     {"maxp", font.maxp}};
  // The hinting programs draw the glyphs as the font's maker meant them at small sizes.
  for (const char* tag : {"cvt ", "fpgm", "prep"}) {
    const QByteArray table = font.raw.fontTable(tag);
    if (!table.isEmpty()) {
      tables.emplace(tag, table);
    }
  }
  // The table directory: version, table count, search range, entry selector, range shift,
  // then per table (ordered by tag) its tag, checksum, offset and length.
  QByteArray file;
  PutU32(file, 0x00010000);
  const unsigned count = static_cast<unsigned>(tables.size());
  // With 9 tables: power 8, selector 3, searchRange 128, rangeShift 16.
  unsigned power = 1;
  unsigned selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  PutU16(file, count);
  PutU16(file, power * 16);
  PutU16(file, selector);
  PutU16(file, count * 16 - power * 16);
  // Tables begin after the 12-byte header and 16 bytes per entry (156 for 9 tables); each offset
  // advances by the length rounded up to 4, matching the padding below, while the stated length
  // stays unpadded.
  uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, table] : tables) {
    file.append(tag);
    PutU32(file, TableChecksum(table));
    PutU32(file, offset);
    PutU32(file, static_cast<uint32_t>(table.size()));
    offset += static_cast<uint32_t>((table.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, table] : tables) {
    file.append(table);
    while (file.size() % 4 != 0) {
      file.append('\0');
    }
  }

  // PDF widths are in thousandths of an em: 1139 units at 2048 per em gives 556.15.
  const double toThousandths = 1000.0 / font.unitsPerEm;
  const int fontFile = reserveObject();
  const int descendant = reserveObject();
  const int descriptor = reserveObject();
  const int toUnicode = reserveObject();
  // Spaces are removed; bytes outside printable ASCII and PDF delimiters become '_'.
  QByteArray baseName = font.raw.familyName().toLatin1() + '-' + font.raw.styleName().toLatin1();
  baseName.replace(' ', "");
  for (char& c : baseName) {
    if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126 ||
        QByteArray("()<>[]{}/%#").contains(c)) {
      c = '_';
    }
  }
  // A subset's name starts with six capital letters of its own.
  QByteArray tag = "TESSA" + QByteArray(1, static_cast<char>('A' + (font.object % 26))) + '+';
  const QByteArray fontName = tag + baseName;

  QByteArray type0 = "<</Type/Font/Subtype/Type0/BaseFont/" + fontName +
                     "/Encoding/Identity-H/DescendantFonts[";
  AppendInt(type0, descendant);
  type0 += " 0 R]/ToUnicode ";
  AppendInt(type0, toUnicode);
  type0 += " 0 R>>\nendobj\n";
  beginObject(font.object);
  write(type0);

  // Each used glyph gets its own "id [width]" entry; unlisted glyphs take the default width.
  QByteArray widths = "[";
  for (unsigned glyph = 0; glyph < font.glyphCount; ++glyph) {
    if (font.used[glyph]) {
      AppendInt(widths, glyph);
      widths.append('[');
      AppendNumber(widths, font.advanceUnits(glyph) * toThousandths);
      widths.append("]\n");
    }
  }
  widths.append(']');
  QByteArray cid = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + fontName +
                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                   "/CIDToGIDMap/Identity/FontDescriptor ";
  AppendInt(cid, descriptor);
  cid += " 0 R/W " + widths + ">>\nendobj\n";
  beginObject(descendant);
  write(cid);

  const auto scaled = [&](int units) { return Number(units * toThousandths); };
  // hhea's ascender and descender; the ascender also serves as CapHeight.
  const int ascent = ReadS16(font.hhea, 4);
  const int descent = ReadS16(font.hhea, 6);
  const bool bold = font.raw.weight() >= QFont::DemiBold;
  const bool italic = font.raw.style() != QFont::StyleNormal;
  QByteArray fontDescriptor = "<</Type/FontDescriptor/FontName/" + fontName + "/Flags ";
  AppendInt(fontDescriptor, 32 | (italic ? 64 : 0));  // nonsymbolic
  // head's xMin, yMin, xMax and yMax, scaled to thousandths.
  fontDescriptor += "/FontBBox[" + scaled(ReadS16(font.head, 36)) + ' ' +
                    scaled(ReadS16(font.head, 38)) + ' ' + scaled(ReadS16(font.head, 40)) + ' ' +
                    scaled(ReadS16(font.head, 42)) + "]/ItalicAngle " +
                    (italic ? QByteArray("-12") : QByteArray("0")) + "/Ascent " + scaled(ascent) +
                    "/Descent " + scaled(descent) + "/CapHeight " + scaled(ascent) + "/StemV " +
                    (bold ? QByteArray("120") : QByteArray("80")) + "/FontFile2 ";
  AppendInt(fontDescriptor, fontFile);
  fontDescriptor += " 0 R>>\nendobj\n";
  beginObject(descriptor);
  write(fontDescriptor);

  // /Length1 is the uncompressed size of the font file; the stream holds it deflated at level 6.
  QByteArray fileDictionary = "/Filter/FlateDecode/Length1 ";
  AppendInt(fileDictionary, file.size());
  writeStream(fontFile, fileDictionary, Deflater(6)(file));

  QByteArray cmap =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  // Entries come in glyph order, in bfchar blocks of at most 100: 250 entries give blocks of 100,
  // 100 and 50.
  std::vector<std::pair<quint32, QString>> entries(font.shows.begin(), font.shows.end());
  for (std::size_t from = 0; from < entries.size(); from += 100) {
    const std::size_t to = std::min(entries.size(), from + 100);
    AppendInt(cmap, static_cast<long long>(to - from));
    cmap += " beginbfchar\n";
    for (std::size_t i = from; i < to; ++i) {
      cmap += '<';
      AppendHex4(cmap, entries[i].first);
      cmap += "><";
      // Written as UTF-16 units, so a character outside the basic plane takes eight hex digits.
      for (const QChar c : entries[i].second) {
        AppendHex4(cmap, c.unicode());
      }
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  writeStream(toUnicode, "/Filter/FlateDecode", Deflater(6)(cmap));
}

void PdfDocument::finish() {
  // A second call does nothing.
  if (finished_) {
    return;
  }
  finished_ = true;
  endPage();
  // Fonts come after all pages because only then is every used glyph known.
  for (const auto& font : fonts_) {
    writeFont(*font);
  }

  QByteArray resources = "<</ProcSet[/PDF/Text]/Font<<";
  for (const auto& font : fonts_) {
    resources += '/' + font->name + ' ';
    AppendInt(resources, font->object);
    resources += " 0 R";
  }
  resources += ">>>>\nendobj\n";
  beginObject(kResources);
  write(resources);

  QByteArray pages = "<</Type/Pages/Count ";
  AppendInt(pages, static_cast<long long>(pageObjects_.size()));
  pages += "/Kids[";
  for (const int page : pageObjects_) {
    AppendInt(pages, page);
    pages += " 0 R\n";
  }
  pages += "]>>\nendobj\n";
  beginObject(kPages);
  write(pages);

  beginObject(kCatalog);
  write("<</Type/Catalog/Pages 2 0 R>>\nendobj\n");

  // Written in UTC with a trailing Z; an invalid date leaves CreationDate out.
  const QDateTime utc = info_.created.toUTC();
  beginObject(kInfo);
  QByteArray created;
  if (utc.isValid()) {
    created = "/CreationDate(D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
  }
  write("<</Title " + TextString(info_.title) + "/Creator " + TextString(info_.creator) +
        "/Producer " + TextString(info_.creator) + created + ">>\nendobj\n");

  // startxref must give the byte offset of the "xref" keyword.
  const qint64 xref = written_;
  QByteArray table = "xref\n0 ";
  AppendInt(table, static_cast<long long>(offsets_.size()));
  // Object 0 heads the free list, as the format requires.
  table += "\n0000000000 65535 f \n";
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    // Offsets are padded to ten digits so every entry is exactly 20 bytes, "\n" included.
    table += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
  }
  table += "trailer\n<</Size ";
  AppendInt(table, static_cast<long long>(offsets_.size()));
  table += "/Root 1 0 R/Info 4 0 R>>\nstartxref\n";
  AppendInt(table, xref);
  table += "\n%%EOF\n";
  write(table);
}

}  // namespace sumarm::ui
