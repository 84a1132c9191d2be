#include "sumarm/ui/schedule_print.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "report/schedule_report.h"
#include "sumarm/ui/pdf_document.h"

namespace sumarm::ui {
namespace {

// Office documents keep about 2 cm from every edge.
constexpr double kMarginMillimetres = 20;

const QString kDefaultTitle = QStringLiteral("Спецификация");
const QString kSummaryHeading = QStringLiteral("Обобщение по диаметри");
const QString kGrandTotalLabel = QStringLiteral("Общо");
const QStringList kSummaryColumns = {QStringLiteral("диаметър [mm]"), QStringLiteral("брой пръти"),
                                     QStringLiteral("дължина [m]"), QStringLiteral("тегло [kg]")};

const QColor kInk(0, 0, 0);
const QColor kRuleColour(110, 110, 110);
const QColor kHeaderFill(232, 232, 232);
const QColor kTotalsFill(244, 244, 244);
const QColor kQuietInk(80, 80, 80);

// A paper document is read in one well-hinted sans with Cyrillic; these are Debian's and
// most desktops', and the PDF embeds whichever is found.
QFont DocumentFont(double points, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("FreeSans"), QStringLiteral("Arial")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Where the document's pages are drawn: a QPainter on a printer or Qt's PDF engine, or our
// own PDF writer for the export. The layout below decides every position; a canvas only
// draws.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void fillRect(const QRectF& rect, const QColor& colour) = 0;
  virtual void drawLines(const QList<QLineF>& lines, const QPen& pen) = 0;
  // Glyphs of one font; `text` has one character per glyph.
  virtual void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs,
                          const QList<QPointF>& positions, QStringView text,
                          const QColor& colour) = 0;
  // One line shaped by Qt (font fallback, combining marks), its baseline starting at `origin`.
  virtual void drawText(const QFont& font, const QColor& colour, QPointF origin,
                        const QString& text) = 0;
  // Words wrapped to the box's width, from its top-left corner.
  virtual void drawWrapped(const QFont& font, const QColor& colour, const QRectF& box,
                           const QString& text) = 0;
  // Ends the current page and starts the next; false when the device cannot.
  virtual bool newPage() = 0;
  // Where fonts are measured: the page layout's device.
  virtual QPaintDevice* device() = 0;
};

// `paged` turns the pages; a canvas without one draws a single page.
class PainterCanvas final : public Canvas {
 public:
  PainterCanvas(QPainter& painter, QPaintDevice& device, QPagedPaintDevice* paged)
      : painter_(painter), device_(device), paged_(paged) {}
  void fillRect(const QRectF& rect, const QColor& colour) override {
    painter_.fillRect(rect, colour);
  }
  void drawLines(const QList<QLineF>& lines, const QPen& pen) override {
    painter_.setPen(pen);
    painter_.drawLines(lines);
  }
  void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs,
                  const QList<QPointF>& positions, QStringView, const QColor& colour) override {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter_.setPen(colour);
    painter_.drawGlyphRun(QPointF(0, 0), run);
  }
  void drawText(const QFont& font, const QColor& colour, QPointF origin,
                const QString& text) override {
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(origin, text);
  }
  void drawWrapped(const QFont& font, const QColor& colour, const QRectF& box,
                   const QString& text) override {
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  }
  bool newPage() override { return paged_ != nullptr && paged_->newPage(); }
  QPaintDevice* device() override { return &device_; }

 private:
  QPainter& painter_;
  QPaintDevice& device_;
  QPagedPaintDevice* paged_;
};

