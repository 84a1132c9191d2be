// The real program run from a terminal without a display: exit statuses and what it writes on
// standard output and standard error; --pdf read back with poppler's pdftotext.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "grid/cell_grid.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/workbook.h"

namespace {

// The program's path comes from the TESSARO_PROGRAM macro, so the test runs the built executable
// itself.
const QString kProgram = QStringLiteral(TESSARO_PROGRAM);
// Every mistake line on standard error is followed by this hint, and the cases below add it to
// their expected text.
const QString kHint = QStringLiteral("Try 'tessarolite --help' for more information.\n");

// status stays -1 when RunTessarolite gives up on a run that did not end normally, so a status
// check fails as well.
struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs the program with no display and no Qt platform chosen, in `locale`, as cron or a
// batch job over ssh starts it: no session's XDG_RUNTIME_DIR either.
Outcome RunTessarolite(const QStringList& arguments,
                       const QString& locale = QStringLiteral("C.UTF-8")) {
  // Starts from the test's own environment and removes the display and platform variables, so the
  // program must choose its Qt platform itself. LANG and LC_NUMERIC are removed so that only
  // LC_ALL sets the locale.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_NUMERIC", "LANG", "XDG_RUNTIME_DIR"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("LC_ALL"), locale);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(kProgram, arguments);
  // Two minutes at most. A crash counts as failure like a hang, and the process is killed and
  // waited for before the empty Outcome is returned.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the program did not end normally: " << process.errorString().toStdString();
    return {};
  }
  // Both streams are decoded as UTF-8, so Cyrillic messages compare as text.
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

struct Case {
  const char* name;
  QStringList arguments;
  int status;
  QString out;  // the start of standard output
  QString err;  // all of standard error
};

class ProgramCommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(ProgramCommandLineTest, AnswersWithoutADisplay) {
  const Case& expected = GetParam();
  const Outcome outcome = RunTessarolite(expected.arguments);
  EXPECT_EQ(outcome.status, expected.status);
  // A prefix check: only the start of standard output is pinned. The next line adds that output is
  // empty exactly when the case expects none, since left(0) always equals an empty expectation.
  EXPECT_EQ(outcome.out.left(expected.out.size()), expected.out) << outcome.out.toStdString();
  EXPECT_EQ(outcome.out.isEmpty(), expected.out.isEmpty()) << outcome.out.toStdString();
  // Standard error, by contrast, is compared whole: nothing may be printed there beyond the
  // expected lines.
  EXPECT_EQ(outcome.err, expected.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCommandLineTest,
    testing::Values(
        Case{"Help", {"--help"}, 0, "Usage: tessarolite [FILE.xls]\n", ""},
        Case{"ShortHelp", {"-h"}, 0, "Usage: tessarolite [FILE.xls]\n", ""},
        Case{"Version", {"--version"}, 0, "tessarolite 6.0\n", ""},
        Case{"UnknownOption",
             {"--print", "a.xls"},
             2,
             "",
             "tessarolite: unknown option '--print'\n" + kHint},
        Case{"TwoFiles",
             {"a.xls", "b.xls"},
             2,
             "",
             "tessarolite: one workbook at a time can be opened (2 files given)\n" + kHint},
        Case{"PdfWithoutItsOutput",
             {"--pdf", "a.xls"},
             2,
             "",
             "tessarolite: --pdf takes two files, the workbook and the PDF to write (1 given)\n" +
                 kHint}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// "--version" must print its line and nothing more. The help must end with its last line, the one
// ending "several files)".
TEST(ProgramVersion, IsTheWholeOutput) {
  EXPECT_EQ(RunTessarolite({"--version"}).out, "tessarolite 6.0\n");
  const QString help = RunTessarolite({"--help"}).out;
  EXPECT_TRUE(help.contains("--pdf SCHEDULE.xls OUT.pdf")) << help.toStdString();
  EXPECT_TRUE(help.endsWith("several files)\n")) << help.toStdString();
}

// --pdf: workbooks from the program's own save and from xlwt, and files that fail.
class PdfExportTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString Path(const QString& name) const { return folder_.filePath(name); }

  // Two bar groups computed in table mode and saved by the program, as "Изчисли" and
  // "Запис" leave them. Returns the sheet's texts of the data rows and the totals row.
  std::vector<std::vector<std::string>> SaveComputedSchedule(const QString& path) {
    // Table mode fills the computed columns and a totals row. As the assertion in the test below
    // shows, the group 5 × Ø12 × 1 m at 0.89 kg/m gains 5 m and 5 × 0.89 = 4.45 kg.
    sumarm::SpecificationSheet specification;
    specification.writeHeader();
    grid::CellGrid& sheet = specification.grid();
    const std::vector<std::vector<std::string>> groups = {{"5", "12", "1", "5.65", "0.89"},
                                                          {"3", "16", "2.5", "6.03", "1.58"}};
    sheet.addRow();
    for (int row = 1; row <= 2; ++row) {
      for (int col = 0; col < 5; ++col) {
        sheet.setCell(col, row, groups[row - 1][col]);
      }
    }
    specification.computeTableMode({U'.', U','});
    // Saved with '.' and ',' as the separators and "лв." as the third setting, as the window
    // saves.
    sumarm::SaveWorkbook(sheet, path.toStdString(), {U'.', U',', "лв."});
    // Collects only the non-empty cells of each row from row 1 to the end, totals row included.
    // Blank cells vanish, so the three rows keep just their texts in order.
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row < sheet.rowCount(); ++row) {
      std::vector<std::string> cells;
      for (int col = 0; col < sheet.colCount(); ++col) {
        if (!sheet.cell(col, row).empty()) {
          cells.push_back(sheet.cell(col, row));
        }
      }
      rows.push_back(cells);
    }
    return rows;
  }

  static QString PdfText(const QString& pdf) {
    QProcess process;
    // With -layout the table's cells stay together on one text line. The "-" sends the text to
    // standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
      return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // Whether one line of the text holds these cells in this order, apart by blanks.
  static bool HasLine(const QString& text, const std::vector<std::string>& cells,
                      QChar decimalSeparator = QLatin1Char('.')) {
    // Every '.' in a cell is turned into the locale's separator before escaping, so "5.65" is
    // sought as "5,65" in bg_BG. Escaping makes the dot or comma literal in the pattern.
    QStringList parts;
    for (const std::string& cell : cells) {
      QString shown = QString::fromStdString(cell);
      shown.replace(QLatin1Char('.'), decimalSeparator);
      parts << QRegularExpression::escape(shown);
    }
    // Cells must be separated by whitespace and bounded by whitespace or a line edge. With
    // MultilineOption, ^ and $ match at each line, so "5" does not match inside "15".
    const QRegularExpression line(
        QStringLiteral("(^|\\s)") + parts.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)"),
        QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
  }

  // One line on standard error naming `file`, nothing else there, status 1 and no PDF left.
  void ExpectFailure(const Outcome& outcome, const QString& file, const QString& pdf) {
    // A failure means status 1 and nothing on standard output. Standard error must hold exactly
    // one newline and exactly one line starting "tessarolite: " that names the file. No PDF, and
    // no other PDF or hidden file, may be left in its folder.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
    const QStringList ours = outcome.err.split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^tessarolite: ")));
    ASSERT_EQ(ours.size(), 1) << outcome.err.toStdString();
    EXPECT_TRUE(ours.front().contains(file)) << ours.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(QDir(QFileInfo(pdf).absolutePath())
                  .entryList({"*.pdf", ".*"}, QDir::Files | QDir::Hidden)
                  .size(),
              0)
        << "no temporary file left";
  }

  QTemporaryDir folder_;
};

// The workbook name holds Cyrillic and a space. The same workbook is exported once per locale, and
// each run expects that locale's decimal separator in the PDF.
TEST_F(PdfExportTest, WritesTheScheduleOfAWorkbookSavedByTheProgramInEitherLocale) {
  const QString workbook = Path("греда Б3.xls");
  const std::vector<std::vector<std::string>> rows = SaveComputedSchedule(workbook);
  ASSERT_EQ(rows.size(), 3U);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"5", "12", "1", "5.65", "0.89", "5", "4.45"}));

