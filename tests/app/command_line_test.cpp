// The command line as the program reads it, and a start with a workbook named on it: the
// real windows on the offscreen platform, real files.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/startup.h"
#include "grid/cell_grid.h"
#include "main_arm/ui/main_arm.h"
#include "platform/application.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/ui/sumarm.h"
#include "sumarm/ui/workbook_commands.h"

namespace {

using Action = app::CommandLine::Action;

// One row of the parse table: the arguments as given to ParseCommandLine, with no program name in
// front, and the four fields it must return. An empty QString means the case expects that field
// unset, so each mistake case also checks that no workbook or PDF name slips through.
struct ParseCase {
  // Becomes the test's suffix through the name generator at the end of INSTANTIATE_TEST_SUITE_P,
  // so it must be unique and made only of letters, digits and underscores.
  const char* name;
  QStringList arguments;
  Action action;
  QString workbook;
  QString pdf;
  QString mistake;
};

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// All four fields are compared on every case, so a case passes only when the action and every text
// match together.
TEST_P(ParseCommandLineTest, ReadsTheArguments) {
  const ParseCase& expected = GetParam();
  const app::CommandLine line = app::ParseCommandLine(expected.arguments);
  EXPECT_EQ(line.action, expected.action);
  EXPECT_EQ(line.workbook, expected.workbook);
  EXPECT_EQ(line.pdf, expected.pdf);
  EXPECT_EQ(line.mistake, expected.mistake);
}

// The number in parentheses counts the file arguments, so three files give "(3 files given)", as
// in ThreeFiles.
const QString kTwoFiles = "one workbook at a time can be opened (2 files given)";

// The table encodes which rule wins. "-h" beats two files (ShowHelp, not a mistake), but an
// unknown option beats "--help". "--pdf" may stand before or after its two files, and "--" makes
// "-a.xls" a file name. Qt's own options are passed over with their values, yet "-platform" with
// no value is a mistake.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    testing::Values(
        ParseCase{"Nothing", {}, Action::Start, {}, {}, {}},
        ParseCase{"OneWorkbook", {"Ст 1.xls"}, Action::Start, "Ст 1.xls", {}, {}},
        ParseCase{"DashNameAfterDoubleDash", {"--", "-a.xls"}, Action::Start, "-a.xls", {}, {}},
        ParseCase{"QtOptionsPassedOver",
                  {"-platform", "offscreen", "--style=fusion", "-reverse", "a.xls"},
                  Action::Start,
                  "a.xls", {}, {}},
        ParseCase{"Help", {"--help"}, Action::ShowHelp, {}, {}, {}},
        ParseCase{"ShortHelpWinsOverFiles", {"a.xls", "b.xls", "-h"}, Action::ShowHelp, {}, {}, {}},
        ParseCase{"Version", {"--version"}, Action::ShowVersion, {}, {}, {}},
        ParseCase{"ShortVersion", {"-v"}, Action::ShowVersion, {}, {}, {}},
        ParseCase{"Pdf", {"--pdf", "in.xls", "out.pdf"}, Action::ExportPdf, "in.xls", "out.pdf", {}},
        ParseCase{"PdfAfterItsFiles", {"in.xls", "out.pdf", "--pdf"}, Action::ExportPdf,
                  "in.xls", "out.pdf", {}},
        ParseCase{"TwoFiles", {"a.xls", "b.xls"}, Action::ReportMistake, {}, {}, kTwoFiles},
        ParseCase{"ThreeFiles",
                  {"a", "b", "c"},
                  Action::ReportMistake,
                  {},
                  {},
                  "one workbook at a time can be opened (3 files given)"},
        ParseCase{"UnknownLongOption",
                  {"--print", "a.xls"},
                  Action::ReportMistake,
                  {},
                  {},
                  "unknown option '--print'"},
        ParseCase{"UnknownShortOptionWithValue",
                  {"-x=3"},
                  Action::ReportMistake,
                  {},
                  {},
                  "unknown option '-x'"},
        ParseCase{"UnknownOptionWinsOverHelp",
                  {"--help", "--nonsense"},
                  Action::ReportMistake,
                  {},
                  {},
                  "unknown option '--nonsense'"},
        ParseCase{"PdfWithOneFile",
                  {"--pdf", "in.xls"},
                  Action::ReportMistake,
                  {},
                  {},
                  "--pdf takes two files, the workbook and the PDF to write (1 given)"},
        ParseCase{"PdfWithThreeFiles",
                  {"--pdf", "a", "b", "c"},
                  Action::ReportMistake,
                  {},
                  {},
                  "--pdf takes two files, the workbook and the PDF to write (3 given)"},
        ParseCase{"PdfGivenAValue",
                  {"--pdf=out.pdf", "in.xls"},
                  Action::ReportMistake,
                  {},
                  {},
                  "Unexpected value after '--pdf'."},
        ParseCase{"QtOptionWithoutItsValue",
                  {"a.xls", "-platform"},
                  Action::ReportMistake,
                  {},
                  {},
                  "Missing value after '-platform'."}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Pins the exact version line and the two-line mistake text, with the program name and the help
// hint.
TEST(CommandLineTexts, NameTheProgramAndItsVersion) {
  EXPECT_EQ(app::VersionText(), "tessarolite 6.0\n");
  EXPECT_EQ(app::MistakeText("unknown option '--x'"),
            "tessarolite: unknown option '--x'\nTry 'tessarolite --help' for more information.\n");
  const QString help = app::HelpText();
  // The help is checked piece by piece, so wording around these pieces can change without breaking
  // the test, but each option, the usage lines and the three exit statuses must stay.
  for (const char* part : {"Usage: tessarolite [FILE.xls]\n",
                           "tessarolite --pdf SCHEDULE.xls OUT.pdf\n", "  -h, --help ",
                           "  -v, --version ", "Exit status:\n", "  0  ", "  1  ", "  2  "}) {
    EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
  }
  // Splitting on '\n' also yields an empty last piece after the final newline, which passes the
  // width check.
  for (const QString& line : help.split('\n')) {
    EXPECT_LT(line.size(), 80) << "fits a terminal: " << line.toStdString();
  }
}

// A start with a workbook named on the command line.
std::vector<QString> shownErrors;
// Installed as the error sink in SetUp. It keeps each error's text and drops the caption, so the
// tests can count the errors and match their start.
void RecordError(const QString& /*caption*/, const QString& text) {
  shownErrors.push_back(text);
}

class StartWithWorkbookTest : public testing::Test {
 protected:
  // The sink in place before the test is saved here and put back in TearDown. A failing ASSERT on
  // the temporary folder ends the test before its body runs.
  void SetUp() override {
    shownErrors.clear();
    previousSink_ = platform::SetErrorSink(RecordError);
    ASSERT_TRUE(folder_.isValid());
  }
  void TearDown() override { platform::SetErrorSink(previousSink_); }

