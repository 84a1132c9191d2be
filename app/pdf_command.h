// tessarolite --pdf: the bar schedule of a workbook written as a PDF, without a window.
#pragma once

#include <QString>

namespace app {

// Loads the workbook at `workbookPath` into a new specification sheet, as "Четене" does, and
// writes its schedule as the PDF at `pdfPath`, titled with the workbook's file name, numbers
// read with the user's decimal separator. Needs a QGuiApplication. Throws std::runtime_error
// whose message names the file at fault (the workbook that cannot be loaded, the PDF that
// cannot be written); no PDF is left then. The workbook itself is never written.
void ExportWorkbookPdf(const QString& workbookPath, const QString& pdfPath);

// The whole --pdf run: an application object on the offscreen platform (no display needed),
// the export, and 0; or the error on one line of standard error and 1.
int RunPdfCommand(int& argc, char** argv, const QString& workbookPath, const QString& pdfPath);

}  // namespace app
