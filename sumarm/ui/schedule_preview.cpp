/*
 * Shows a schedule report as a print preview: a dialog with a toolbar above a scroll area that
 * stacks the pages one under the other, plus the progress dialog that printing and PDF export
 * report pages to. The dialog owns a high-resolution QPrinter. Its relayout builds a
 * ScheduleDocument for that printer's page layout and hands it to PageView with the paper size,
 * paint origin and resolution in device pixels. PageView draws a page into an image only when it
 * scrolls into view and keeps a most-recently-shown list that it trims after each paint. It
 * reports the page across the middle of the view back to the dialog, which writes it into the page
 * box. Printing asks either the installed hook or a QPrintDialog, then PaintSchedule paints the
 * chosen range with a PageProgressDialog's callback.
 */
#include "sumarm/ui/schedule_preview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

#include "platform/application.h"

namespace sumarm::ui {

// The range starts at 0 to 1; the callback sets the real maximum, the page count, on its first
// call.
PageProgressDialog::PageProgressDialog(QWidget* parent, const QString& label)
    : dialog_(label, QStringLiteral("Отказ"), 0, 1, parent) {
  dialog_.setWindowTitle(QStringLiteral("Спецификация"));
  dialog_.setWindowModality(Qt::WindowModal);
  // A job that finishes within 250 ms never shows the dialog. With auto-reset off, reaching the
  // maximum does not reset the dialog or clear its canceled state; the destructor closes it.
  dialog_.setMinimumDuration(250);
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
}

PageProgressDialog::~PageProgressDialog() {
  dialog_.close();
}

// The lambda captures this, so it must not be called after this PageProgressDialog is destroyed.
// Pages are 1-based: page 3 of 10 sets the value to 2, the pages already done. It returns false
// once Cancel is clicked, telling the caller to stop.
PageProgress PageProgressDialog::callback() {
  return [this](int page, int pageCount) {
    if (dialog_.maximum() != pageCount) {
      dialog_.setMaximum(pageCount);
    }
    // A window-modal dialog's setValue lets the events through, the Cancel click among them.
    dialog_.setValue(page - 1);
    return !dialog_.wasCanceled();
  };
}

namespace {

// One function-local hook is shared by every preview dialog. While it is empty, print() shows a
// real QPrintDialog.
SchedulePreviewDialog::PrintDialogHook& PrintHook() {
  static SchedulePreviewDialog::PrintDialogHook hook;
  return hook;
}

constexpr int kGap = 12;            // between pages and around them, in view pixels
// Each zoom press multiplies or divides the zoom by this factor.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;    // of the paper's size on the screen
// At most 400 % of the paper's real size on the screen.
constexpr double kMaxZoom = 4.0;
// Drawn pages kept for scrolling back: the pages in view always, others up to this many
// and this size (a high zoom's pages are large).
constexpr int kCachePages = 8;
// 64 MiB of cached page images, counted with QImage::sizeInBytes.
constexpr qsizetype kCacheBytes = 64LL * 1024 * 1024;

}  // namespace

// The pages one under the other, each drawn when it comes into view and kept in a small
// cache of images at the screen's pixel ratio.
class PageView final : public QAbstractScrollArea {
 public:
  // Width and WholePage recompute the scale on every relayout; None keeps the scale that zoomBy
  // set.
  enum class Fit { Width, WholePage, None };