// The export's canvas: texts Qt shapes are laid out by QTextLayout on the same device as
// the painter path's and written as their glyph runs.
class PdfCanvas final : public Canvas {
 public:
  PdfCanvas(PdfDocument& document, QPaintDevice& device) : document_(document), device_(device) {}
  void fillRect(const QRectF& rect, const QColor& colour) override {
    document_.fillRect(rect, colour);
  }
  void drawLines(const QList<QLineF>& lines, const QPen& pen) override {
    document_.strokeLines(lines, pen.color(), pen.widthF());
  }
  void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs,
                  const QList<QPointF>& positions, QStringView text,
                  const QColor& colour) override {
    document_.drawGlyphs(font, glyphs, positions, text, colour);
  }
  void drawText(const QFont& font, const QColor& colour, QPointF origin,
                const QString& text) override {
    QTextLayout layout(text, QFont(font, &device_), &device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    drawRuns(layout, origin - QPointF(0, line.ascent()), text, colour);
  }
  void drawWrapped(const QFont& font, const QColor& colour, const QRectF& box,
                   const QString& text) override {
    QTextLayout layout(text, QFont(font, &device_), &device_);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(box.width());
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    drawRuns(layout, box.topLeft(), text, colour);
  }
  bool newPage() override {
    document_.newPage();
    return true;
  }
  QPaintDevice* device() override { return &device_; }

 private:
  void drawRuns(const QTextLayout& layout, QPointF offset, const QString& text,
                const QColor& colour) {
    for (const QGlyphRun& run : layout.glyphRuns()) {
      QList<QPointF> positions = run.positions();
      for (QPointF& position : positions) {
        position += offset;
      }
      document_.drawGlyphs(run.rawFont(), run.glyphIndexes(), positions, text, colour);
    }
  }

  PdfDocument& document_;
  QPaintDevice& device_;
};

// The texts of a page in one font, set from the font's own glyphs and advances and
// drawn as one glyph run: a page holds hundreds of short cell texts, and shaping and
// emitting each on its own costs more than the rest of the page. A text with a character
// the font lacks, a surrogate pair or a combining mark needs real shaping (and font
// fallback), and is left to the caller.
class GlyphBatch {
 public:
  GlyphBatch(const QFont& font, QPaintDevice& device)
      : raw_(QRawFont::fromFont(QFont(font, &device))) {}

  // Lays `text` out at the origin; returns its advance, or a negative value when the text
  // needs shaping. The layout waits for place() or is dropped by the next measure().
  double measure(const QString& text) {
    pending_.clear();
    double x = 0;
    for (const QChar c : text) {
      const Glyph glyph = glyphOf(c);
      if (glyph.index == 0) {
        pending_.clear();
        return -1;
      }
      pending_.push_back({glyph.index, x, c.unicode()});
      x += glyph.advance;
    }
    return x;
  }

  // Places the last measured text with its baseline starting at `origin`. Positions are
  // whole device pixels (a printer's or the PDF's 1/1200 inch, too fine to see): a PDF
  // writes every glyph's move as a number, and whole ones are a third of the page's bytes
  // shorter.
  void place(QPointF origin) {
    const double baseline = std::round(origin.y());
    for (const Pending& glyph : pending_) {
      indexes_.push_back(glyph.index);
      positions_.push_back(QPointF(std::round(origin.x() + glyph.x), baseline));
      text_.push_back(glyph.character);
    }
    pending_.clear();
  }

  void flush(Canvas& canvas, const QColor& colour) {
    if (indexes_.isEmpty() || !raw_.isValid()) {
      return;
    }
    canvas.drawGlyphs(raw_, indexes_, positions_, text_, colour);
    indexes_.clear();
    positions_.clear();
    text_.clear();
  }

 private:
  struct Glyph {
    quint32 index = 0;  // 0: the font has no glyph of its own for it
    double advance = 0;
  };

  Glyph glyphOf(QChar c) {
    const char16_t code = c.unicode();
    if (code < kDirectCodes && direct_[code].known) {
      return direct_[code].glyph;
    }
    const auto known = glyphs_.constFind(code);
    if (known != glyphs_.constEnd()) {
      return *known;
    }
    Glyph glyph;
    if (raw_.isValid() && !c.isSurrogate() && !c.isMark()) {
      quint32 index = 0;
      int count = 1;
      if (raw_.glyphIndexesForChars(&c, 1, &index, &count) && count == 1 && index != 0) {
        QPointF advance;
        raw_.advancesForGlyphIndexes(&index, &advance, 1);
        glyph = {index, advance.x()};
      }
    }
    if (code < kDirectCodes) {
      direct_[code] = {glyph, true};
    } else {
      glyphs_.insert(code, glyph);
    }
    return glyph;
  }