  // Files live inside the QTemporaryDir, which removes its folder and contents when the fixture is
  // destroyed.
  QString Path(const QString& name) const { return folder_.filePath(name); }

  // A schedule of two bar groups, saved by the program's own "Запис".
  QString SavedSchedule(const QString& name) const {
    // writeHeader fills row 0, so the data rows written below start at row 1.
    sumarm::SpecificationSheet specification;
    specification.writeHeader();
    grid::CellGrid& sheet = specification.grid();
    const std::vector<std::vector<std::string>> rows = {{"5", "12", "1", "5.65", "0.89"},
                                                        {"3", "16", "2.5", "6.03", "1.58"}};
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
      // A row is added before writing whenever the data row would land on the grid's last row.
      // This way a data row is written only when at least one row lies below it.
      if (row >= sheet.rowCount() - 1) {
        sheet.addRow();
      }
      for (int col = 0; col < static_cast<int>(rows[row - 1].size()); ++col) {
        sheet.setCell(col, row, rows[row - 1][col]);
      }
    }
    const QString path = Path(name);
    // The workbook is written by the same save call the specification window uses, so loading it
    // at start tests the program's own format.
    sumarm::ui::SaveSheetWorkbook(sheet, path);
    return path;
  }

  // Reads the first five columns, one text per cell. A blank cell gives an empty string, so a
  // fresh sheet yields five empty strings, which is what the load-failure test compares against.
  static std::vector<std::string> Row(const grid::CellGrid& sheet, int row) {
    std::vector<std::string> texts;
    for (int col = 0; col < 5; ++col) {
      texts.push_back(sheet.cell(col, row));
    }
    return texts;
  }

