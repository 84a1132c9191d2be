/*
 * Gives the window its .xls save and load commands and the number locales built from the user's
 * current format settings. When the workbook header is present, a save hands the sheet to the
 * workbook writer and turns its report into the notice to show, and a load hands the sheet to the
 * reader. Without that header, both commands throw arith::Exception.
 */
#include "sumarm/ui/workbook_commands.h"

#include "arith/arith.h"
#include "platform/locale.h"

#if __has_include("sumarm/workbook.h")
#include "sumarm/workbook.h"
// An undefined TESSARO_HAVE_WORKBOOK counts as 0 in the #if below, so without the header the
// throwing versions are compiled.
#define TESSARO_HAVE_WORKBOOK 1
#endif

namespace sumarm::ui {

QString OverwriteQuestion(const QString& path) {
  QString text = QStringLiteral("File %s already exists\rOk to overwrite ?");
  text.replace(QStringLiteral("%s"), path);
  return text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
}

grid::NumberLocale SheetNumberLocale() {
  const platform::FormatSettings& settings = platform::CurrentFormatSettings();
  return {settings.decimalSeparator, settings.thousandSeparator};
}

#if TESSARO_HAVE_WORKBOOK

namespace {

// The user's separators and currency symbol as they are now.
xls::FormatLocale WorkbookLocale() {
  const platform::FormatSettings& settings = platform::CurrentFormatSettings();
  return {settings.decimalSeparator, settings.thousandSeparator,
          settings.currencySymbol.toStdString()};
}

}  // namespace

QString SaveSheetWorkbook(const grid::CellGrid& sheet, const QString& path) {
  const sumarm::SaveReport report =
      sumarm::SaveWorkbook(sheet, path.toStdString(), WorkbookLocale());
  return QString::fromStdString(sumarm::KeptAsTextNotice(report));
}

void LoadSheetWorkbook(grid::CellGrid& sheet, const QString& path) {
  sumarm::LoadWorkbook(sheet, path.toStdString(), WorkbookLocale());
}

#else

QString SaveSheetWorkbook(const grid::CellGrid&, const QString&) {
  throw arith::Exception("Saving workbooks is not available in this build.");
}

void LoadSheetWorkbook(grid::CellGrid&, const QString&) {
  throw arith::Exception("Loading workbooks is not available in this build.");
}

#endif

}  // namespace sumarm::ui
