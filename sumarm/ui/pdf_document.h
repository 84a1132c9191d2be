// A small PDF writer for documents made of filled rectangles, straight lines and glyph runs
// of TrueType fonts, written page by page to a device. Qt's own PDF engine places every glyph
// with a command of its own; a long schedule spends most of its export there. This one sets a
// cell's text as one string, embeds each font once (a subset, with widths and a ToUnicode map
// so that readers extract the text) and keeps only the current page in memory.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLineF>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace sumarm::ui {

class Deflater;

// A glyph the writer cannot embed (a font without TrueType outlines): the caller falls back
// to Qt's engine for the document.
class UnsupportedFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PdfPageGeometry {
  QSizeF paperPoints;      // the whole sheet of paper
  QPointF originPoints;    // the paint area's top-left corner, from the paper's top-left
  double pointsPerPixel;   // the drawing's units (a y-down pixel grid) in points
};

struct PdfInfo {
  QString title;
  QString creator;
  QDateTime created;
};

class PdfDocument {
 public:
  // Writes to `out`, which must be open for writing; throws std::runtime_error when a write
  // fails. Every page has `geometry`.
  PdfDocument(QIODevice& out, const PdfPageGeometry& geometry, PdfInfo info);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Drawing on the current page (the first one is begun by the constructor), in pixels.
  void fillRect(const QRectF& rect, const QColor& colour);
  void strokeLines(const QList<QLineF>& lines, const QColor& colour, double width);
  // Glyphs of `font` with their baseline origins. `text`, when it has one character per
  // glyph, names what each glyph shows; otherwise the glyphs are looked up in `text`.
  void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs,
                  const QList<QPointF>& positions, QStringView text, const QColor& colour);

  void newPage();
  // Writes the fonts, the page tree and the cross-reference table.
  void finish();

 private:
  struct Font;
  Font& fontFor(const QRawFont& raw);
  int reserveObject();
  void beginObject(int number);
  void write(const QByteArray& bytes);
  void writeStream(int number, const QByteArray& dictionary, const QByteArray& data);
  void endPage();
  void setFill(const QColor& colour);
  void setStroke(const QColor& colour);
  void writeFont(Font& font);

  QIODevice& out_;
  PdfPageGeometry geometry_;
  PdfInfo info_;
  qint64 written_ = 0;
  std::vector<qint64> offsets_;  // by object number; 0 = not yet written
  std::vector<int> pageObjects_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::unique_ptr<Deflater> pageDeflater_;
  std::string content_;  // the current page
  QByteArray pagePrologue_;
  QRgb fill_ = 0;
  QRgb stroke_ = 0;
  double lineWidth_ = -1;
  bool fillSet_ = false;
  bool strokeSet_ = false;
  bool finished_ = false;
  static constexpr int kCatalog = 1;
  static constexpr int kPages = 2;
  static constexpr int kResources = 3;
  static constexpr int kInfo = 4;
};

}  // namespace sumarm::ui