  // pageChanged receives the 1-based current page whenever scrolling or showPage changes it.
  PageView(QWidget* parent, std::function<void(int)> pageChanged)
      : QAbstractScrollArea(parent), pageChanged_(std::move(pageChanged)) {
    setObjectName(QStringLiteral("PreviewPages"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
  }

  // `paper` and `paintOrigin` in the document's device pixels; `dotsPerInch` is its
  // resolution.
  void setDocument(const ScheduleDocument* document, QSizeF paper, QPointF paintOrigin,
                   double dotsPerInch) {
    // Cached images belong to the previous document, so they are dropped. The current page is
    // clamped into the new page count, and stays 1 when there are no pages.
    document_ = document;
    paper_ = paper;
    paintOrigin_ = paintOrigin;
    dotsPerInch_ = dotsPerInch;
    cache_.clear();
    current_ = std::clamp(current_, 1, std::max(1, pageCount()));
    updateGeometry();
    relayout();
  }

  int pageCount() const { return document_ != nullptr ? document_->pageCount() : 0; }
  int currentPage() const { return current_; }
  int cachedCount() const { return static_cast<int>(cache_.size()); }

  void setFit(Fit fit) {
    fit_ = fit;
    relayout();
  }
  void zoomBy(double factor) {
    // hundred is the scale at which the paper shows at its real size: logical screen dpi over
    // document dpi. For example, 96 / 1200 = 0.08, so scale_ 0.16 is zoom 2.0; one zoom-in step
    // gives 2.5 and scale_ 0.2, within 0.1 to 4.0.
    const double hundred = logicalDpiX() / dotsPerInch_;
    const double zoom = std::clamp(scale_ / hundred * factor, kMinZoom, kMaxZoom);
    fit_ = Fit::None;
    scale_ = zoom * hundred;
    relayout();
  }

  void showPage(int page) {
    if (pageCount() == 0) {
      return;
    }
    current_ = std::clamp(page, 1, pageCount());
    // Scrolling would otherwise make followScroll pick the page across the middle of the view,
    // which can be a neighbour of the requested one.
    following_ = false;
    // Puts the page's top one gap below the view's top. The scroll bar clamps the value, so the
    // last pages may stop short of the top.
    verticalScrollBar()->setValue(pageTop(current_) - kGap);
    following_ = true;
    viewport()->update();
    pageChanged_(current_);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    if (pageCount() == 0) {
      return;
    }
    const QSize size = pageSize();
    const int top = verticalScrollBar()->value();
    const int left = pageLeft() - horizontalScrollBar()->value();
    // First page that can reach the view. With stride 1012 and top 2100, (2088 / 1012) + 1 = 3;
    // page 3's top at 12 + 2 × 1012 = 2036 sits 64 pixels above the view. Near the top, integer
    // division gives 0 and max keeps page 1.
    const int first = std::max(1, (top - kGap) / pageStride() + 1);
    std::vector<int> shown;
    for (int page = first; page <= pageCount(); ++page) {
      const int y = pageTop(page) - top;
      if (y >= viewport()->height()) {
        break;
      }
      const QRect rect(left, y, size.width(), size.height());
      // A shadow two pixels down and right of the page.
      painter.fillRect(rect.translated(2, 2), palette().shadow());
      painter.drawImage(rect, image(page));
      shown.push_back(page);
    }
    // Trimming after painting lets every page drawn this time survive.
    trimCache(shown);
  }

 private:
  int pageStride() const { return pageSize().height() + kGap; }
  // Page 1 starts one gap below the top, and each following page one stride further down.
  int pageTop(int page) const { return kGap + (page - 1) * pageStride(); }
  int pageLeft() const {
    // Centred horizontally, but never closer than one gap to the left edge when the page is wider
    // than the view.
    return std::max(kGap, (viewport()->width() - pageSize().width()) / 2);
  }
  QSize pageSize() const {
    return QSize(std::max(1, static_cast<int>(std::lround(paper_.width() * scale_))),
                 std::max(1, static_cast<int>(std::lround(paper_.height() * scale_))));
  }

  void relayout() {
    // An empty paper size is what the dialog's relayout passes while it swaps documents; nothing
    // is laid out then.
    if (paper_.isEmpty()) {
      return;
    }
    const double previous = scale_;
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    if (fit_ == Fit::Width) {
      // Example: a 800-pixel viewport leaves 776 pixels of room; A4 at 1200 dpi is 9921 pixels
      // wide, so the scale is about 0.078.
      scale_ = std::max(1, room.width()) / paper_.width();
    } else if (fit_ == Fit::WholePage) {
      scale_ = std::min(std::max(1, room.width()) / paper_.width(),
                        std::max(1, room.height()) / paper_.height());
    }
    if (scale_ != previous) {
      // Cached images were drawn at the old size, so they are discarded.
      cache_.clear();
    }
    const QSize size = pageSize();
    // Computed in 64 bits because many pages times the stride can pass INT_MAX. The range is
    // clamped back into int.
    const qint64 height = static_cast<qint64>(pageCount()) * pageStride() + kGap;
    const int pageStep = viewport()->height();
    verticalScrollBar()->setPageStep(pageStep);
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::min<qint64>(INT_MAX, std::max<qint64>(0, height - pageStep))));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, size.width() + 2 * kGap - viewport()->width()));
    // The page in view stays in view across a change of zoom.
    following_ = false;
    verticalScrollBar()->setValue(pageTop(current_) - kGap);
    following_ = true;
    viewport()->update();
  }

  // The page the reader is on after a scroll: the one across the middle of the view, the
  // first and last at either end.
  void followScroll() {
    if (!following_ || pageCount() == 0) {
      return;
    }
    const QScrollBar* bar = verticalScrollBar();
    // The page under the view's middle. With value 2000, a view 600 high and stride 1012: 2300 /
    // 1012 + 1 = 3.
    int page = (bar->value() + viewport()->height() / 2) / pageStride() + 1;
    // At either end of the scroll range the first or last page counts as current, even when it
    // never reaches the middle.
    if (bar->value() == bar->minimum()) {
      page = 1;
    } else if (bar->value() == bar->maximum()) {
      page = pageCount();
    }
    page = std::clamp(page, 1, pageCount());
    if (page != current_) {
      current_ = page;
      pageChanged_(current_);
    }
  }

  const QImage& image(int page) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->first == page) {
        // A hit moves the entry to the front without copying the image, marking it most recently
        // shown.
        cache_.splice(cache_.begin(), cache_, it);
        return cache_.front().second;
      }
    }
    const double ratio = devicePixelRatioF();
    const QSize size = pageSize();
    // The image has the view size times the screen's pixel ratio in real pixels. Setting the ratio
    // makes drawImage fit it to the logical rectangle.
    QImage drawn(QSize(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio))),
                 QImage::Format_RGB32);
    drawn.setDevicePixelRatio(ratio);
    // The page's fonts are sized in points at the document's resolution.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch_ / 0.0254));
    drawn.setDotsPerMeterX(dotsPerMetre);
    drawn.setDotsPerMeterY(dotsPerMetre);
    drawn.fill(Qt::white);
    {
      QPainter painter(&drawn);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
      // Maps document pixels onto the image. The translation places drawing at the paint rectangle
      // inside the paper, and paintPage takes a 0-based page.
      painter.scale(static_cast<double>(size.width()) / paper_.width(),
                    static_cast<double>(size.height()) / paper_.height());
      painter.translate(paintOrigin_);
      document_->paintPage(painter, page - 1);
    }
    cache_.emplace_front(page, std::move(drawn));
    return cache_.front().second;
  }

  // Walks from most to least recently shown. Pages in view are always kept and counted; any other
  // page is kept only while fewer than kCachePages are kept and its bytes still fit in
  // kCacheBytes.
  void trimCache(const std::vector<int>& shown) {
    qsizetype bytes = 0;
    int kept = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
      const bool inView = std::find(shown.begin(), shown.end(), it->first) != shown.end();
      if (!inView && (kept >= kCachePages || bytes + it->second.sizeInBytes() > kCacheBytes)) {
        it = cache_.erase(it);
      } else {
        bytes += it->second.sizeInBytes();
        ++kept;
        ++it;
      }
    }
  }

  std::function<void(int)> pageChanged_;
  const ScheduleDocument* document_ = nullptr;
  QSizeF paper_;
  QPointF paintOrigin_;
  double dotsPerInch_ = 1200;
  // Replaced by the first relayout while the fit is Width.
  double scale_ = 0.1;  // view pixels per document pixel
  Fit fit_ = Fit::Width;
  int current_ = 1;
  bool following_ = true;
  std::list<std::pair<int, QImage>> cache_;  // most recently shown first
};