  // Latin and Cyrillic, nearly every character a sheet holds, are looked up by index.
  static constexpr char16_t kDirectCodes = 0x500;
  struct DirectGlyph {
    Glyph glyph;
    bool known = false;
  };

  QRawFont raw_;
  std::vector<DirectGlyph> direct_ = std::vector<DirectGlyph>(kDirectCodes);
  QHash<char16_t, Glyph> glyphs_;
  struct Pending {
    quint32 index;
    double x;
    char16_t character;
  };
  std::vector<Pending> pending_;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
  std::u16string text_;  // one character per glyph
};

// One text style: its font, metrics and colour on the device, and the page's texts in it
// waiting to be drawn.
struct TextStyle {
  QFont font;
  QFontMetricsF metrics;
  QColor colour;
  mutable GlyphBatch glyphs;
  TextStyle(const QFont& f, QPaintDevice& device, QColor c = kInk)
      : font(f), metrics(f, &device), colour(c), glyphs(f, device) {}
};

// The table's type size: 9 pt for the sheet's seven columns, smaller for a wider sheet a
// workbook brought, down to 6 pt, so that its texts still fit their narrower columns.
double TablePoints(int columnCount) {
  return std::clamp(9.0 * 7 / std::max(columnCount, 1), 6.0, 9.0);
}

// Everything in device pixels of the page's paint rectangle (inside the margins).
class PageLayout {
 public:
  explicit PageLayout(QPaintDevice& device, int columnCount)
      : width(device.width()),
        height(device.height()),
        dotsPerMillimetre(device.logicalDpiY() / 25.4),
        title(DocumentFont(13, true), device),
        date(DocumentFont(9.5), device, kQuietInk),
        body(DocumentFont(TablePoints(columnCount)), device),
        bold(DocumentFont(TablePoints(columnCount), true), device),
        heading(DocumentFont(11, true), device),
        small(DocumentFont(8), device, kQuietInk),
        columns(std::max(columnCount, 1)) {
    rowHeight = std::ceil(body.metrics.height() * 1.55);
    titleBaseline = title.metrics.ascent();
    ruleY = title.metrics.height() + millimetres(1.5);
    tableTop = ruleY + millimetres(5);
    footerBaseline = height - small.metrics.descent();
    footerTop = footerBaseline - small.metrics.ascent() - millimetres(4);
    lineWidth = millimetres(0.2);
    columnWidth = width / columns;
    padding = std::min(millimetres(1.5), columnWidth * 0.08);
    summaryColumnWidth = std::min(width / 4, millimetres(38));
  }

  double millimetres(double mm) const { return mm * dotsPerMillimetre; }
  double capacity() const { return footerTop - tableTop; }
  // The data rows a page holds below the repeated header row.
  int rowsPerPage() const {
    return std::max(1, static_cast<int>((capacity() - rowHeight) / rowHeight));
  }
  // The space above the first summary line: a gap after the schedule, the heading and the
  // summary's own header row; a continued summary repeats only the header row.
  double summaryOverhead(bool afterSchedule, bool first) const {
    return (afterSchedule ? rowHeight : 0) + (first ? rowHeight * 1.4 : 0) + rowHeight;
  }
  double baselineIn(double rowTop, const TextStyle& style) const {
    return rowTop + (rowHeight + style.metrics.ascent() - style.metrics.descent()) / 2;
  }

  double width;
  double height;
  double dotsPerMillimetre;
  TextStyle title, date, body, bold, heading, small;
  int columns;
  double rowHeight = 0;
  double titleBaseline = 0;
  double ruleY = 0;
  double tableTop = 0;
  double footerTop = 0;
  double footerBaseline = 0;
  double padding = 0;
  double lineWidth = 0;
  double columnWidth = 0;
  double summaryColumnWidth = 0;
};

enum class Align { Left, Centre, Right };

