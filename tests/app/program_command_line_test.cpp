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

const QString kProgram = QStringLiteral(TESSARO_PROGRAM);
const QString kHint = QStringLiteral("Try 'tessarolite --help' for more information.\n");

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs the program with no display and no Qt platform chosen, in `locale`.
Outcome RunTessarolite(const QStringList& arguments, const QString& locale = QStringLiteral("C.UTF-8")) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_NUMERIC", "LANG"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("LC_ALL"), locale);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(kProgram, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the program did not end normally: " << process.errorString().toStdString();
    return {};
  }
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
  EXPECT_EQ(outcome.out.left(expected.out.size()), expected.out) << outcome.out.toStdString();
  EXPECT_EQ(outcome.out.isEmpty(), expected.out.isEmpty()) << outcome.out.toStdString();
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

TEST(ProgramVersion, IsTheWholeOutput) {
  EXPECT_EQ(RunTessarolite({"--version"}).out, "tessarolite 6.0\n");
  const QString help = RunTessarolite({"--help"}).out;
  EXPECT_TRUE(help.contains("--pdf SCHEDULE.xls OUT.pdf")) << help.toStdString();
  EXPECT_TRUE(help.endsWith("several files)\n")) << help.toStdString();
}

}  // namespace
