// Ctrl+P and Ctrl+Shift+P typed to the specification window's focus widget: the print
// preview of the schedule (its keys and its print path), and the PDF export through its
// save dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <deque>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "grid/ui/grid_widget.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/locale.h"
#include "sumarm/ui/schedule_preview.h"
#include "sumarm/ui/sumarm.h"
#include "tests/qt_main/shown_errors.h"

namespace {

using platform::testing_support::ShownErrors;

QString PdfText(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), path, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// What a file dialog offered when it was shown.
struct OfferedFile {
  QFileDialog::AcceptMode mode;
  QStringList filters;
  QString name;
  QString folder;
};

class PrintKeys : public testing::Test {
 protected:
  PrintKeys() {
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    platform::ReloadFormatSettings();
    TSumarm_Form::SetFileDialogHook([this](QFileDialog& dialog) {
      const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      offered_.push_back({dialog.acceptMode(), dialog.nameFilters(),
                          nameBox != nullptr ? nameBox->text() : QString(),
                          dialog.directory().absolutePath()});
      if (answers_.empty()) {
        return QString();
      }
      const QString answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    // Manual mode: 5 bars of 12 mm, 350 cm long, computed as the window does.
    grid::CellGrid& sheet = form_.sheet();
    sheet.setCell(0, 1, "5");
    sheet.setCell(1, 1, "12");
    sheet.setCell(2, 1, "350");
    form_.specification().computeManualMode({U',', U' '});
  }
  ~PrintKeys() override {
    TSumarm_Form::SetFileDialogHook({});
    QLocale::setDefault(QLocale::c());
    platform::ReloadFormatSettings();
  }

  void ShowActive() {
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    // After a dialog the focus comes back with the window's next activation.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
  }

  void TypeToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  // Types Ctrl+P and runs `look` on the preview from the event loop its modal run keeps,
  // then closes it (unless `look` did); false when no preview came up.
  bool WithPreview(const std::function<void(sumarm::ui::SchedulePreviewDialog&)>& look) {
    bool seen = false;
    int waited = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* preview =
          qobject_cast<sumarm::ui::SchedulePreviewDialog*>(QApplication::activeModalWidget());
      if (preview == nullptr || !preview->isVisible() || !preview->isActiveWindow()) {
        if (++waited > 500 && QApplication::activeModalWidget() != nullptr) {
          QApplication::activeModalWidget()->close();
        }
        return;
      }
      poll.stop();
      seen = true;
      look(*preview);
      if (preview->isVisible()) {
        preview->reject();
      }
    });
    poll.start();
    form_.activateWindow();
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) {
      return false;
    }
    TypeToFocus(Qt::Key_P, Qt::ControlModifier);
    return seen;
  }

  // "N / M" as the preview's toolbar shows it.
  static QString PageShown(const QWidget& preview) {
    const auto* box = preview.findChild<QLineEdit*>(QStringLiteral("PageNumber"));
    const auto* total = preview.findChild<QLabel*>(QStringLiteral("PageCount"));
    if (box == nullptr || total == nullptr) {
      return {};
    }
    return (box->text() + total->text()).simplified();
  }

  // The largest sheet: rows of 5 bars of 12 mm, 350 cm, computed by the window.
  void FillSheet(int rows) {
    grid::CellGrid& sheet = form_.sheet();
    sheet.setRowCount(rows);
    for (int row = 1; row < rows - 1; ++row) {
      sheet.setCell(0, row, "5");
      sheet.setCell(1, row, "12");
      sheet.setCell(2, row, "350");
      sheet.setCell(4, row, "0,89");
    }
  }

  QTemporaryDir folder_;
  std::deque<QString> answers_;
  std::vector<OfferedFile> offered_;
  TSumarm_Form form_;
  platform::testing_support::RecordShownErrors recordErrors_;
};

TEST_F(PrintKeys, CtrlPShowsThePreviewOfTheSchedule) {
  ASSERT_EQ(form_.sheet().cell(6, 1), "15,575");
  ShowActive();
  QString title;
  int pages = -1;
  QPageLayout layout;
  QString shownPage;
  ASSERT_TRUE(WithPreview([&](sumarm::ui::SchedulePreviewDialog& preview) {
    title = preview.windowTitle();
    pages = preview.pageCount();
    layout = preview.printer().pageLayout();
    shownPage = PageShown(preview);
  }));

  EXPECT_EQ(pages, 1);
  EXPECT_EQ(shownPage, QStringLiteral("1 / 1"));
  EXPECT_EQ(title, QStringLiteral("Спецификация"));
  // The printer's paper, upright, with office margins.
  EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
  EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
  // The window gained no control: the commands are actions of the window.
  QStringList names;
  for (const QAction* action : form_.printActions()) {
    names << action->text() + QStringLiteral(" ") + action->shortcut().toString();
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("Печат… Ctrl+P"),
                                QStringLiteral("Експорт в PDF… Ctrl+Shift+P")}));
}