  for (const auto& [locale, separator] :
       {std::pair{QStringLiteral("C.UTF-8"), QLatin1Char('.')},
        std::pair{QStringLiteral("bg_BG.UTF-8"), QLatin1Char(',')}}) {
    SCOPED_TRACE(locale.toStdString());
    // Each locale writes its own PDF, so the second run cannot read the first run's file.
    const QString pdf = Path("график " + locale + ".pdf");
    const Outcome outcome = RunTessarolite({"--pdf", workbook, pdf}, locale);
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("греда Б3.xls")) << "the title is the workbook's name\n"
                                               << text.toStdString();
    EXPECT_TRUE(HasLine(text, {"бр", "диаметър", "дължина", "As"})) << text.toStdString();
    for (const std::vector<std::string>& row : rows) {
      EXPECT_TRUE(HasLine(text, row, separator)) << text.toStdString();
    }
    EXPECT_TRUE(text.contains("Обобщение по диаметри")) << text.toStdString();
    // Diameter, bars, metres, kilograms; the grand total is the sheet's total weight.
    EXPECT_TRUE(HasLine(text, {"12", "5", "5", "4.45"}, separator)) << text.toStdString();
    EXPECT_TRUE(HasLine(text, {"16", "3", "7.5", "11.85"}, separator)) << text.toStdString();
    EXPECT_TRUE(HasLine(text, {"Общо", "8", "12.5", rows[2].back()}, separator))
        << text.toStdString();
  }
}

