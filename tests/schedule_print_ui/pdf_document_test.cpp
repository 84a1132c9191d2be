// The export's own PDF writer, read back by qpdf and poppler-utils.
#include "sumarm/ui/pdf_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs a tool and returns its standard output followed by its standard error; a tool still running
// after 60 seconds fails the test but the function still returns, and the exit code is stored only
// when a pointer is given.
QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  if (exitCode != nullptr) {
    *exitCode = process.exitCode();
  }
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The pixel size is truncated to an integer, so 133.7 would become 133.
QRawFont Sans(double pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>(pixels));
  font.setBold(bold);
  return QRawFont::fromFont(font);
}

// Places the glyphs along one baseline: each glyph starts where the previous one's advance ended.
// The text goes in beside the glyphs, and the pdftotext checks below read it back from the file.
void Draw(sumarm::ui::PdfDocument& document, const QRawFont& font, const QString& text,
          QPointF origin) {
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  QList<QPointF> positions;
  for (const QPointF& advance : advances) {
    positions.push_back(origin);
    origin += advance;
  }
  document.drawGlyphs(font, glyphs, positions, text, Qt::black);
}

// The first pair is A4 in PDF points (595 × 842).
const sumarm::ui::PdfPageGeometry kA4{{595, 842}, {57, 57}, 0.06};

TEST(PdfDocument, WritesPagesOfTextAndRulesThatReadBack) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("document.pdf"));
  {
    // The file and writer live in this inner block so the file is closed before the tools read it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    sumarm::ui::PdfDocument document(file, kA4, {QStringLiteral("Проба"), QStringLiteral("Tessaro Lite"), {}});
    document.fillRect(QRectF(0, 0, 8000, 300), QColor(232, 232, 232));
    document.strokeLines({QLineF(0, 300, 8000, 300), QLineF(4000, 0, 4000, 300)}, Qt::gray, 9.5);
    Draw(document, Sans(150), QStringLiteral("диаметър 12,5"), QPointF(100, 200));
    // Cells of one row: far-apart glyphs of one run start strings of their own.
    Draw(document, Sans(150, true), QStringLiteral("Общо"), QPointF(100, 600));
    Draw(document, Sans(150, true), QStringLiteral("83,14"), QPointF(6000, 600));
    // Ends page one, so "втора страница" must appear only when extracting from page two onward.
    document.newPage();
    Draw(document, Sans(133), QStringLiteral("втора страница"), QPointF(100, 200));
    // Called before the block ends, while the file is still open for writing.
    document.finish();
  }
  int exitCode = -1;
  const QString check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
  EXPECT_EQ(exitCode, 0) << check.toStdString();
  EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();

  const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Проба\\n")))) << info.toStdString();
  const QString first = RunTool(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"), path,
                             QStringLiteral("-")});
  EXPECT_TRUE(first.contains(QStringLiteral("диаметър 12,5"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Общо\\s{4,}83,14")))) << first.toStdString();
  const QString second = RunTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-f"), QStringLiteral("2"), path, QStringLiteral("-")});
  EXPECT_TRUE(second.contains(QStringLiteral("втора страница"))) << second.toStdString();
  const QString fonts = RunTool(QStringLiteral("pdffonts"), {path});
  // Three sizes were drawn in two faces, regular and bold, and exactly two fonts are expected,
  // each embedded, subset and Unicode-mapped.
  EXPECT_EQ(fonts.count(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes yes yes"))), 2)
      << fonts.toStdString();
}

// A font with PostScript outlines cannot go in as TrueType: the writer says so, and the export
// then leaves the document to Qt's engine.
TEST(PdfDocument, RefusesAFontWithoutTrueTypeOutlines) {
  QRawFont postScript;
  // Takes the first installed family whose font has CFF outlines and no glyf table.
  for (const QString& family : QFontDatabase::families()) {
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid() && raw.fontTable("glyf").isEmpty() && !raw.fontTable("CFF ").isEmpty()) {
      postScript = raw;
      break;
    }
  }
  // With no such font installed, the test is skipped rather than failed.
  if (!postScript.isValid()) {
    GTEST_SKIP() << "no font with PostScript outlines installed";
  }
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("cff.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  sumarm::ui::PdfDocument document(file, kA4, {});
  // The first drawGlyphs call already throws, so finish is never reached and the file is never
  // completed.
  EXPECT_THROW(document.drawGlyphs(postScript, postScript.glyphIndexesForString(QStringLiteral("A")),
                                   {QPointF(0, 100)}, QStringLiteral("A"), Qt::black),
               sumarm::ui::UnsupportedFontError);
}

}  // namespace
