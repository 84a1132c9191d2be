// The specification window's print preview and PDF export: two window actions with their
// shortcuts, no control of their own, so the window keeps its layout.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

#include "grid/ui/grid_widget.h"
#include "platform/application.h"
#include "platform/locale.h"
#include "report/schedule_report.h"
#include "sumarm/ui/schedule_print.h"
#include "sumarm/ui/sumarm.h"

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kPdfSuffix = QStringLiteral("pdf");

grid::NumberLocale SheetNumberLocale() {
  const platform::FormatSettings& settings = platform::CurrentFormatSettings();
  return {settings.decimalSeparator, settings.thousandSeparator};
}

// A progress dialog for long documents: it shows only when the work takes a while, and its
// Cancel stops the document at the next page.
class PageProgressDialog {
 public:
  PageProgressDialog(QWidget* parent, const QString& label)
      : dialog_(label, QStringLiteral("Отказ"), 0, 1, parent) {
    dialog_.setWindowTitle(QStringLiteral("Спецификация"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(250);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  ~PageProgressDialog() { dialog_.close(); }
  PageProgressDialog(const PageProgressDialog&) = delete;
  PageProgressDialog& operator=(const PageProgressDialog&) = delete;

  sumarm::ui::PageProgress callback() {
    return [this](int page, int pageCount) {
      if (dialog_.maximum() != pageCount) {
        dialog_.setMaximum(pageCount);
      }
      // A window-modal dialog's setValue lets the events through, the Cancel click among them.
      dialog_.setValue(page - 1);
      return !dialog_.wasCanceled();
    };
  }

 private:
  QProgressDialog dialog_;
};

// Qt gives a new window at most two thirds of the screen, which on a screen of 800 logical
// pixels (a laptop at 200 %) hides the end of the preview's toolbar, the print button among
// it, behind an arrow: such a preview gets its toolbar's width, within the screen.
void FitPreviewToItsToolbar(QPrintPreviewDialog& preview) {
  const auto* bar = preview.findChild<QToolBar*>();
  if (bar == nullptr) {
    return;
  }
  const QRect area = preview.screen()->availableGeometry();
  const QMargins margins =
      preview.layout() != nullptr ? preview.layout()->contentsMargins() : QMargins();
  const int wanted = bar->sizeHint().width() + margins.left() + margins.right();
  if (area.width() * 2 / 3 < wanted) {
    preview.resize(std::min(wanted, area.width()), area.height() * 2 / 3);
  }
}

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
  const report::ScheduleReport schedule =
      report::BuildScheduleReport(specification_.grid(), SheetNumberLocale());
  const sumarm::ui::DocumentHeading heading{documentTitle(), QDate::currentDate()};

  // The default printer's paper (A4 or Letter by the locale when there is no printer), which
  // the preview's page setup can change.
  QPrinter printer(QPrinter::HighResolution);
  sumarm::ui::SetDocumentMargins(printer);
  printer.setDocName(heading.title);
  printer.setCreator(QStringLiteral("Tessaro Lite"));

  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  preview.setWindowTitle(heading.title);
  FitPreviewToItsToolbar(preview);
  platform::Bind(&preview, &QPrintPreviewDialog::paintRequested, this,
                 [&preview, &schedule, &heading](QPrinter* target) {
                   PageProgressDialog progress(&preview, QStringLiteral("Подготовка за печат…"));
                   sumarm::ui::PaintSchedule(*target, schedule, heading, progress.callback());
                 });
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
  PageProgressDialog progress(this, QStringLiteral("Експорт в PDF…"));
  sumarm::ui::ExportSchedulePdf(specification_.grid(), SheetNumberLocale(), title, path,
                                progress.callback());
}