  QTemporaryDir folder_;

 private:
  platform::ErrorSink previousSink_ = nullptr;
};

// The schedule is loaded at start: the window must show it, count as unsaved nothing, and still
// belong to the main window.
TEST_F(StartWithWorkbookTest, ShowsTheSpecificationWindowWithTheWorkbookLoaded) {
  const QString path = SavedSchedule("График 1.xls");
  app::Windows windows = app::StartWindows(path);

  EXPECT_TRUE(shownErrors.empty()) << shownErrors.front().toStdString();
  EXPECT_TRUE(windows.Form1->isVisible());
  EXPECT_FALSE(windows.AboutForm->isVisible());
  ASSERT_TRUE(windows.Sumarm_Form->isVisible());
  EXPECT_EQ(windows.Sumarm_Form->windowTitle(), "Спецификация");
  const grid::CellGrid& sheet = windows.Sumarm_Form->sheet();
  EXPECT_EQ(Row(sheet, 1), (std::vector<std::string>{"5", "12", "1", "5.65", "0.89"}));
  EXPECT_EQ(Row(sheet, 2), (std::vector<std::string>{"3", "16", "2.5", "6.03", "1.58"}));
  EXPECT_FALSE(windows.Sumarm_Form->hasUnsavedChanges()) << "closing asks nothing";
  EXPECT_EQ(windows.Sumarm_Form->parentWidget(), windows.Form1.get()) << "still owned";

  // The sheet's history begins with the workbook: Ctrl+Z has nothing to take back.
  ASSERT_TRUE(QTest::qWaitForWindowActive(windows.Sumarm_Form.get()));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Row(sheet, 1), (std::vector<std::string>{"5", "12", "1", "5.65", "0.89"}));
  EXPECT_FALSE(windows.Sumarm_Form->hasUnsavedChanges());
}

// Three kinds of bad input: a text file named .xls, a name with no file, and a folder. Each must
// give exactly one error, beginning with "Cannot load <path>: ", and an ordinary start with the
// empty sheet.
TEST_F(StartWithWorkbookTest, AWorkbookThatCannotBeLoadedIsShownAndTheRunGoesOn) {
  QFile text(Path("notes.xls"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("count;diameter\n5;12\n");
  text.close();

  for (const QString& path : {Path("notes.xls"), Path("missing.xls"), folder_.path()}) {
    SCOPED_TRACE(path.toStdString());
    // Cleared on each pass so the count of one belongs to this start only. The windows of the pass
    // are destroyed at the end of the loop body.
    shownErrors.clear();
    app::Windows windows = app::StartWindows(path);
    ASSERT_EQ(shownErrors.size(), 1U) << "one error box";
    EXPECT_TRUE(shownErrors.front().startsWith("Cannot load " + path + ": "))
        << shownErrors.front().toStdString();
    EXPECT_TRUE(windows.Form1->isVisible());
    EXPECT_FALSE(windows.Sumarm_Form->isVisible()) << "a normal start";
    EXPECT_EQ(Row(windows.Sumarm_Form->sheet(), 1), std::vector<std::string>(5))
        << "the sheet is the new one";
    EXPECT_FALSE(windows.Sumarm_Form->hasUnsavedChanges());
  }
}

// An empty QString stands for no workbook named: only the main window shows.
TEST_F(StartWithWorkbookTest, WithoutAWorkbookTheStartIsTheUsualOne) {
  app::Windows windows = app::StartWindows(QString());
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_TRUE(windows.Form1->isVisible());
  EXPECT_FALSE(windows.Sumarm_Form->isVisible());
}

}  // namespace
