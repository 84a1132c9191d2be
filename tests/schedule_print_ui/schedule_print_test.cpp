// The printed schedule read back with poppler-utils (pdftotext, pdfinfo, pdffonts), an
// independent reader of the PDF files the program writes.
#include "sumarm/ui/schedule_print.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/cell_grid.h"
#include "report/schedule_report.h"
#include "sumarm/sheet_compute.h"
#include "sumarm/specification_sheet.h"

namespace {

using Texts = std::vector<std::string>;

// Standard output of a poppler tool; fails the test when the tool does.
QString RunTool(const QString& program, const QStringList& arguments) {
  // Any poppler or qpdf call gets 60 seconds; a crash, a timeout or a nonzero exit records a
  // failure but lets the test go on.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
    // An empty string goes back, so the caller's own text checks also fail instead of reading
    // stale output.
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Page 0 extracts the whole document; a positive page limits pdftotext to that page by giving it
// as both first and last page.
QString PdfText(const QString& path, int page = 0) {
  // -layout keeps the cells of one table row on one output line, which HasLine and the row regexes
  // depend on.
  QStringList arguments{QStringLiteral("-layout")};
  if (page > 0) {
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
              << QString::number(page);
  }
  // The "-" output file sends the text to standard output, where RunTool reads it.
  return RunTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

int PdfPageCount(const QString& path) {
  // pdfinfo prints a "Pages:" line; if none is found, for example because the tool failed, -1
  // comes back and every page-count assertion fails.
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
          .match(RunTool(QStringLiteral("pdfinfo"), {path}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The texts in this order on one line of the page, separated by blanks only.
bool HasLine(const QString& text, const Texts& cells) {
  // Each cell is regex-escaped, so texts such as "(2)" or "1.13" match literally rather than as
  // patterns.
  QStringList parts;
  for (const std::string& cell : cells) {
    parts << QRegularExpression::escape(QString::fromStdString(cell));
  }
  // Anchoring at both ends of a line with only whitespace between cells means a row counts only
  // when its listed texts are the whole line, in this order; empty cells are simply left out of
  // the list.
  const QRegularExpression line(
      QStringLiteral("^\\s*") + parts.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*$"),
      QRegularExpression::MultilineOption);
  return line.match(text).hasMatch();
}

// Writes texts into columns 0, 1, 2 and so on of one row; columns past the list keep what they
// held.
void SetRow(grid::CellGrid& sheet, int row, const Texts& texts) {
  for (int col = 0; col < static_cast<int>(texts.size()); ++col) {
    sheet.setCell(col, row, texts[static_cast<std::size_t>(col)]);
  }
}

class SchedulePdf : public testing::Test {
 protected:
  // Output files go into a fresh temporary folder per test, so files from one test never meet
  // another.
  QString path(const QString& name) const { return folder_.filePath(name); }
  QTemporaryDir folder_;
};

// --- rows, totals and summary of a computed schedule ----------------------------------------

struct LocaleCase {
  // Used as the gtest parameter name, so it must stay a valid identifier.
  const char* name;
  // Decimal mark first, then group separator; the compute reads typed numbers and writes its
  // results with this locale.
  grid::NumberLocale locale;
  // Rows typed in manual mode (count, diameter, length in cm) and what the compute shows.
  std::vector<Texts> typed;
  // The expected printed row leaves out the area column, which manual mode keeps empty.
  std::vector<Texts> shown;
  // The weight grand total, the only nonempty cell of the printed totals row.
  Texts totals;
};

// Worked example: 5 bars of 350 cm give 17.5 m, times 0.89 kg/m gives 15.575 kg; the three weights
// 15.575 + 9.48 + 1.248 sum to 26.303. The two cases differ only in the decimal mark.
const LocaleCase kLocaleCases[] = {
    {"Comma",
     {U',', U' '},
     {{"5", "12", "350"}, {"3", "16", "200"}, {"4", "6,5", "120"}},
     {{"5", "12", "350", "0,89", "17,5", "15,575"},
      {"3", "16", "200", "1,58", "6", "9,48"},
      {"4", "6,5", "120", "0,26", "4,8", "1,248"}},
     {"26,303"}},
    {"Point",
     {U'.', U','},
     {{"5", "12", "350"}, {"3", "16", "200"}, {"4", "6.5", "120"}},
     {{"5", "12", "350", "0.89", "17.5", "15.575"},
      {"3", "16", "200", "1.58", "6", "9.48"},
      {"4", "6.5", "120", "0.26", "4.8", "1.248"}},
     {"26.303"}},
};

class ComputedSchedule : public SchedulePdf, public testing::WithParamInterface<LocaleCase> {};

TEST_P(ComputedSchedule, ShowsRowsTotalsAndSummaryAsTheSheetDoes) {
  const LocaleCase& c = GetParam();
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  grid::CellGrid& sheet = specification.grid();
  // One row for the header, one per typed row and one at the bottom for the totals.
  sheet.setRowCount(static_cast<int>(c.typed.size()) + 2);
  for (std::size_t i = 0; i < c.typed.size(); ++i) {
    SetRow(sheet, static_cast<int>(i) + 1, c.typed[i]);
  }
  // The export prints the computed cells, so the compute must have finished for the expected rows
  // to appear.
  ASSERT_EQ(sumarm::ComputeManualMode(sheet, c.locale), sumarm::ComputeResult::Done);

  const QString pdf = path(QStringLiteral("schedule.pdf"));
  // The Cyrillic title checks that non-Latin text in the page header reaches the extracted text.
  sumarm::ui::ExportSchedulePdf(sheet, c.locale, QStringLiteral("греда-Б3.xls"), pdf);
  const QString text = PdfText(pdf);

  EXPECT_EQ(PdfPageCount(pdf), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("греда-Б3.xls"))) << text.toStdString();
  // The page header carries today's date in day.month.year form.
  EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
  EXPECT_TRUE(text.contains(QStringLiteral("Страница 1 от 1"))) << text.toStdString();
  EXPECT_TRUE(HasLine(text, {"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"}))
      << text.toStdString();
  for (const Texts& row : c.shown) {
    EXPECT_TRUE(HasLine(text, row)) << text.toStdString();
  }
  EXPECT_TRUE(HasLine(text, c.totals)) << text.toStdString();

  // The summary as the model gives it, every line of it on the page.
  const report::ScheduleReport schedule = report::BuildScheduleReport(sheet, c.locale);
  EXPECT_TRUE(text.contains(QStringLiteral("Обобщение по диаметри")));
  // Each typed row has a different diameter, so the summary has one line per row.
  ASSERT_EQ(schedule.summary.size(), c.shown.size());
  for (const report::SummaryLine& line : schedule.summary) {
    EXPECT_TRUE(HasLine(text, {line.diameter, line.bars, line.metres, line.kilograms}))
        << text.toStdString();
  }
  // The report's grand total has to agree with the sheet's own totals row, so the summary and the
  // table cannot disagree.
  EXPECT_EQ(schedule.grandTotal.kilograms, c.totals[0]);
  // A grand total with no diameter text is printed under the label "Общо".
  EXPECT_TRUE(HasLine(
      text, {schedule.grandTotal.diameter.empty() ? "Общо" : schedule.grandTotal.diameter,
             schedule.grandTotal.bars, schedule.grandTotal.metres, schedule.grandTotal.kilograms}))
      << text.toStdString();
  for (const std::string& note : schedule.notes) {
    // Notes may wrap across lines on the page; simplified() collapses every run of whitespace so
    // wrapping does not matter.
    EXPECT_TRUE(text.simplified().contains(QString::fromStdString(note).simplified())) << note;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, ComputedSchedule, testing::ValuesIn(kLocaleCases),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                           return std::string(info.param.name);
                         });

// --- long schedules ---------------------------------------------------------------------------

// A schedule whose rows can be told apart: row r has r bars.
grid::CellGrid NumberedSchedule(int dataRows) {
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  // The grid is copied out of the specification, which goes away when this function returns.
  grid::CellGrid sheet = specification.grid();
  sheet.setRowCount(dataRows + 2);
  for (int row = 1; row <= dataRows; ++row) {
    // Length 1 with area and unit weight filled in but no totals, so each printed row is "r 12 1
    // 1.13 0.89" and only its count tells it apart.
    SetRow(sheet, row, {std::to_string(row), "12", "1", "1.13", "0.89"});
  }
  return sheet;
}

TEST_F(SchedulePdf, LongScheduleRepeatsHeaderAndNumbersEveryPageAndKeepsEveryRowOnce) {
  constexpr int kRows = 150;
  const grid::CellGrid sheet = NumberedSchedule(kRows);
  const QString pdf = path(QStringLiteral("long.pdf"));
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("Спецификация"), pdf);

  const int pages = PdfPageCount(pdf);
  // 150 rows are expected to need at least four pages; fewer would mean rows lost or crammed.
  ASSERT_GE(pages, 4);
  // Index 0 is never used, so seen[r] counts how often row r was found.
  std::vector<int> seen(kRows + 1, 0);
  // The row regex requires the line to end after the unit weight, so it matches data rows only and
  // never a summary or totals line.
  const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+12\\s+1\\s+1\\.13\\s+0\\.89\\s*$"),
                               QRegularExpression::MultilineOption);
  // Carried across pages, so the order check covers page breaks too: row 37 on one page must
  // follow row 36 at the end of the previous one.
  int last = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Страница %1 от %2").arg(page).arg(pages)))
        << "page " << page;
    EXPECT_TRUE(text.contains(QStringLiteral("Спецификация"))) << "page " << page;
    const bool hasRows = row.match(text).hasMatch();
    // The column header is required only on pages with data rows, since the last page may hold
    // only the summary.
    if (hasRows) {
      EXPECT_TRUE(
          HasLine(text, {"бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"}))
          << "page " << page;
    }
    for (auto it = row.globalMatch(text); it.hasNext();) {
      const int count = it.next().captured(1).toInt();
      // A count outside 1..150 would index past seen, so this must be an ASSERT that stops the
      // test.
      ASSERT_TRUE(count >= 1 && count <= kRows);
      EXPECT_EQ(count, last + 1) << "rows out of order on page " << page;
      last = count;
      ++seen[static_cast<std::size_t>(count)];
    }
  }
  // Each row exactly once: 0 means a row lost at a page break, 2 a row printed twice.
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(seen[static_cast<std::size_t>(r)], 1) << "row " << r;
  }
  // The summary comes after all rows, so its heading must be on the last page.
  EXPECT_TRUE(PdfText(pdf, pages).contains(QStringLiteral("Обобщение по диаметри")));
}

TEST_F(SchedulePdf, EmbedsEveryFont) {
  const QString pdf = path(QStringLiteral("fonts.pdf"));
  sumarm::ui::ExportSchedulePdf(NumberedSchedule(3), {U'.', U','}, QStringLiteral("Спецификация"),
                                pdf);
  const QStringList lines =
      RunTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // A title line, a rule, then one line per font whose "emb" column says yes.
  ASSERT_GE(lines.size(), 3);
  // The pattern looks for "yes" in the emb column followed by the sub and uni columns, so a font
  // that is not embedded fails here.
  for (int i = 2; i < lines.size(); ++i) {
    EXPECT_TRUE(
        lines[i].contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s"))))
        << lines[i].toStdString();
  }
}

// --- files: replaced whole or not at all ----------------------------------------------------

TEST_F(SchedulePdf, UnwritableFolderIsAPlainError) {
  // The folder "no such folder" does not exist inside the temporary folder, so creating the file
  // must fail.
  const QString pdf = path(QStringLiteral("no such folder/schedule.pdf"));
  try {
    sumarm::ui::ExportSchedulePdf(NumberedSchedule(2), {U'.', U','}, QStringLiteral("x"), pdf);
    // Reached only when the export returned without throwing.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // Only the start of the message is fixed: the fixed text followed by the full target path.
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(QStringLiteral("Cannot write the PDF file ") + pdf))
        << error.what();
  }
  // No partial file may be left behind after a failed export.
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(SchedulePdf, CancelLeavesNoFileAndKeepsTheOldOne) {
  const grid::CellGrid sheet = NumberedSchedule(150);
  // The callback gets the page being written and the page count; returning false at page 2 cancels
  // the export after page 1.
  const auto cancelAtPage2 = [](int page, int) { return page < 2; };

  const QString fresh = path(QStringLiteral("fresh.pdf"));
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("x"), fresh, cancelAtPage2);
  EXPECT_FALSE(QFileInfo::exists(fresh));
  // Hidden entries count too, so neither the target nor any temporary file may remain after a
  // cancel.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

  const QString old = path(QStringLiteral("old.pdf"));
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Known bytes that are not a PDF, so any change to them shows.
    file.write("the old file");
  }
  // A cancelled export over an existing file must leave the old content byte for byte.
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("x"), old, cancelAtPage2);
  QFile file(old);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("the old file"));
  file.close();

  // Completed, it replaces the old file; the progress saw every page once, in order.
  std::vector<int> progress;
  int total = 0;
  // A callback that never cancels records the page number of each call and the last page count it
  // is given.
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("x"), old,
                                [&](int page, int pageCount) {
                                  progress.push_back(page);
                                  total = pageCount;
                                  return true;
                                });
  // The written page count must equal what the callback was told.
  EXPECT_EQ(PdfPageCount(old), total);
  // One call per page, numbered 1, 2, ..., total with none skipped or repeated.
  ASSERT_EQ(static_cast<int>(progress.size()), total);
  for (int i = 0; i < total; ++i) {
    EXPECT_EQ(progress[static_cast<std::size_t>(i)], i + 1);
  }
}

}  // namespace