// The workbook comes from another writer. With -c, sys.argv[1] is the argument after the script,
// the workbook path. A non-zero exit skips the test instead of failing it.
TEST_F(PdfExportTest, WritesTheScheduleOfAWorkbookWrittenByXlwt) {
  const QString workbook = Path("from xlwt.xls");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {"-c",
                "import sys, xlwt\n"
                "book = xlwt.Workbook(encoding='utf-8')\n"
                "sheet = book.add_sheet('Лист1')\n"
                "rows = [['бр', 'диаметър', 'дължина', 'As', 'kg/1m'],\n"
                "        [4, 10, 2.25, 3.14, 0.617], [2, 20, 3, 6.28, 2.47]]\n"
                "for r, row in enumerate(rows):\n"
                "    for c, value in enumerate(row):\n"
                "        sheet.write(r, c, value)\n"
                "book.save(sys.argv[1])\n",
                workbook});
  ASSERT_TRUE(python.waitForFinished(60000));
  if (python.exitCode() != 0) {
    GTEST_SKIP() << "Debian's python3-xlwt is missing: " << python.readAllStandardError().data();
  }
  const QString pdf = Path("from xlwt.pdf");
  const Outcome outcome = RunTessarolite({"--pdf", workbook, pdf});
  ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("from xlwt.xls")) << text.toStdString();
  EXPECT_TRUE(HasLine(text, {"4", "10", "2.25", "3.14", "0.617"})) << text.toStdString();
  EXPECT_TRUE(HasLine(text, {"2", "20", "3", "6.28", "2.47"})) << text.toStdString();
  EXPECT_TRUE(text.contains("Обобщение по диаметри")) << text.toStdString();
  // Neither group is in the summary, and the notes say why of both: the first is not
  // computed, the second stands where the program keeps its totals row.
  EXPECT_TRUE(text.contains("Ред 1 не е в обобщението")) << text.toStdString();
  EXPECT_TRUE(text.contains("Ред 2 не е в обобщението")) << text.toStdString();
}