// The style's font made smaller in small steps, down to half its size, until `text` fits
// `room`: the font and the text's advance in it, or nothing when it never fits.
std::optional<std::pair<QFont, double>> FittedFont(const QFont& font, const QString& text,
                                                   double room, double advance,
                                                   QPaintDevice* device) {
  // Whole steps of 2 %: a few sizes for the whole document, each font set up once.
  QFont fitted = font;
  for (int percent = std::min(98, static_cast<int>(room / advance * 50) * 2); percent >= 50;
       percent -= 2) {
    fitted.setPointSizeF(font.pointSizeF() * percent / 100);
    const double width = QFontMetricsF(fitted, device).horizontalAdvance(text);
    if (width <= room) {
      return std::pair{fitted, width};
    }
  }
  return std::nullopt;
}

// One line of text inside [left, left + width), set smaller or at last cut with an ellipsis
// when it does not fit.
// Goes into the style's glyph batch when it can, else is drawn at once with full shaping.
void DrawFitted(Canvas& canvas, const TextStyle& style, const QString& text, double left,
                double width, double baseline, Align align, double padding) {
  if (text.isEmpty()) {
    return;
  }
  const double room = std::max(0.0, width - 2 * padding);
  QString shown = text;
  double advance = style.glyphs.measure(text);
  bool batched = advance >= 0;
  if (!batched) {
    advance = style.metrics.horizontalAdvance(shown);
  }
  QFont font = style.font;
  if (advance > room) {
    // A number cut short would be misread by whoever orders steel by it: a text too wide
    // for its column is set smaller, down to half its size, and only then cut.
    batched = false;
    if (const auto fitted = FittedFont(style.font, text, room, advance, canvas.device())) {
      std::tie(font, advance) = *fitted;
    } else {
      shown = style.metrics.elidedText(text, Qt::ElideRight, room);
      advance = style.metrics.horizontalAdvance(shown);
    }
  }
  double x = left + padding;
  if (align == Align::Centre) {
    x = left + (width - advance) / 2;
  } else if (align == Align::Right) {
    x = left + width - padding - advance;
  }
  if (batched) {
    style.glyphs.place(QPointF(x, baseline));
  } else {
    canvas.drawText(font, style.colour, QPointF(x, baseline), shown);
  }
}

// A page's share of the document: the plan's rows and summary lines, and whether the notes
// close it.
struct Page {
  report::PagePlan plan;
  bool notes = false;
};

// A note's height wrapped to the page's width, in the planning and on the page alike.
double NoteHeight(const PageLayout& layout, const QString& note) {
  const QRectF unbounded(0, 0, layout.width, 1e9);
  return layout.small.metrics.boundingRect(unbounded, Qt::TextWordWrap, note).height();
}

double WrappedHeight(const PageLayout& layout, const std::vector<std::string>& notes) {
  double height = 0;
  for (const std::string& note : notes) {
    height += NoteHeight(layout, QString::fromStdString(note)) + layout.millimetres(1);
  }
  return height;
}