namespace {

// Texts set from the font's glyphs one by one and a text that needs shaping (a combining
// mark) all reach the page.
TEST_F(SchedulePdf, PrintsTextsThatNeedShaping) {
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  grid::CellGrid sheet = specification.grid();
  const std::vector<std::string> texts = {"Ø12", "12 mm²", "и\xcc\x86 (й)"};
  sheet.setRowCount(static_cast<int>(texts.size()) + 2);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Column 1, the diameter column, so these texts go through the same cell printing as the
    // diameters.
    sheet.setCell(1, static_cast<int>(i) + 1, texts[i]);
  }
  const QString pdf = path(QStringLiteral("shaping.pdf"));
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("x"), pdf);
  // Both sides are brought to composed form, so a base letter plus mark compares equal however the
  // extracted text encodes it.
  const QString text = PdfText(pdf).normalized(QString::NormalizationForm_C);
  for (const std::string& cell : texts) {
    const QString expected = QString::fromStdString(cell).normalized(QString::NormalizationForm_C);
    EXPECT_TRUE(text.contains(expected)) << cell << "\n" << text.toStdString();
  }
}

}  // namespace

namespace {

// Sheets a load or the row commands can leave: every one exports, with its header texts.
struct ShapeCase {
  const char* name;
  int cols;
  int rows;
};

// Cases with fewer than 7 columns get no data rows; SummaryOverAPageBreak gets 39 data rows,
// enough to push the summary across a page boundary.
const ShapeCase kShapeCases[] = {
    {"HeaderRowOnly", 7, 1},  {"HeaderAndTotalsRow", 7, 2},     {"OneColumn", 1, 5},
    {"ThirtyColumns", 30, 5}, {"SummaryOverAPageBreak", 7, 41},
};

class SheetShape : public SchedulePdf, public testing::WithParamInterface<ShapeCase> {};

TEST_P(SheetShape, Exports) {
  const ShapeCase& c = GetParam();
  // Built directly rather than through SpecificationSheet, so the column and row counts can be
  // anything, including a header row alone.
  grid::CellGrid sheet(c.cols, c.rows, 0, 1);
  for (int col = 0; col < c.cols; ++col) {
    sheet.setCell(col, 0, "h" + std::to_string(col));
  }
  // Computed rows of a different diameter each, so the summary has a line per row.
  for (int row = 1; row + 1 < c.rows && c.cols >= 7; ++row) {
    // Row r gets diameter r with count, length and unit weight all 1; the area column stays empty.
    // The rows above the last one are filled, which keeps the last row free as the totals row.
    SetRow(sheet, row, {"1", std::to_string(row), "1", "", "1", "1", "1"});
  }
  const QString pdf = path(QStringLiteral("shape.pdf"));
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, QStringLiteral("x"), pdf);
  const int pages = PdfPageCount(pdf);
  ASSERT_GE(pages, 1);
  const QString first = PdfText(pdf, 1);
  // The header texts "h0", "h1", ... stand in for any header a load can leave; the first one must
  // show on page 1.
  EXPECT_TRUE(first.contains(QStringLiteral("h0"))) << first.toStdString();
  const QString last = PdfText(pdf, pages);
  // The heading may sit on the last page or, when it lands on an earlier one, anywhere in the
  // document.
  EXPECT_TRUE(last.contains(QStringLiteral("Обобщение по диаметри")) ||
              PdfText(pdf).contains(QStringLiteral("Обобщение по диаметри")));
  // The last page's footer carries the same number twice, for example "Страница 3 от 3".
  EXPECT_TRUE(last.contains(QStringLiteral("Страница %1 от %1").arg(pages)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SheetShape, testing::ValuesIn(kShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The export writes its PDF itself: its structure must satisfy a strict checker (qpdf), its
// fonts be embedded, its metadata readable and its texts extractable, whatever the cells hold.
struct StructureCase {
  const char* name;
  std::vector<std::string> cells;  // column 1 of successive rows
  int computedRows;                // numbered rows after them, for several pages
};

// Each case fills column 1 of the rows after the header; ManyPages adds 120 numbered rows after
// them to force several pages.
const StructureCase kStructureCases[] = {
    // Uncomputed rows bring wrapped notes under the summary.
    {"CyrillicAndNotes", {"стреме Ø8", "греда Б-3", "фуга – 2 бр."}, 0},
    {"CombiningMarks", {"и\xcc\x86", "e\xcc\x81\xcc\x81", "A\xcc\x8a"}, 0},
    // DejaVu has no Chinese: the export must still finish with a valid file and the other
    // texts in it, whatever font (or missing-glyph box) shows the characters.
    {"CharactersNoFontHas", {"鋼筋 12", "𝔸 mm", "plain"}, 0},
    {"ManyPages", {"начало"}, 120},
};

class PdfStructure : public SchedulePdf, public testing::WithParamInterface<StructureCase> {};

TEST_P(PdfStructure, PassesQpdfCheckAndReadsBack) {
  const StructureCase& c = GetParam();
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  grid::CellGrid sheet = specification.grid();
  const int cellRows = static_cast<int>(c.cells.size());
  // Header, the text rows, the numbered rows and the totals row.
  sheet.setRowCount(cellRows + c.computedRows + 2);
  for (int i = 0; i < cellRows; ++i) {
    sheet.setCell(1, i + 1, c.cells[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < c.computedRows; ++i) {
    SetRow(sheet, cellRows + 1 + i, {std::to_string(i + 1), "12", "1", "1.13", "0.89"});
  }
  const QString pdf = path(QStringLiteral("structure.pdf"));
  const QString title = QStringLiteral("Плоча П-1 (етаж 2).xls");
  sumarm::ui::ExportSchedulePdf(sheet, {U'.', U','}, title, pdf);

  QProcess check;
  // qpdf --check reads the whole file structure; its exit code and its "No syntax or stream
  // encoding errors" line are both required.
  check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
  ASSERT_TRUE(check.waitForFinished(60000));
  // stdout and stderr are joined, so the failure message shows whatever qpdf reported.
  const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
  EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("No syntax or stream encoding errors"))) << report.toStdString();

  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  // The title must be the whole Title value of pdfinfo, not just part of a longer line.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Title:\\s+") +
                                                   QRegularExpression::escape(title) + '$',
                                               QRegularExpression::MultilineOption)))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Tessaro Lite"))) << info.toStdString();

  const QStringList fonts =
      RunTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(fonts.size(), 3);
  for (int i = 2; i < fonts.size(); ++i) {
    EXPECT_TRUE(
        fonts[i].contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s"))))
        << fonts[i].toStdString();
  }

  const QString text = PdfText(pdf).normalized(QString::NormalizationForm_C);
  EXPECT_TRUE(text.contains(title)) << text.toStdString();
  for (const std::string& cell : c.cells) {
    // Text of a font the document lacks may come out as anything; the rest must not.
    const QString expected = QString::fromStdString(cell).normalized(QString::NormalizationForm_C);
    // Characters from U+3000 upward are dropped before comparing, for example "鋼筋 12" leaves "12"
    // and "𝔸 mm" leaves "mm"; what remains must be extractable.
    const QString readable = QString(expected).remove(QRegularExpression(QStringLiteral("[^\\x{0}-\\x{2FFF}]")))
                                 .trimmed();
    EXPECT_TRUE(text.contains(readable)) << cell << "\n" << text.toStdString();
  }
  // The notes come from the report model, so the check follows whatever notes the model makes for
  // uncomputed rows.
  const report::ScheduleReport schedule = report::BuildScheduleReport(sheet, {U'.', U','});
  for (const std::string& note : schedule.notes) {
    EXPECT_TRUE(text.simplified().contains(QString::fromStdString(note).simplified())) << note;
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, PdfStructure, testing::ValuesIn(kStructureCases),
                         [](const testing::TestParamInfo<StructureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Page 1 as a grey image at a resolution where a misplaced text or rule shows.
QImage RenderedPage(const QString& pdf, const QString& stem) {
  // -singlefile writes stem.pgm with no page suffix, which is the name read back below; 72 dpi and
  // grey keep the images small and equal in size.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"),
                                       QStringLiteral("72"), QStringLiteral("-f"),
                                       QStringLiteral("1"), QStringLiteral("-l"),
                                       QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                       stem});
  // Converted to 8-bit grey so that each pixel is one byte in the scan lines compared below.
  return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The export writes its own PDF; printing and the preview paint through Qt's engine. Both
// draw the one layout, so the pages must look the same.
TEST_F(SchedulePdf, ExportLooksAsQtsEngineDrawsIt) {
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  grid::CellGrid& sheet = specification.grid();
  const std::vector<Texts> typed = {{"4", "12", "420"}, {"2", "16", "450"}, {"3", "20", "380"},
                                    {"2", "12", "150"}, {"28", "8", "140"}, {"6", "6,5", "90"},
                                    {"4", "10", "260"}};
  sheet.setRowCount(static_cast<int>(typed.size()) + 2);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    SetRow(sheet, static_cast<int>(i) + 1, typed[i]);
  }
  const grid::NumberLocale comma{U',', U' '};
  // The compute fills all seven rows first; the two edits after it then change cells it wrote.
  ASSERT_EQ(sumarm::ComputeManualMode(sheet, comma), sumarm::ComputeResult::Done);
  // A text that needs shaping, and a row no longer computed for the notes.
  sheet.setCell(3, 1, "и\xcc\x86 Ø");
  // Clearing the weight total of the last data row makes it an uncomputed row, which brings notes
  // onto the page.
  sheet.setCell(6, static_cast<int>(typed.size()), "");
  const QString title = QStringLiteral("греда Б3.xls");

  const QString exported = path(QStringLiteral("exported.pdf"));
  sumarm::ui::ExportSchedulePdf(sheet, comma, title, exported);
  const QString painted = path(QStringLiteral("painted.pdf"));
  {
    // The writer's scope ends before the images are rendered, so the painted PDF is complete on
    // disk.
    QPdfWriter writer(painted);
    // The same page layout as the export; without it the two renderings would differ in size or
    // margins.
    sumarm::ui::SetDocumentPageLayout(writer);
    // The date passed is today's, as the export prints, so the page headers match.
    ASSERT_TRUE(sumarm::ui::PaintSchedule(writer, report::BuildScheduleReport(sheet, comma),
                                          {title, QDate::currentDate()}));
  }

  const QImage a = RenderedPage(exported, path(QStringLiteral("a")));
  const QImage b = RenderedPage(painted, path(QStringLiteral("b")));
  ASSERT_FALSE(a.isNull());
  // Different sizes would mean different page formats, and the pixel loops below assume equal
  // sizes.
  ASSERT_EQ(a.size(), b.size());
  int inked = 0;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* lineA = a.constScanLine(y);
    const uchar* lineB = b.constScanLine(y);
    for (int x = 0; x < a.width(); ++x) {
      // Pixels darker than mid-grey in the exported page count as ink.
      inked += lineA[x] < 128 ? 1 : 0;
      // A difference above 96 grey levels is counted, so antialiasing shades do not add up but a
      // missing or moved stroke does.
      differing += std::abs(lineA[x] - lineB[x]) > 96 ? 1 : 0;
    }
  }
  // Antialiased edges may differ by a shade; a text or rule out of place differs by ink.
  EXPECT_GT(inked, 2000);
  // Fewer than 2% of the inked pixels may differ: with 10000 inked pixels, at most 199 differing
  // ones pass.
  EXPECT_LT(differing, inked / 50) << differing << " of " << inked << " inked pixels differ";
}

}  // namespace