SchedulePreviewDialog::SchedulePreviewDialog(report::ScheduleReport schedule,
                                             DocumentHeading heading, QWidget* parent)
    : QDialog(parent),
      schedule_(std::move(schedule)),
      heading_(std::move(heading)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(heading_.title);
  // Margins are set before the first relayout, which lays out pages from the printer's page
  // layout.
  SetDocumentMargins(*printer_);
  printer_->setDocName(heading_.title);
  printer_->setCreator(QStringLiteral("Tessaro Lite"));

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewToolBar"));
  bar->setFloatable(false);
  bar->setMovable(false);
  view_ = new PageView(this, [this](int page) { pageChanged(page); });

  QStyle* look = style();
  QAction* printAction = addCommand(QStringLiteral("Печат…"), QStringLiteral("Печат"), QIcon(),
                                    {QKeySequence::Print});
  QAction* setupAction = addCommand(QStringLiteral("Страница…"),
                                    QStringLiteral("Хартия и полета"), QIcon(), {});
  QAction* fitWidth = addCommand(QStringLiteral("По ширина"),
                                 QStringLiteral("Страницата по ширината на прозореца"), QIcon(), {});
  QAction* wholePage = addCommand(QStringLiteral("Цяла страница"),
                                  QStringLiteral("Цялата страница в прозореца"), QIcon(), {});
  // Only the two fit modes are checkable. A zoom step unchecks whichever is checked, which the
  // ExclusiveOptional policy set below allows.
  auto* fits = new QActionGroup(this);
  for (QAction* action : {fitWidth, wholePage}) {
    action->setCheckable(true);
    fits->addAction(action);
  }
  fitWidth->setChecked(true);
  QAction* zoomOut = addCommand(QStringLiteral("−"), QStringLiteral("Намали (Ctrl+-)"), QIcon(),
                                {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  // Ctrl+= zooms in as well, since Ctrl++ is hard to type where + needs Shift.
  QAction* zoomIn = addCommand(
      QStringLiteral("+"), QStringLiteral("Увеличи (Ctrl++)"), QIcon(),
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* firstAction =
      addCommand(QStringLiteral("Първа"), QStringLiteral("Първа страница (Home)"),
                 look->standardIcon(QStyle::SP_MediaSkipBackward), {QKeySequence(Qt::Key_Home)});
  QAction* previousAction =
      addCommand(QStringLiteral("Предишна"), QStringLiteral("Предишна страница (PgUp)"),
                 look->standardIcon(QStyle::SP_ArrowLeft), {QKeySequence(Qt::Key_PageUp)});
  QAction* nextAction =
      addCommand(QStringLiteral("Следваща"), QStringLiteral("Следваща страница (PgDown)"),
                 look->standardIcon(QStyle::SP_ArrowRight), {QKeySequence(Qt::Key_PageDown)});
  QAction* lastAction =
      addCommand(QStringLiteral("Последна"), QStringLiteral("Последна страница (End)"),
                 look->standardIcon(QStyle::SP_MediaSkipForward), {QKeySequence(Qt::Key_End)});

  pageBox_ = new QLineEdit(bar);
  pageBox_->setObjectName(QStringLiteral("PageNumber"));
  pageBox_->setAlignment(Qt::AlignRight);
  // Numbers above the page count are clamped by showPage.
  pageBox_->setValidator(new QIntValidator(1, 99999, pageBox_));
  pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 8);
  pageTotal_ = new QLabel(bar);
  pageTotal_->setObjectName(QStringLiteral("PageCount"));

  bar->addAction(printAction);
  bar->addAction(setupAction);
  bar->addSeparator();
  bar->addAction(fitWidth);
  bar->addAction(wholePage);
  bar->addAction(zoomOut);
  bar->addAction(zoomIn);
  bar->addSeparator();
  bar->addAction(firstAction);
  bar->addAction(previousAction);
  bar->addWidget(pageBox_);
  bar->addWidget(pageTotal_);
  bar->addAction(nextAction);
  bar->addAction(lastAction);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(view_, 1);

  platform::Bind(printAction, &QAction::triggered, this, [this] { print(); });
  platform::Bind(setupAction, &QAction::triggered, this, [this] { setUpPage(); });
  platform::Bind(fitWidth, &QAction::triggered, this, [this] { view_->setFit(PageView::Fit::Width); });
  platform::Bind(wholePage, &QAction::triggered, this,
                 [this] { view_->setFit(PageView::Fit::WholePage); });
  const auto zoom = [this, fits](double factor) {
    if (QAction* checked = fits->checkedAction()) {
      checked->setChecked(false);
    }
    view_->zoomBy(factor);
  };
  platform::Bind(zoomIn, &QAction::triggered, this, [zoom] { zoom(kZoomStep); });
  platform::Bind(zoomOut, &QAction::triggered, this, [zoom] { zoom(1 / kZoomStep); });
  platform::Bind(firstAction, &QAction::triggered, this, [this] { showPage(1); });
  platform::Bind(previousAction, &QAction::triggered, this,
                 [this] { showPage(currentPage() - 1); });
  platform::Bind(nextAction, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
  platform::Bind(lastAction, &QAction::triggered, this, [this] { showPage(pageCount()); });
  // Focus returns to the pages so the keyboard scrolls them again.
  platform::Bind(pageBox_, &QLineEdit::returnPressed, this, [this] {
    showPage(pageBox_->text().toInt());
    view_->setFocus();
  });
  fits->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

  // Must come after pageBox_ and pageTotal_ exist, since laying out the document writes both.
  relayout();

  // A page of A4 beside the toolbar, within the screen: on a small screen (800 logical
  // pixels, a laptop at 200 %) the whole toolbar, the print button among it, stays in view.
  const QRect area = (parent != nullptr ? parent->screen() : screen())->availableGeometry();
  // At least the toolbar's width and eight logical inches, capped at the screen's available width;
  // the height is 90 % of it.
  const int wanted = std::max(bar->sizeHint().width(), logicalDpiX() * 8);
  resize(std::min(wanted, area.width()), area.height() * 9 / 10);
  view_->setFocus();
}

SchedulePreviewDialog::~SchedulePreviewDialog() = default;

QAction* SchedulePreviewDialog::addCommand(const QString& text, const QString& tip,
                                           const QIcon& icon, const QList<QKeySequence>& keys) {
  auto* action = new QAction(icon, text, this);
  action->setToolTip(tip);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  return action;
}

// Returns the previous hook so the caller can restore it.
SchedulePreviewDialog::PrintDialogHook SchedulePreviewDialog::SetPrintDialogHook(
    PrintDialogHook hook) {
  return std::exchange(PrintHook(), std::move(hook));
}

int SchedulePreviewDialog::pageCount() const {
  return document_->pageCount();
}

int SchedulePreviewDialog::currentPage() const {
  return view_->currentPage();
}

QPrinter& SchedulePreviewDialog::printer() {
  return *printer_;
}

int SchedulePreviewDialog::cachedPageCount() const {
  return view_->cachedCount();
}

void SchedulePreviewDialog::showPage(int page) {
  view_->showPage(page);
}

// The page plan for the printer's paper, computed once for all the pages shown.
void SchedulePreviewDialog::relayout() {
  // The view is detached first because the assignment below destroys the document it points to.
  // The empty paper makes its relayout return early.
  view_->setDocument(nullptr, {}, {}, 1);
  document_ = std::make_unique<ScheduleDocument>(*printer_, schedule_, heading_);
  const int resolution = printer_->resolution();
  const QPageLayout page = printer_->pageLayout();
  const QRect paper = page.fullRectPixels(resolution);
  const QRect paint = page.paintRectPixels(resolution);
  // The paint origin is the paint rectangle's offset from the paper's corner, that is, the left
  // and top margins in device pixels.
  view_->setDocument(document_.get(), paper.size(), paint.topLeft() - paper.topLeft(), resolution);
  pageTotal_->setText(QStringLiteral(" / %1 ").arg(pageCount()));
  pageChanged(view_->currentPage());
}

void SchedulePreviewDialog::pageChanged(int page) {
  pageBox_->setText(QString::number(page));
}

void SchedulePreviewDialog::setUpPage() {
  QPageSetupDialog dialog(printer_.get(), this);
  // A cancelled page setup leaves the current layout and page plan as they are.
  if (dialog.exec() == QDialog::Accepted) {
    relayout();
  }
}

void SchedulePreviewDialog::print() {
  bool go = false;
  // An installed hook replaces the print dialog and decides alone whether printing goes ahead.
  if (PrintHook()) {
    go = PrintHook()(*printer_);
  } else {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    go = dialog.exec() == QDialog::Accepted;
  }
  if (!go) {
    return;
  }
  // Both stay 0 unless the printer's range is a page range or the current page.
  int from = 0;
  int to = 0;
  if (printer_->printRange() == QPrinter::PageRange) {
    from = printer_->fromPage();
    to = printer_->toPage();
  } else if (printer_->printRange() == QPrinter::CurrentPage) {
    from = to = currentPage();
  }
  bool printed = false;
  {
    PageProgressDialog progress(this, QStringLiteral("Печат…"));
    printed = PaintSchedule(*printer_, schedule_, heading_, progress.callback(), from, to);
  }
  // A cancelled or failed print leaves the preview open.
  if (printed) {
    accept();
  }
}

}  // namespace sumarm::ui