// The schedule's part of a page (its rows under the repeated header, the totals row) comes
// as planned. The summary after it is placed here by its drawn height (a gap, the heading,
// its own header row, repeated on a continued page): it stays on the totals page only when
// it fits there whole, and a continued one never leaves its heading alone at a page's foot.
std::vector<Page> PlanDocument(const PageLayout& layout, const report::ScheduleReport& schedule) {
  const int rowCount = static_cast<int>(schedule.rows.size());
  const int summaryLines = static_cast<int>(schedule.summary.size());
  std::vector<Page> pages;
  for (const report::PagePlan& plan :
       report::PlanPages(rowCount, layout.rowsPerPage(), summaryLines)) {
    if (plan.rowCount > 0 || plan.totals || pages.empty()) {
      Page page{plan};
      page.plan.firstSummaryLine = 0;
      page.plan.summaryLineCount = 0;
      page.plan.grandTotal = false;
      page.plan.summaryHeading = false;
      pages.push_back(page);
    }
  }
  const report::PagePlan& last = pages.back().plan;
  const bool scheduleShown = last.rowCount > 0 || last.totals;
  double used = scheduleShown ? layout.rowHeight * (1 + last.rowCount + (last.totals ? 1 : 0)) : 0;
  const auto newPage = [&](int nextLine) {
    pages.push_back(Page{report::PagePlan{.firstRow = rowCount,
                                          .rowCount = 0,
                                          .totals = false,
                                          .firstSummaryLine = nextLine,
                                          .summaryLineCount = 0,
                                          .grandTotal = false,
                                          .summaryHeading = false}});
    used = 0;
  };
  const double wholeSummary =
      layout.summaryOverhead(used > 0, true) + layout.rowHeight * (summaryLines + 1);
  if (used > 0 && used + wholeSummary > layout.capacity()) {
    newPage(0);
  }

  int line = 0;
  for (;;) {
    const double overhead = layout.summaryOverhead(used > 0, line == 0);
    const int room =
        static_cast<int>(std::floor((layout.capacity() - used - overhead) / layout.rowHeight));
    const int count = std::clamp(room, 0, summaryLines - line);
    const bool grandTotalFits = line + count == summaryLines && room - count >= 1;
    if (count == 0 && !grandTotalFits) {
      if (used == 0) {
        throw std::runtime_error("The page is too small for the document.");
      }
      newPage(line);
      continue;
    }
    report::PagePlan& plan = pages.back().plan;
    plan.firstSummaryLine = line;
    plan.summaryLineCount = count;
    plan.grandTotal = grandTotalFits;
    plan.summaryHeading = line == 0;
    line += count;
    used += overhead + layout.rowHeight * (count + (grandTotalFits ? 1 : 0));
    if (grandTotalFits) {
      break;
    }
    newPage(line);
  }

  if (!schedule.notes.empty()) {
    const double notesHeight = layout.rowHeight + WrappedHeight(layout, schedule.notes);
    if (used + notesHeight > layout.capacity()) {
      newPage(summaryLines);
    }
    pages.back().notes = true;
  }
  return pages;
}

// Draws one page of the document; only the page's own rows are touched.
class PagePainter {
 public:
  PagePainter(Canvas& canvas, const PageLayout& layout, const report::ScheduleReport& schedule,
              const DocumentHeading& heading)
      : canvas_(canvas), layout_(layout), schedule_(schedule), heading_(heading) {
    rulePen_ = QPen(kRuleColour, layout.lineWidth);
    strongPen_ = QPen(kInk, layout.lineWidth * 2.5);
  }

  void paint(const Page& page, int number, int pageCount) {
    paintTop();
    double y = layout_.tableTop;
    const report::PagePlan& plan = page.plan;
    if (plan.rowCount > 0 || plan.totals) {
      y = paintSchedule(plan, y);
    }
    if (plan.summaryLineCount > 0 || plan.grandTotal) {
      y = paintSummary(plan, y);
    }
    if (page.notes) {
      paintNotes(y);
    }
    DrawFitted(canvas_, layout_.small,
               QString::fromStdString(report::PageNumberText(number, pageCount)), 0, layout_.width,
               layout_.footerBaseline, Align::Centre, 0);
    for (const TextStyle* style : {&layout_.title, &layout_.date, &layout_.body, &layout_.bold,
                                   &layout_.heading, &layout_.small}) {
      style->glyphs.flush(canvas_, style->colour);
    }
  }

