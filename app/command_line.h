// The program's command line: what a run is asked to do, read before any application object
// exists so that --help, --version and mistakes answer in a terminal without a display.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Exit statuses of the program.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // --pdf: the workbook not loaded or the PDF not written
inline constexpr int kExitUsage = 2;    // a command line the program does not understand

struct CommandLine {
  enum class Action {
    Start,          // the windows, with `workbook` loaded when given
    ShowHelp,       // HelpText() on standard output
    ShowVersion,    // VersionText() on standard output
    ExportPdf,      // `workbook` written as the PDF `pdf`, no window
    ReportMistake,  // `mistake` and the --help hint on standard error
  };
  Action action = Action::Start;
  QString workbook;
  QString pdf;
  QString mistake;
};

// The arguments after the program's name, as the file system names them.
QStringList ArgumentsOf(int argc, char** argv);

// Reads the arguments after the program's name. Qt's own options (-platform, -style,
// -display...) are passed over: the application object takes them later. A file name that
// starts with "-" can follow "--".
CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();
// The mistake's line and the hint to ask for help, each ending in a line feed.
QString MistakeText(const QString& mistake);

}  // namespace app
