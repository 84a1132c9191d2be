/*
 * Turns the words after the program's name into one CommandLine: what to do, and the files or the
 * mistake that go with it. ArgumentsOf gathers the words, from the wide command line on Windows
 * and from argv elsewhere. ParseCommandLine gives them to a QCommandLineParser that knows the
 * program's three options and also the options Qt reads for itself. The parser's verdict is then
 * checked in a fixed order: parse failure, help, version, --pdf, then the file count. The text
 * helpers share kProgram, so the help hint, the version line and the parser's program name all
 * spell it the same way.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h relies on its types.
#include <shellapi.h>
#endif

#ifndef TESSARO_VERSION
#error "TESSARO_VERSION comes from the CMake project version"
#endif

namespace app {
namespace {

// Used in three places: as the first entry handed to the parser, as the start of the version line,
// and in the mistake text.
const QString kProgram = QStringLiteral("tessarolite");

// Options QGuiApplication and QApplication take from the command line themselves, with one
// or two dashes. Known here only so that they are not taken for mistakes or file names.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "display",  "session",            "name",          "style",  "stylesheet",
    "fontengine"};
// These take no value, so the word after them is still read as a file name.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb",
                                    "sync"};

// Each option answers to its short and its long name alike, so "-h" and "--help" test the same
// with isSet.
struct Options {
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
  QCommandLineOption pdf{QStringLiteral("pdf")};
};

// The options with a value are given a value name, so the parser takes the next word as their
// value; "-style fusion a.xls" then leaves only "a.xls" as a file. Hiding them keeps them out of
// the parser's own help text.
void AddQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtOptionsWithValue) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// The first argument naming one of `unknown`, as it was typed (without "=value").
QString FirstUnknownAsTyped(const QStringList& arguments, const QStringList& unknown) {
  for (const QString& argument : arguments) {
    if (argument == QStringLiteral("--")) {
      break;
    }
    // A lone "-" is not an option name, so it is passed over here.
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
      continue;
    }
    // "--foo=1" gives "--foo", so the message shows the option without its value.
    const QString typed = argument.section(QLatin1Char('='), 0, 0);
    QString name = typed;
    while (name.startsWith(QLatin1Char('-'))) {
      name.remove(0, 1);
    }
    if (unknown.contains(name)) {
      return typed;
    }
  }
  // When no argument matches, the first unknown name is reported with two dashes.
  return unknown.isEmpty() ? QString() : QStringLiteral("--") + unknown.constFirst();
}

CommandLine Command(CommandLine::Action action, const QString& workbook = {},
                    const QString& pdf = {}, const QString& mistake = {}) {
  CommandLine line;
  line.action = action;
  line.workbook = workbook;
  line.pdf = pdf;
  line.mistake = mistake;
  return line;
}

CommandLine Mistake(const QString& text) {
  return Command(CommandLine::Action::ReportMistake, {}, {}, text);
}

}  // namespace

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
#ifdef _WIN32
  // argv holds each argument in the ANSI code page, where a Cyrillic file name on a Western
  // system is lost; the wide command line keeps it (QCoreApplication::arguments reads the same).
  int count = 0;
  // Entry 0 is the program's name and is skipped, as the argv loop below does. If the call fails,
  // the argv loop runs instead.
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) {
      arguments.push_back(QString::fromWCharArray(wide[i]));
    }
    LocalFree(wide);
    return arguments;
  }
#endif
  for (int i = 1; i < argc; ++i) {
    // decodeName reads the bytes in the local file-name encoding.
    arguments.push_back(QFile::decodeName(argv[i]));
  }
  return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform" is one option, as Qt reads it, not the letters p, l, a...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const Options options;
  parser.addOptions({options.help, options.version, options.pdf});
  AddQtOptions(parser);

  // The parser skips the first entry, the program's name.
  if (!parser.parse(QStringList{kProgram} + arguments)) {
    // An unknown option is reported as the user typed it, rather than as the bare name the parser
    // lists.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      return Mistake(QStringLiteral("unknown option '%1'").arg(
          FirstUnknownAsTyped(arguments, unknown)));
    }
    // Other failures, such as "-style" with no value after it, keep the parser's own text.
    return Mistake(parser.errorText());
  }
  // Help comes before version and before any file check, so "-h -v a.xls b.xls" only shows the
  // help. An unknown option still wins, because the parse failed before this point.
  if (parser.isSet(options.help)) {
    return Command(CommandLine::Action::ShowHelp);
  }
  if (parser.isSet(options.version)) {
    return Command(CommandLine::Action::ShowVersion);
  }
  const QStringList files = parser.positionalArguments();
  if (parser.isSet(options.pdf)) {
    // "--pdf a.xls" gives "(1 given)"; the two files' order is fixed: the workbook first, then the
    // PDF.
    if (files.size() != 2) {
      return Mistake(
          QStringLiteral("--pdf takes two files, the workbook and the PDF to write (%1 given)")
              .arg(files.size()));
    }
    return Command(CommandLine::Action::ExportPdf, files[0], files[1]);
  }
  if (files.size() > 1) {
    return Mistake(
        QStringLiteral("one workbook at a time can be opened (%1 files given)").arg(files.size()));
  }
  // value(0) is empty when no file was given, which StartWindows takes to mean no workbook.
  return Command(CommandLine::Action::Start, files.value(0));
}

QString HelpText() {
  return QStringLiteral(
      "Usage: tessarolite [FILE.xls]\n"
      "       tessarolite --pdf SCHEDULE.xls OUT.pdf\n"
      "Bar areas and bar schedules for reinforced-concrete design.\n"
      "\n"
      "Without arguments the program opens its area table. Given FILE.xls, an Excel\n"
      "97-2003 workbook, it also opens the specification window with that workbook\n"
      "loaded; a workbook that cannot be loaded is reported and the program starts as\n"
      "usual.\n"
      "\n"
      "Options:\n"
      "  --pdf SCHEDULE.xls OUT.pdf  write the bar schedule of the workbook\n"
      "                              SCHEDULE.xls as the PDF document OUT.pdf,\n"
      "                              without showing a window\n"
      "  -h, --help                  show this help and exit\n"
      "  -v, --version               show the version and exit\n"
      "  --                          end of options: a file name may start with '-'\n"
      "\n"
      "Numbers are read and written with the decimal separator of the locale (LC_ALL,\n"
      "LC_NUMERIC, LANG).\n"
      "\n"
      "Exit status:\n"
      "  0  the program ended normally, or the PDF was written\n"
      "  1  --pdf: the workbook could not be loaded or the PDF not written\n"
      "  2  the command line was wrong (an unknown option, several files)\n");
}

QString VersionText() {
  // TESSARO_VERSION must expand to a string literal, since it is joined to the other literals at
  // compile time.
  return kProgram + QStringLiteral(" " TESSARO_VERSION "\n");
}

QString MistakeText(const QString& mistake) {
  // Both %1 markers take the program's name and %2 takes the mistake, so the hint names the
  // program as it is installed.
  return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, mistake);
}

}  // namespace app