 private:
  void paintTop() {
    const QString date =
        heading_.date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" г.");
    const double dateWidth = layout_.date.metrics.horizontalAdvance(date);
    DrawFitted(canvas_, layout_.title, heading_.title, 0,
               layout_.width - dateWidth - layout_.millimetres(5), layout_.titleBaseline,
               Align::Left, 0);
    DrawFitted(canvas_, layout_.date, date, 0, layout_.width, layout_.titleBaseline, Align::Right,
               0);
    canvas_.drawLines({QLineF(0, layout_.ruleY, layout_.width, layout_.ruleY)}, strongPen_);
  }

  // One row of the schedule's columns, the texts centred as the sheet shows them.
  void paintScheduleRow(const std::vector<std::string>& texts, double top, const TextStyle& style) {
    const double baseline = layout_.baselineIn(top, style);
    const int shown = std::min(static_cast<int>(texts.size()), layout_.columns);
    for (int col = 0; col < shown; ++col) {
      DrawFitted(canvas_, style, QString::fromStdString(texts[static_cast<std::size_t>(col)]),
                 col * layout_.columnWidth, layout_.columnWidth, baseline, Align::Centre,
                 layout_.padding);
    }
  }

  // A table's grid of `rows` rows by `columns` columns from `top`, `width` wide, the rule
  // under its header row and, with `totalsRow`, the one above its last row drawn strong.
  void paintRules(double top, int rows, int columns, double columnWidth, double width,
                  bool totalsRow) {
    const double rowHeight = layout_.rowHeight;
    const double bottom = top + rows * rowHeight;
    lines_.clear();
    for (int i = 0; i <= rows; ++i) {
      const double y = top + i * rowHeight;
      lines_.push_back(QLineF(0, y, width, y));
    }
    for (int col = 0; col <= columns; ++col) {
      const double x = col * columnWidth;
      lines_.push_back(QLineF(x, top, x, bottom));
    }
    canvas_.drawLines(lines_, rulePen_);
    lines_.clear();
    lines_.push_back(QLineF(0, top + rowHeight, width, top + rowHeight));
    if (totalsRow) {
      lines_.push_back(QLineF(0, bottom - rowHeight, width, bottom - rowHeight));
    }
    canvas_.drawLines(lines_, strongPen_);
  }

  double paintSchedule(const report::PagePlan& plan, double top) {
    const double rowHeight = layout_.rowHeight;
    const int rows = 1 + plan.rowCount + (plan.totals ? 1 : 0);
    const double bottom = top + rows * rowHeight;
    canvas_.fillRect(QRectF(0, top, layout_.width, rowHeight), kHeaderFill);
    if (plan.totals) {
      canvas_.fillRect(QRectF(0, bottom - rowHeight, layout_.width, rowHeight), kTotalsFill);
    }

    paintScheduleRow(schedule_.header, top, layout_.bold);
    for (int i = 0; i < plan.rowCount; ++i) {
      paintScheduleRow(schedule_.rows[static_cast<std::size_t>(plan.firstRow + i)],
                       top + (1 + i) * rowHeight, layout_.body);
    }
    if (plan.totals) {
      paintScheduleRow(schedule_.totals, bottom - rowHeight, layout_.bold);
    }

    paintRules(top, rows, layout_.columns, layout_.columnWidth, layout_.width, plan.totals);
    return bottom;
  }

  void paintSummaryRow(const QStringList& texts, double top, const TextStyle& style, bool header) {
    const double baseline = layout_.baselineIn(top, style);
    const double width = layout_.summaryColumnWidth;
    for (int col = 0; col < texts.size(); ++col) {
      const Align align = header || col == 0 ? Align::Centre : Align::Right;
      DrawFitted(canvas_, style, texts[col], col * width, width, baseline, align,
                 layout_.padding * 2);
    }
  }

  static QStringList Texts(const report::SummaryLine& line) {
    return {QString::fromStdString(line.diameter), QString::fromStdString(line.bars),
            QString::fromStdString(line.metres), QString::fromStdString(line.kilograms)};
  }

  double paintSummary(const report::PagePlan& plan, double top) {
    const double rowHeight = layout_.rowHeight;
    if (top > layout_.tableTop) {
      top += rowHeight;
    }
    if (plan.summaryHeading) {
      canvas_.drawText(layout_.heading.font, kInk,
                       QPointF(0, top + rowHeight * 1.4 - layout_.heading.metrics.descent() -
                                      layout_.millimetres(1.5)),
                       kSummaryHeading);
      top += rowHeight * 1.4;
    }
    const double width = layout_.summaryColumnWidth * kSummaryColumns.size();
    const int rows = 1 + plan.summaryLineCount + (plan.grandTotal ? 1 : 0);
    const double bottom = top + rows * rowHeight;
    canvas_.fillRect(QRectF(0, top, width, rowHeight), kHeaderFill);
    if (plan.grandTotal) {
      canvas_.fillRect(QRectF(0, bottom - rowHeight, width, rowHeight), kTotalsFill);
    }

    paintSummaryRow(kSummaryColumns, top, layout_.bold, true);
    for (int i = 0; i < plan.summaryLineCount; ++i) {
      paintSummaryRow(Texts(schedule_.summary[static_cast<std::size_t>(plan.firstSummaryLine + i)]),
                      top + (1 + i) * rowHeight, layout_.body, false);
    }
    if (plan.grandTotal) {
      QStringList texts = Texts(schedule_.grandTotal);
      if (texts[0].isEmpty()) {
        texts[0] = kGrandTotalLabel;
      }
      paintSummaryRow(texts, bottom - rowHeight, layout_.bold, false);
    }

    paintRules(top, rows, static_cast<int>(kSummaryColumns.size()), layout_.summaryColumnWidth,
               width, plan.grandTotal);
    return bottom;
  }

  void paintNotes(double top) {
    top += layout_.rowHeight;
    for (const std::string& note : schedule_.notes) {
      const QString text = QString::fromStdString(note);
      const double height = NoteHeight(layout_, text);
      canvas_.drawWrapped(layout_.small.font, kQuietInk, QRectF(0, top, layout_.width, height),
                          text);
      top += height + layout_.millimetres(1);
    }
  }

  Canvas& canvas_;
  const PageLayout& layout_;
  const report::ScheduleReport& schedule_;
  const DocumentHeading& heading_;
  QPen rulePen_;
  QPen strongPen_;
  QList<QLineF> lines_;
};