// Three loads that fail (no file, a file cut to half its bytes, and plain text named .xls) and one
// write into a folder that does not exist. Each must match ExpectFailure.
TEST_F(PdfExportTest, AFileThatFailsIsNamedOnOneLineAndNoPdfIsWritten) {
  // A workbook cut short half-way, as a broken copy leaves it.
  SaveComputedSchedule(Path("whole.xls"));
  QFile whole(Path("whole.xls"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile damaged(Path("damaged.xls"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // Only the first half of the saved workbook's bytes are copied, so the file starts like a
  // workbook but ends early.
  damaged.write(whole.read(whole.size() / 2));
  damaged.close();
  QFile text(Path("notes.xls"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("count;diameter\n5;12\n");
  text.close();

  const QString pdf = Path("out.pdf");
  for (const QString& workbook : {Path("missing.xls"), Path("damaged.xls"), Path("notes.xls")}) {
    SCOPED_TRACE(workbook.toStdString());
    const Outcome outcome = RunTessarolite({"--pdf", workbook, pdf});
    ExpectFailure(outcome, workbook, pdf);
    EXPECT_TRUE(outcome.err.contains("Cannot load " + workbook + ": "))
        << outcome.err.toStdString();
  }

  const QString unwritable = Path("no such folder/out.pdf");
  // Here the file that fails is the PDF itself, so its path is both the name expected on standard
  // error and the file that must not exist.
  ExpectFailure(RunTessarolite({"--pdf", Path("whole.xls"), unwritable}), unwritable, unwritable);
}

// The PDF target is the workbook itself, and then a symbolic link named link.pdf pointing to it.
// Both are refused with status 1, and the workbook's bytes are compared with the copy taken
// before.
TEST_F(PdfExportTest, NeverWritesOverTheWorkbookItExports) {
  const QString workbook = Path("schedule.xls");
  SaveComputedSchedule(workbook);
  QFile file(workbook);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  ASSERT_TRUE(QFile::link(workbook, Path("link.pdf")));

  for (const QString& pdf : {workbook, Path("link.pdf")}) {
    SCOPED_TRACE(pdf.toStdString());
    const Outcome outcome = RunTessarolite({"--pdf", workbook, pdf});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.contains("tessarolite: Cannot write " + pdf + ": it is the workbook"))
        << outcome.err.toStdString();
    // Reopened on each pass so that each refusal is checked against the original bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
  }
}

// A PDF someone made read-only stays as it is; the refusal names it.
TEST_F(PdfExportTest, LeavesAReadOnlyPdfAlone) {
  const QString workbook = Path("schedule.xls");
  SaveComputedSchedule(workbook);
  const QString pdf = Path("issued.pdf");
  QFile issued(pdf);
  ASSERT_TRUE(issued.open(QIODevice::WriteOnly));
  issued.write("%PDF-1.4 the issued revision\n");
  issued.close();
  // Read permission only, for owner, group and others: no write bit left.
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(issued.setPermissions(readOnly));

  const Outcome outcome = RunTessarolite({"--pdf", workbook, pdf});
  EXPECT_EQ(outcome.status, 1);
  // The whole of standard error is pinned: one line naming the PDF and telling what to do.
  EXPECT_EQ(outcome.err, "tessarolite: Cannot write the PDF file " + pdf +
                             ": the file is read-only; export under another name or make the "
                             "file writable\n");
  ASSERT_TRUE(issued.open(QIODevice::ReadOnly));
  EXPECT_EQ(issued.readAll(), QByteArray("%PDF-1.4 the issued revision\n"));
  // The refusal must not change the file's permissions: no write bit may come back.
  EXPECT_FALSE(QFileInfo(pdf).permissions() &
               (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
  // Exactly two files remain, the workbook and the issued PDF, so no temporary or replacement file
  // was left behind.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
