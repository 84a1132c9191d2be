// The print preview of the bar schedule: the document laid out once, only the pages in view
// drawn, so a sheet of thousands of pages opens at once and memory stays bounded.
#pragma once

#include <QDialog>
#include <QProgressDialog>
#include <functional>
#include <memory>

#include "report/schedule_report.h"
#include "sumarm/ui/schedule_print.h"

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;

namespace sumarm::ui {

class PageView;

// A progress dialog for long documents: it shows only when the work takes a while, and its
// Cancel stops the document at the next page.
class PageProgressDialog {
 public:
  PageProgressDialog(QWidget* parent, const QString& label);
  ~PageProgressDialog();
  PageProgressDialog(const PageProgressDialog&) = delete;
  PageProgressDialog& operator=(const PageProgressDialog&) = delete;

  PageProgress callback();

 private:
  QProgressDialog dialog_;
};

class SchedulePreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Laid out on the default printer's paper (A4 or Letter by the locale without a printer)
  // with the document's margins.
  SchedulePreviewDialog(report::ScheduleReport schedule, DocumentHeading heading,
                        QWidget* parent = nullptr);
  ~SchedulePreviewDialog() override;

  int pageCount() const;
  int currentPage() const;  // from 1
  QPrinter& printer();
  // Pages drawn and kept for the view now.
  int cachedPageCount() const;

  // Tests answer the print dialog here (the printer as it would leave the dialog; true to
  // print) instead of the modal QPrintDialog; returns the previous hook.
  using PrintDialogHook = std::function<bool(QPrinter&)>;
  static PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);

  void showPage(int page);  // from 1
  void print();
  void setUpPage();

 private:
  void relayout();
  void pageChanged(int page);
  QAction* addCommand(const QString& text, const QString& tip, const QIcon& icon,
                      const QList<QKeySequence>& keys);

  report::ScheduleReport schedule_;
  DocumentHeading heading_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<ScheduleDocument> document_;
  PageView* view_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QLabel* pageTotal_ = nullptr;
};

}  // namespace sumarm::ui