// Lays the document out on `device`'s pages and draws pages `fromPage` to `toPage` (from 1;
// 0 for either end) onto `canvas`. Returns false when `progress` stopped it.
bool PaintPages(Canvas& canvas, QPaintDevice& device, const report::ScheduleReport& schedule,
                const DocumentHeading& heading, const PageProgress& progress, int fromPage = 0,
                int toPage = 0) {
  const PageLayout layout(device, static_cast<int>(schedule.header.size()));
  const std::vector<Page> pages = PlanDocument(layout, schedule);
  const int pageCount = static_cast<int>(pages.size());
  const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, pageCount);
  const int last = std::clamp(toPage > 0 ? toPage : pageCount, first, pageCount);
  PagePainter pagePainter(canvas, layout, schedule, heading);
  for (int number = first; number <= last; ++number) {
    if (progress && !progress(number - first + 1, last - first + 1)) {
      return false;
    }
    if (number > first && !canvas.newPage()) {
      throw std::runtime_error("A new page could not be started on the printer or file.");
    }
    pagePainter.paint(pages[static_cast<std::size_t>(number - 1)], number, pageCount);
  }
  return true;
}

}  // namespace

QString ScheduleTitle(const QString& workbookPath) {
  const QString name = QFileInfo(workbookPath).fileName();
  return name.isEmpty() ? kDefaultTitle : name;
}

void SetDocumentPageLayout(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(
      QPageSize(QPageSize::A4), QPageLayout::Portrait,
      QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
      QPageLayout::Millimeter));
}

void SetDocumentMargins(QPagedPaintDevice& device) {
  device.setPageOrientation(QPageLayout::Portrait);
  device.setPageMargins(
      QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
      QPageLayout::Millimeter);
}