TEST_F(PrintKeys, CtrlShiftPExportsAPdfNamedAfterTheWorkbook) {
  ShowActive();
  // Before any save the document is "Спецификация"; Cancel writes nothing.
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(offered_.size(), 1U);
  EXPECT_EQ(offered_[0].mode, QFileDialog::AcceptSave);
  EXPECT_EQ(offered_[0].filters, QStringList{QStringLiteral("PDF (*.pdf)")});
  EXPECT_EQ(offered_[0].name, QStringLiteral("Спецификация.pdf"));
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());

  // Saved as a workbook, the sheet's PDF is offered beside it under its name; a name typed
  // without extension gets ".pdf".
  const QString workbook = folder_.filePath(QStringLiteral("греда Б3.xls"));
  answers_ = {workbook, folder_.filePath(QStringLiteral("за обекта"))};
  QTest::mouseClick(form_.Save_BitBtn, Qt::LeftButton);
  ASSERT_TRUE(QFileInfo::exists(workbook));
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(offered_.size(), 3U);
  EXPECT_EQ(offered_[2].name, QStringLiteral("греда Б3.pdf"));
  EXPECT_EQ(offered_[2].folder, QFileInfo(folder_.path()).absoluteFilePath());

  const QString pdf = folder_.filePath(QStringLiteral("за обекта.pdf"));
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("греда Б3.xls"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("15,575"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Страница 1 от 1"))) << text.toStdString();
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
}

TEST_F(PrintKeys, ExportToAnUnwritablePlaceIsShownAsAnError) {
  ShowActive();
  answers_ = {folder_.filePath(QStringLiteral("no such folder/x.pdf"))};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(ShownErrors().size(), 1U);
  EXPECT_TRUE(ShownErrors()[0].startsWith(QStringLiteral("Cannot write the PDF file ")))
      << ShownErrors()[0].toStdString();
}

}  // namespace

namespace {

// A long sheet's export shows a progress dialog; its Cancel stops the export and leaves no
// file.
TEST_F(PrintKeys, CancelInTheProgressDialogStopsALongExport) {
  FillSheet(65535);
  ShowActive();
  const QString pdf = folder_.filePath(QStringLiteral("long.pdf"));
  answers_ = {pdf};
  bool cancelled = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (progress == nullptr || !progress->isVisible() || cancelled) {
      return;
    }
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отказ"));
    EXPECT_LT(progress->value(), progress->maximum());
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    cancelled = true;
  });
  poll.start();
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  poll.stop();

  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  EXPECT_TRUE(ShownErrors().empty());
}

}  // namespace

namespace {

// Text typed into a cell whose edit is still open goes into the PDF, the edit ended keeping it.
TEST_F(PrintKeys, ExportKeepsTheTextOfAnOpenCellEdit) {
  ShowActive();
  ASSERT_EQ(QApplication::focusWidget(), form_.StringGrid1);
  ASSERT_TRUE(form_.sheet().gotoCell(3, 1));
  // Each key to whichever widget has the focus: the first one opens the cell's editor.
  for (const QChar character : QStringLiteral("4,52")) {
    QTest::keyClicks(QApplication::focusWidget(), QString(character));
  }
  ASSERT_TRUE(form_.StringGrid1->isEditing());
  const QString pdf = folder_.filePath(QStringLiteral("edited.pdf"));
  answers_ = {pdf};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(form_.StringGrid1->isEditing());
  EXPECT_EQ(form_.sheet().cell(3, 1), "4,52");
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("350\\s+4,52\\s+0,89"))))
      << text.toStdString();
}

}  // namespace

namespace {

// Numbers as long as the program's 15 digits make them are printed whole, set smaller in
// their column, never cut with an ellipsis: a supplier orders by them.
TEST_F(PrintKeys, ExportPrintsLongNumbersWhole) {
  grid::CellGrid& sheet = form_.sheet();
  sheet.setCell(0, 1, "123457");
  sheet.setCell(2, 1, "133,333333333333");
  sheet.setCell(5, 1, "164609,333333333");
  sheet.setCell(6, 1, "146173,088");
  sheet.setCell(6, 2, "146173,088");
  ShowActive();
  const QString pdf = folder_.filePath(QStringLiteral("long numbers.pdf"));
  answers_ = {pdf};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
  const QString text = PdfText(pdf);
  EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(
      QStringLiteral("123457\\s+12\\s+133,333333333333\\s.*164609,333333333\\s+146173,088"))))
      << text.toStdString();
  // The summary's line for 12 mm.
  EXPECT_TRUE(text.contains(
      QRegularExpression(QStringLiteral("12\\s+123457\\s+164609,333333333\\s+146173,088"))))
      << text.toStdString();
}

