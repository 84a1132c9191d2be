#include "app/pdf_command.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/command_line.h"
#include "platform/locale.h"
#include "sumarm/specification_sheet.h"
#include "sumarm/ui/schedule_print.h"
#include "sumarm/ui/workbook_commands.h"

namespace app {
namespace {

std::runtime_error CannotWrite(const QString& pdfPath, const QString& reason) {
  return std::runtime_error(
      QStringLiteral("Cannot write %1: %2").arg(pdfPath, reason).toStdString());
}

// Qt's own notes (a missing XDG_RUNTIME_DIR under cron, font warnings) would break the
// promise of one line on standard error that batch scripts read; real failures reach the
// user through the export's own message.
QtMessageHandler qtHandler = nullptr;

void QuietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler != nullptr) {
    qtHandler(type, context, message);
  }
}

// A message on one line, for a terminal or a log.
QString OneLine(QString message) {
  message.replace(QLatin1String("\r\n"), QLatin1String(" "));
  message.replace(QLatin1Char('\n'), QLatin1Char(' '));
  message.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return message.trimmed();
}

}  // namespace

void ExportWorkbookPdf(const QString& workbookPath, const QString& pdfPath) {
  sumarm::SpecificationSheet specification;
  specification.writeHeader();
  sumarm::ui::LoadSheetWorkbook(specification.grid(), workbookPath);

  // `--pdf a.xls a.xls` must not turn the schedule into its printout.
  const QString workbookFile = QFileInfo(workbookPath).canonicalFilePath();
  if (!workbookFile.isEmpty() && QFileInfo(pdfPath).canonicalFilePath() == workbookFile) {
    throw CannotWrite(pdfPath,
                      QStringLiteral("it is the workbook being exported. Name another file for "
                                     "the PDF."));
  }

  try {
    sumarm::ui::ExportSchedulePdf(specification.grid(), sumarm::ui::SheetNumberLocale(),
                                  sumarm::ui::ScheduleTitle(workbookPath), pdfPath);
  } catch (const std::exception& error) {
    const QString message = QString::fromStdString(error.what());
    if (message.contains(pdfPath)) {
      throw;
    }
    throw CannotWrite(pdfPath, message);
  }
}

int RunPdfCommand(int& argc, char** argv, const QString& workbookPath, const QString& pdfPath) {
  // Fonts and painting need a GUI application, but never a window: the offscreen platform
  // works in a terminal without a display and on a desktop alike.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietQtNotes);
  QString error;
  try {
    const QGuiApplication application(argc, argv);
    platform::ReloadFormatSettings();
    ExportWorkbookPdf(workbookPath, pdfPath);
    return kExitSuccess;
  } catch (const std::exception& failure) {
    error = QString::fromStdString(failure.what());
  } catch (...) {
    error = QStringLiteral("Cannot write %1: an unexpected error stopped the export.").arg(pdfPath);
  }
  const QByteArray line =
      (QStringLiteral("tessarolite: ") + OneLine(error) + QLatin1Char('\n')).toLocal8Bit();
  std::fputs(line.constData(), stderr);
  return kExitFailure;
}

}  // namespace app