bool PaintSchedule(QPagedPaintDevice& device, const report::ScheduleReport& schedule,
                   const DocumentHeading& heading, const PageProgress& progress, int fromPage,
                   int toPage) {
  QPainter painter;
  if (!painter.begin(&device)) {
    throw std::runtime_error("The document could not be started on the printer or file.");
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  PainterCanvas canvas(painter, device, &device);
  if (!PaintPages(canvas, device, schedule, heading, progress, fromPage, toPage)) {
    painter.end();
    return false;
  }
  if (!painter.end()) {
    throw std::runtime_error("The document could not be finished on the printer or file.");
  }
  return true;
}

struct ScheduleDocument::Impl {
  Impl(QPaintDevice& device, const report::ScheduleReport& schedule, DocumentHeading heading)
      : device(device),
        schedule(schedule),
        heading(std::move(heading)),
        layout(device, static_cast<int>(schedule.header.size())),
        pages(PlanDocument(layout, schedule)) {}
  QPaintDevice& device;
  const report::ScheduleReport& schedule;
  DocumentHeading heading;
  PageLayout layout;
  std::vector<Page> pages;
};

ScheduleDocument::ScheduleDocument(QPaintDevice& device, const report::ScheduleReport& schedule,
                                   DocumentHeading heading)
    : impl_(std::make_unique<Impl>(device, schedule, std::move(heading))) {}

ScheduleDocument::~ScheduleDocument() = default;

int ScheduleDocument::pageCount() const {
  return static_cast<int>(impl_->pages.size());
}

void ScheduleDocument::paintPage(QPainter& painter, int index) const {
  if (index < 0 || index >= pageCount()) {
    return;
  }
  PainterCanvas canvas(painter, impl_->device, nullptr);
  PagePainter(canvas, impl_->layout, impl_->schedule, impl_->heading)
      .paint(impl_->pages[static_cast<std::size_t>(index)], index + 1, pageCount());
}

namespace {

// The rename that puts a new PDF in place would take away a read-only one, whatever its
// mode; a file made read-only is meant to stay, for root too, as a workbook save holds.
void RefuseReadOnlyPdf(const QString& pdfPath) {
  const QFileInfo target(pdfPath);
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (target.isFile() && (!target.isWritable() || !(target.permissions() & kAnyWrite))) {
    throw std::runtime_error("Cannot write the PDF file " +
                             target.absoluteFilePath().toStdString() +
                             ": the file is read-only; export under another name or make the "
                             "file writable");
  }
}

}  // namespace

void ExportSchedulePdf(const grid::CellGrid& sheet, grid::NumberLocale locale, const QString& title,
                       const QString& pdfPath, const PageProgress& progress) {
  RefuseReadOnlyPdf(pdfPath);
  const report::ScheduleReport schedule = report::BuildScheduleReport(sheet, locale);
  const std::string shownPath = QFileInfo(pdfPath).absoluteFilePath().toStdString();
  const DocumentHeading heading{title, QDate::currentDate()};
  const QString creator = QStringLiteral("Tessaro Lite");

  // QSaveFile writes beside the target and renames over it only at commit: an existing PDF
  // stays whole until the new one is, and a cancelled or failed export leaves nothing.
  const auto writeFile = [&](const std::function<bool(QSaveFile&)>& writeTo) {
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
      throw std::runtime_error("Cannot write the PDF file " + shownPath + ": " +
                               file.errorString().toStdString());
    }
    if (!writeTo(file)) {
      file.cancelWriting();
      return;
    }
    if (!file.commit()) {
      throw std::runtime_error("Cannot write the PDF file " + shownPath + ": " +
                               file.errorString().toStdString());
    }
  };

  try {
    writeFile([&](QSaveFile& file) {
      // A PDF writer that never paints lends the layout the metrics of Qt's own PDF: both
      // paths place everything alike.
      QBuffer unused;
      QPdfWriter metrics(&unused);
      SetDocumentPageLayout(metrics);
      const QPageLayout page = metrics.pageLayout();
      const QRectF paper = page.fullRectPoints();
      const QRectF paint = page.paintRectPoints();
      PdfDocument document(file,
                           {paper.size(), paint.topLeft() - paper.topLeft(),
                            72.0 / metrics.resolution()},
                           {title, creator, QDateTime::currentDateTime()});
      PdfCanvas canvas(document, metrics);
      if (!PaintPages(canvas, metrics, schedule, heading, progress)) {
        return false;
      }
      document.finish();
      return true;
    });
    return;
  } catch (const UnsupportedFontError&) {
    // A text only a font without TrueType outlines shows: Qt's engine embeds any font.
  }
  writeFile([&](QSaveFile& file) {
    QPdfWriter writer(&file);
    SetDocumentPageLayout(writer);
    writer.setTitle(title);
    writer.setCreator(creator);
    return PaintSchedule(writer, schedule, heading, progress);
  });
}

}  // namespace sumarm::ui