// A PDF made read-only is refused with a message and stays as it was, as a workbook does.
TEST_F(PrintKeys, ExportLeavesAReadOnlyPdfAlone) {
  ShowActive();
  const QString pdf = folder_.filePath(QStringLiteral("issued.pdf"));
  QFile issued(pdf);
  ASSERT_TRUE(issued.open(QIODevice::WriteOnly));
  issued.write("%PDF-1.4 the issued revision\n");
  issued.close();
  ASSERT_TRUE(issued.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  answers_ = {pdf};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(ShownErrors().size(), 1U);
  EXPECT_TRUE(ShownErrors()[0].contains(QStringLiteral("the file is read-only")))
      << ShownErrors()[0].toStdString();
  ASSERT_TRUE(issued.open(QIODevice::ReadOnly));
  EXPECT_EQ(issued.readAll(), QByteArray("%PDF-1.4 the issued revision\n"));
  EXPECT_FALSE(QFileInfo(pdf).permissions() &
               (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

namespace {

// On a screen of 800 logical pixels (a 1600-pixel laptop at 200 %) the preview shows its
// whole toolbar, the print button included, not an arrow hiding its end.
TEST_F(PrintKeys, PreviewShowsItsWholeToolbar) {
  ShowActive();
  ASSERT_LE(form_.screen()->availableGeometry().width(), 800);
  QStringList hidden;
  ASSERT_TRUE(WithPreview([&](sumarm::ui::SchedulePreviewDialog& preview) {
    auto* bar = preview.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->actions()) {
      QWidget* button = bar->widgetForAction(action);
      if (!action->isSeparator() && (button == nullptr || !button->isVisible())) {
        hidden << action->text();
      }
    }
    EXPECT_GE(bar->actions().size(), 12);
    EXPECT_TRUE(preview.frameGeometry().width() <= preview.screen()->availableGeometry().width())
        << preview.frameGeometry().width();
    EXPECT_TRUE(preview.frameGeometry().height() <=
                preview.screen()->availableGeometry().height())
        << preview.frameGeometry().height();
  }));
  EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

namespace {

int PdfPages(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {path});
  EXPECT_TRUE(process.waitForFinished(60000));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
          .match(QString::fromUtf8(process.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The preview of the largest sheet opens on its first page of as many as the PDF export
// has, the navigation keys typed to its focus widget move through them, End to the summary,
// and only the pages in view are drawn.
TEST_F(PrintKeys, PreviewOfTheLargestSheetMovesByKeys) {
  FillSheet(65535);
  ShowActive();
  const QString pdf = folder_.filePath(QStringLiteral("long.pdf"));
  answers_ = {pdf};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  const int exported = PdfPages(pdf);
  ASSERT_GT(exported, 1000);
  ShowActive();

  std::vector<QString> shown;
  int cached = -1;
  ASSERT_TRUE(WithPreview([&](sumarm::ui::SchedulePreviewDialog& preview) {
    preview.repaint();
    shown.push_back(PageShown(preview));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_End, Qt::NoModifier},   {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},  {Qt::Key_PageDown, Qt::NoModifier},
        {Qt::Key_Plus, Qt::ControlModifier}, {Qt::Key_Minus, Qt::ControlModifier},
        {Qt::Key_End, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
      preview.repaint();
      shown.push_back(PageShown(preview));
    }
    cached = preview.cachedPageCount();
  }));
  const QString last = QString::number(exported);
  const QString of = QStringLiteral(" / ") + last;
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("1") + of, last + of,
                                         QString::number(exported - 1) + of,
                                         QStringLiteral("1") + of, QStringLiteral("2") + of,
                                         QStringLiteral("2") + of, QStringLiteral("2") + of,
                                         last + of}));
  EXPECT_GE(cached, 1);
  EXPECT_LE(cached, 12);
  // The last page is the summary's: the export's says so.
  QProcess lastPage;
  lastPage.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), last, QStringLiteral("-l"),
                                              last, QStringLiteral("-layout"), pdf,
                                              QStringLiteral("-")});
  ASSERT_TRUE(lastPage.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(lastPage.readAllStandardOutput())
                  .contains(QStringLiteral("Обобщение по диаметри")));
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
}

// The preview's Print (Ctrl+P typed to it) prints through the printer the print dialog set
// up: to a PDF file here, the same pages and texts as the export, or only the range asked.
TEST_F(PrintKeys, PreviewPrintsWhatTheExportWrites) {
  FillSheet(300);
  ShowActive();
  const QString exported = folder_.filePath(QStringLiteral("export.pdf"));
  answers_ = {exported};
  TypeToFocus(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  const int pages = PdfPages(exported);
  ASSERT_GT(pages, 3);
  ShowActive();

  struct Case {
    int from, to;  // 0: all pages
    QString file;
  };
  const Case cases[] = {{0, 0, folder_.filePath(QStringLiteral("all.pdf"))},
                        {2, 3, folder_.filePath(QStringLiteral("range.pdf"))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const auto previous = sumarm::ui::SchedulePreviewDialog::SetPrintDialogHook(
        [&](QPrinter& printer) {
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(c.file);
          printer.setPageSize(QPageSize(QPageSize::A4));
          if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
          }
          return true;
        });
    bool closed = false;
    ASSERT_TRUE(WithPreview([&](sumarm::ui::SchedulePreviewDialog& preview) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
      closed = !preview.isVisible();
    }));
    sumarm::ui::SchedulePreviewDialog::SetPrintDialogHook(previous);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(QFileInfo::exists(c.file));
    if (c.from == 0) {
      EXPECT_EQ(PdfPages(c.file), pages);
      EXPECT_EQ(PdfText(c.file).simplified(), PdfText(exported).simplified());
    } else {
      EXPECT_EQ(PdfPages(c.file), c.to - c.from + 1);
      const QString text = PdfText(c.file);
      EXPECT_TRUE(text.contains(QStringLiteral("Страница 2 от %1").arg(pages))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Страница 3 от %1").arg(pages))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("Страница 1 от"))) << text.toStdString();
    }
  }
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().toStdString();
}

}  // namespace

namespace {

// The toolbar clicked where its buttons are, and a page number typed into its page box: the
// pages move and the zoom grows, shrinks and fits the whole page into the view.
TEST_F(PrintKeys, PreviewToolbarClicksAndPageBox) {
  FillSheet(300);
  ShowActive();
  std::vector<QString> shown;
  std::vector<int> heights;  // of all the pages, as the view scrolls them
  bool wholePageFits = false;
  ASSERT_TRUE(WithPreview([&](sumarm::ui::SchedulePreviewDialog& preview) {
    auto* bar = preview.findChild<QToolBar*>();
    auto* view = preview.findChild<QAbstractScrollArea*>(QStringLiteral("PreviewPages"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(view, nullptr);
    const auto click = [&](const QString& text) {
      for (QAction* action : bar->actions()) {
        if (action->text() == text) {
          QWidget* button = bar->widgetForAction(action);
          QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
          return;
        }
      }
      ADD_FAILURE() << "no button " << text.toStdString();
    };
    const auto height = [&] {
      return view->verticalScrollBar()->maximum() + view->viewport()->height();
    };
    click(QStringLiteral("Следваща"));
    shown.push_back(PageShown(preview));
    click(QStringLiteral("Последна"));
    shown.push_back(PageShown(preview));
    click(QStringLiteral("Предишна"));
    shown.push_back(PageShown(preview));
    click(QStringLiteral("Първа"));
    shown.push_back(PageShown(preview));
    auto* box = preview.findChild<QLineEdit*>(QStringLiteral("PageNumber"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    shown.push_back(PageShown(preview));

    heights.push_back(height());
    click(QStringLiteral("+"));
    heights.push_back(height());
    click(QStringLiteral("−"));
    click(QStringLiteral("−"));
    heights.push_back(height());
    click(QStringLiteral("Цяла страница"));
    preview.repaint();
    // A whole page in the view: the view scrolls by about a page per page.
    wholePageFits = view->verticalScrollBar()->maximum() + view->viewport()->height() <=
                    preview.pageCount() * (view->viewport()->height() + 12);
  }));
  ASSERT_EQ(shown.size(), 5U);
  const QString of = shown[1].section(QLatin1Char(' '), 1);
  const int pages = shown[1].section(QLatin1Char(' '), 0, 0).toInt();
  ASSERT_GT(pages, 3);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("2 ") + of,
                                         QString::number(pages) + QStringLiteral(" ") + of,
                                         QString::number(pages - 1) + QStringLiteral(" ") + of,
                                         QStringLiteral("1 ") + of, QStringLiteral("3 ") + of}));
  ASSERT_EQ(heights.size(), 3U);
  EXPECT_GT(heights[1], heights[0]);
  EXPECT_LT(heights[2], heights[0]);
  EXPECT_TRUE(wholePageFits);
}

}  // namespace
