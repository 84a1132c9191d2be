// The specification window's print preview and PDF export: two window actions with their
// shortcuts, no control of their own, so the window keeps its layout.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "grid/ui/grid_widget.h"
#include "platform/application.h"
#include "report/schedule_report.h"
#include "sumarm/ui/schedule_preview.h"
#include "sumarm/ui/schedule_print.h"
#include "sumarm/ui/sumarm.h"
#include "sumarm/ui/workbook_commands.h"

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kPdfSuffix = QStringLiteral("pdf");

}  // namespace

void TSumarm_Form::buildPrintActions() {
  printAction_ = new QAction(QStringLiteral("Печат…"), this);
  printAction_->setObjectName(QStringLiteral("PrintAction"));
  printAction_->setShortcut(QKeySequence::Print);
  exportPdfAction_ = new QAction(QStringLiteral("Експорт в PDF…"), this);
  exportPdfAction_->setObjectName(QStringLiteral("ExportPdfAction"));
  exportPdfAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  for (QAction* action : {printAction_, exportPdfAction_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
  platform::Bind(printAction_, &QAction::triggered, this, [this] { printSchedule(); });
  platform::Bind(exportPdfAction_, &QAction::triggered, this, [this] { exportSchedulePdf(); });
}

QList<QAction*> TSumarm_Form::printActions() const {
  return {printAction_, exportPdfAction_};
}

QString TSumarm_Form::documentTitle() const {
  return sumarm::ui::ScheduleTitle(workbookPath_);
}

void TSumarm_Form::printSchedule() {
  // What is typed in an open cell edit belongs to the document, as a button click keeps it.
  StringGrid1->commitEdit();
  // The preview lays the document out on the default printer's paper, which its page setup
  // and print dialog can change, and draws only the pages in view.
  sumarm::ui::SchedulePreviewDialog preview(
      report::BuildScheduleReport(specification_.grid(), sumarm::ui::SheetNumberLocale()),
      {documentTitle(), QDate::currentDate()}, this);
  preview.exec();
}

void TSumarm_Form::exportSchedulePdf() {
  StringGrid1->commitEdit();
  const QString title = documentTitle();
  QFileDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Експорт в PDF"));
  dialog.setNameFilter(kPdfFilter);
  dialog.setDefaultSuffix(kPdfSuffix);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Named after the workbook and beside it; else where the last PDF went.
  const QString nearby = !workbookPath_.isEmpty() ? workbookPath_ : lastPdfPath_;
  if (!nearby.isEmpty()) {
    dialog.setDirectory(QFileInfo(nearby).absolutePath());
  }
  dialog.selectFile(QFileInfo(title).completeBaseName() + QStringLiteral(".") + kPdfSuffix);

  QString path = RunFileDialog(dialog);
  if (path.isEmpty()) {
    return;
  }
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QStringLiteral(".") + kPdfSuffix;
  }
  lastPdfPath_ = path;
  sumarm::ui::PageProgressDialog progress(this, QStringLiteral("Експорт в PDF…"));
  sumarm::ui::ExportSchedulePdf(specification_.grid(), sumarm::ui::SheetNumberLocale(), title, path,
                                progress.callback());
}
