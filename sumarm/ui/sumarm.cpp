/*
 * Builds the specification window from controls at fixed pixel positions and connects each button
 * to a handler that forwards to the `specification_` model, which owns the sheet the grid widget
 * shows. The constructor's order matters: the controls must exist before tab order, bindings, the
 * print and undo actions and the `SheetActions` menu are built, and the sheet header is written
 * last. Loading and saving go through `chooseWorkbookFile`, which remembers the last path for each
 * direction and can hand the dialog to a hook instead of the user. The window centres itself on
 * its first show, and `mayEndProgram` asks about unsaved changes before the program ends.
 */
#include "sumarm/ui/sumarm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <utility>

#include "grid/ui/grid_widget.h"
#include "main_arm/bar_group.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "platform/look.h"
#include "platform/message_dialog.h"
#include "platform/window_accessibility.h"
#include "platform/work_area.h"
#include "resources/artwork.h"
#include "sumarm/sheet_layout.h"
#include "sumarm/ui/sheet_actions.h"
#include "sumarm/ui/workbook_commands.h"

// Points at the first form constructed; the destructor clears it only while it still points at
// that form.
TSumarm_Form* Sumarm_Form = nullptr;

namespace {

using platform::Bind;

// CustomizeWindowHint with only these hints leaves out the maximize button, which suits the fixed
// size set in the constructor.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Every control below is placed in absolute pixels inside this client area: the grid spans x 8 to
// 577 and the button column x 583 to 781.
constexpr int kClientWidth = 784;
constexpr int kClientHeight = 475;

const QString kWorkbookFilter = QStringLiteral("Excel file (*.xls)");
const QString kWorkbookSuffix = QStringLiteral("xls");
// A bare name is not absolute, so the first dialog in each direction keeps its default directory
// and only preselects this name.
const QString kInitialWorkbookName = QStringLiteral("spec");

// One hook shared by every form, built on first use and empty until SetFileDialogHook fills it;
// while empty, RunFileDialog runs the dialog itself.
TSumarm_Form::FileDialogHook& FileDialogHookSlot() {
  static TSumarm_Form::FileDialogHook hook;
  return hook;
}

platform::GlyphButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                                  const QIcon& glyph, QRect geometry, bool wraps) {
  auto* button = new platform::GlyphButton(caption, glyph, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setWordWrap(wraps);
  return button;
}

}  // namespace

TSumarm_Form::TSumarm_Form(QWidget* mainWindow)
    : QWidget(mainWindow, kWindowFlags),
      mainWindow_(mainWindow),
      lastSavePath_(kInitialWorkbookName),
      lastOpenPath_(kInitialWorkbookName) {
  // A second form leaves the global pointing at the first.
  if (Sumarm_Form == nullptr) {
    Sumarm_Form = this;
  }
  setObjectName(QStringLiteral("Sumarm_Form"));
  setWindowTitle(QStringLiteral("Спецификация"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(platform::TahomaFont(11));
  QPalette look = palette();
  look.setColor(QPalette::Window, platform::clBtnFace());
  setPalette(look);
  setAutoFillBackground(true);
  // Closing only hides it; it must never be what keeps the program running or ends it.
  setAttribute(Qt::WA_QuitOnClose, false);

  buildControls();
  // Every other control is named by its caption, the window by its title.
  platform::InstallWindowAccessibility();
  StringGrid1->setAccessibleName(QStringLiteral("Таблица на спецификацията"));
  // Fixed rows get no description; a body row is "ред N" using the raw grid row index, with the
  // column header after it when there is one, e.g. "ред 3, Диаметър".
  StringGrid1->setCellDescriber([this](int col, int row) -> QString {
    if (row < StringGrid1->model().fixedRows()) {
      return {};
    }
    const QString header = StringGrid1->defaultCellDescription(col, row);
    const QString where = QStringLiteral("ред %1").arg(row);
    return header.isEmpty() ? where : QStringLiteral("%1, %2").arg(where, header);
  });
  setTabOrder();
  bindHandlers();
  buildPrintActions();
  buildUndoActions();
  // Built after the undo and print actions it groups, and only once every control it reads exists.
  sheetActions = new sumarm::ui::SheetActions(*this);
  sheetActions->addGroup(printActions());
  // Placed at the top, so the menu reads undo/redo, then copy/paste and the row commands, with the
  // print actions last.
  sheetActions->addGroup({UndoAction, RedoAction}, sumarm::ui::MenuPlace::Top);
  platform::Guard([this] { FormCreate(); });
}

TSumarm_Form::~TSumarm_Form() {
  // The grid widget watches the sheet, which goes before QWidget deletes the children.
  delete StringGrid1;
  if (Sumarm_Form == this) {
    Sumarm_Form = nullptr;
  }
}

void TSumarm_Form::buildControls() {
  // The widget views the grid owned by `specification_`, which is why the destructor deletes it
  // before the members go.
  StringGrid1 = new grid::ui::GridWidget(specification_.grid(), this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setGeometry(8, 8, 569, 465);
  StringGrid1->setBodyFont(platform::TahomaFont(11));
  StringGrid1->setHeaderFont(platform::TahomaFont(11, true));
  StringGrid1->setActiveCellFont(platform::TahomaFont(11, true));
  StringGrid1->setEditing(grid::ui::Editing::InPlace);
  StringGrid1->setActiveCellStyle(grid::ui::ActiveCellStyle::CurrentRowAndHeader);
  StringGrid1->setAlignmentProvider(
      [this](int col, int row) { return StringGrid1GetAlignment(col, row); });
  const QIcon sigma = resources::SigmaGlyph();
  BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Добави от таблицата"),
                       resources::AddFromTableGlyph(), {583, 8, 198, 38}, true);
  BitBtn4 = MakeButton(this, "BitBtn4", QStringLiteral("Изтрий избрания ред"),
                       resources::DeleteRowGlyph(), {583, 52, 198, 38}, true);
  BitBtn9 = MakeButton(this, "BitBtn9", QStringLiteral("Insert Above"),
                       resources::InsertAboveGlyph(), {583, 96, 198, 38}, false);
  BitBtn8 = MakeButton(this, "BitBtn8", QStringLiteral("Insert Below"),
                       resources::InsertBelowGlyph(), {583, 140, 198, 38}, false);
  BitBtn12 = MakeButton(this, "BitBtn12", QStringLiteral("Move Row Up"), resources::MoveUpGlyph(),
                        {583, 184, 198, 38}, true);
  BitBtn13 = MakeButton(this, "BitBtn13", QStringLiteral("Move Row Down"),
                        resources::MoveDownGlyph(), {583, 228, 198, 38}, true);
  BitBtn3 =
      MakeButton(this, "BitBtn3", QStringLiteral("Изчисли"), sigma, {583, 272, 198, 38}, false);

  CheckBox1 = new QCheckBox(QStringLiteral("Ръчно въвеждане на диаметри"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(590, 324, 186, 17);
  // Checked before bindHandlers connects `toggled`, so CheckBox1Click does not run here; the
  // table-mode buttons are hidden by hand at the end instead.
  CheckBox1->setChecked(true);

  BitBtn6 = MakeButton(this, "BitBtn6",
                       QStringLiteral("Изчисли (ръчно въвеждане диаметър, дължина в см)"), sigma,
                       {583, 347, 198, 38}, true);
  BitBtn5 = MakeButton(this, "BitBtn5", QStringLiteral("Четене"), resources::OpenGlyph(),
                       {583, 391, 96, 38}, false);
  Save_BitBtn = MakeButton(this, "Save_BitBtn", QStringLiteral("Запис"), resources::SaveGlyph(),
                           {685, 391, 96, 38}, false);

  // Plain push buttons without a glyph; they still fit the QPushButton click table in
  // bindHandlers.
  BitBtn7 = new QPushButton(QStringLiteral("Clear"), this);
  BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
  BitBtn7->setGeometry(583, 435, 42, 38);
  BitBtn10 = new QPushButton(QStringLiteral("Arrange"), this);
  BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
  BitBtn10->setGeometry(631, 435, 48, 38);

  BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("Изход"), resources::CloseGlyph(),
                       {685, 435, 96, 38}, false);

  // Manual mode at start: the table-mode commands are hidden.
  BitBtn1->hide();
  BitBtn3->hide();
}

void TSumarm_Form::setTabOrder() {
  // Each pair links one widget to the next, 14 links for 15 widgets; hidden buttons are skipped by
  // Qt's focus chain while they stay hidden.
  QWidget* const order[] = {StringGrid1, BitBtn1, BitBtn2,   BitBtn3, BitBtn4,
                            Save_BitBtn, BitBtn5, CheckBox1, BitBtn6, BitBtn12,
                            BitBtn13,    BitBtn9, BitBtn8,   BitBtn7, BitBtn10};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

void TSumarm_Form::bindHandlers() {
  // A state set from code also raises the click handler, as long as it changes.
  Bind(CheckBox1, &QCheckBox::toggled, this, [this](bool) { CheckBox1Click(); });
  const std::pair<QPushButton*, void (TSumarm_Form::*)()> clicks[] = {
      {BitBtn3, &TSumarm_Form::BitBtn3Click},   {BitBtn6, &TSumarm_Form::BitBtn6Click},
      {BitBtn1, &TSumarm_Form::BitBtn1Click},   {BitBtn4, &TSumarm_Form::BitBtn4Click},
      {BitBtn9, &TSumarm_Form::BitBtn9Click},   {BitBtn8, &TSumarm_Form::BitBtn8Click},
      {BitBtn12, &TSumarm_Form::BitBtn12Click}, {BitBtn13, &TSumarm_Form::BitBtn13Click},
      {BitBtn7, &TSumarm_Form::BitBtn7Click},   {BitBtn10, &TSumarm_Form::BitBtn10Click},
      {BitBtn2, &TSumarm_Form::BitBtn2Click},   {Save_BitBtn, &TSumarm_Form::Save_BitBtnClick},
      {BitBtn5, &TSumarm_Form::BitBtn5Click},
  };
  for (const auto& [button, handler] : clicks) {
    // The member pointer is copied into the lambda, so each button calls its own handler with the
    // `clicked` flag ignored.
    Bind(button, &QPushButton::clicked, this,
         [this, handler = handler](bool) { (this->*handler)(); });
  }
}

void TSumarm_Form::buildUndoActions() {
  // The grid's undo and redo return a bool that is discarded here; unlike SheetActions commands,
  // these do not end an open cell edit first.
  const auto make = [this](const char* name, const QString& text, QList<QKeySequence> keys,
                           bool (grid::ui::GridWidget::*command)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    Bind(action, &QAction::triggered, this, [this, command](bool) { (StringGrid1->*command)(); });
    return action;
  };
  UndoAction = make("UndoAction", QStringLiteral("Отмени"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                    &grid::ui::GridWidget::undo);
  // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
  RedoAction =
      make("RedoAction", QStringLiteral("Повтори"),
           {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
           &grid::ui::GridWidget::redo);
}

// A null `mainWindow` keeps the current parent but forgets `mainWindow_`, so centring and
// arranging then fall back to this window alone.
void TSumarm_Form::setMainWindow(QWidget* mainWindow, const grid::CellGrid* areaTable) {
  mainWindow_ = mainWindow;
  areaTable_ = areaTable;
  if (mainWindow != nullptr && parentWidget() != mainWindow) {
    const bool wasVisible = isVisible();
    // Reparenting with the same flags keeps it a top-level window; Qt hides a widget on setParent,
    // hence the show afterwards.
    setParent(mainWindow, windowFlags());
    if (wasVisible) {
      show();
    }
  }
}

void TSumarm_Form::TransferFromAreaTable(const sumarm::BarGroup& group) {
  specification_.transferCurrentCell(group);
}

// Returns the previous hook so the caller can put it back.
TSumarm_Form::FileDialogHook TSumarm_Form::SetFileDialogHook(FileDialogHook hook) {
  return std::exchange(FileDialogHookSlot(), std::move(hook));
}

void TSumarm_Form::setVisible(bool visible) {
  // `placed_` turns true on the first show and never returns to false, so only that show centres
  // the window; BitBtn10Click also sets it, and a window arranged before it is first shown keeps
  // its position.
  const bool firstShow = visible && !placed_;
  placed_ = placed_ || visible;
  if (firstShow) {
    centreInWorkArea();  // the frame is not known yet: close enough to avoid a jump
  }
  QWidget::setVisible(visible);
  if (firstShow) {
    centreInWorkArea();  // now with the frame the window manager gave it
  }
}

void TSumarm_Form::centreInWorkArea() {
  // The work area of the screen that shows the active window, normally the main window the
  // specification window is opened from.
  const QWidget* active = QApplication::activeWindow();
  // When no window or this one is active, the main window it was opened from decides the screen;
  // without either, the primary screen does.
  if (active == nullptr || active == this) {
    active = mainWindow_;
  }
  QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  // On a work area smaller than the window its top-left corner stays on the screen.
  move(platform::CentreInside(screen->availableGeometry(), frameGeometry().size()));
}

// --- handlers ---------------------------------------------------------------------------

void TSumarm_Form::FormCreate() {
  specification_.writeHeader();
}

// Every cell, fixed or body, is centred horizontally and aligned to the bottom.
grid::ui::CellAlignment TSumarm_Form::StringGrid1GetAlignment(int /*col*/, int /*row*/) const {
  return {grid::ui::HorizontalAlignment::Center, grid::ui::VerticalAlignment::Bottom};
}

void TSumarm_Form::CheckBox1Click() {
  // Unchecked means table mode: its compute and "Добави от таблицата" buttons appear, while
  // BitBtn6 stays visible in both modes.
  const bool tableMode = !CheckBox1->isChecked();
  BitBtn3->setVisible(tableMode);
  BitBtn1->setVisible(tableMode);
}

void TSumarm_Form::showComputeResult(sumarm::ComputeResult result) {
  // Any other result passes silently.
  if (result == sumarm::ComputeResult::EmptyDiameter) {
    // The text speaks of the count although the empty cell is the diameter's.
    platform::MessageDialog(this, {.caption = QStringLiteral("Грешка"),
                                   .text = QStringLiteral("Невалидна стойност за брой. "),
                                   .icon = platform::MessageIcon::Exclamation,
                                   .buttons = platform::MessageButtons::Ok});
  }
}

void TSumarm_Form::BitBtn3Click() {
  showComputeResult(specification_.computeTableMode(sumarm::ui::SheetNumberLocale()));
}

void TSumarm_Form::BitBtn6Click() {
  // BitBtn6 stays visible in table mode, so a click there does nothing.
  if (!CheckBox1->isChecked()) {
    return;
  }
  showComputeResult(specification_.computeManualMode(sumarm::ui::SheetNumberLocale()));
}

void TSumarm_Form::BitBtn1Click() {
  // Without an area table from setMainWindow there is nothing to read from.
  if (areaTable_ == nullptr) {
    return;
  }
  specification_.addFromTable(main_arm::ReadBarGroup(*areaTable_));
}

void TSumarm_Form::BitBtn4Click() {
  specification_.removeSelectedRows();
}

void TSumarm_Form::BitBtn9Click() {
  specification_.insertRowAbove();
}

void TSumarm_Form::BitBtn8Click() {
  specification_.insertRowBelow();
}

void TSumarm_Form::BitBtn12Click() {
  specification_.moveRowUp();
}

void TSumarm_Form::BitBtn13Click() {
  specification_.moveRowDown();
}

void TSumarm_Form::BitBtn7Click() {
  specification_.clear();
  // Forgetting the path leaves the sheet tied to no file until the next load or save.
  workbookPath_.clear();
}

void TSumarm_Form::BitBtn10Click() {
  // Outer frame positions: QWidget::move places a window's frame. The fixed positions suit a
  // large screen only: at left 550 this window's right side, with "Запис" and "Изход", lies
  // off a 1280-pixel-wide screen (or one at 150 % or 200 %), so each window goes as close to
  // its position as keeps it whole inside the work area.
  if (mainWindow_ != nullptr) {
    platform::MoveInsideWorkArea(
        *mainWindow_, {sumarm::kArrangedMainWindow.x, sumarm::kArrangedMainWindow.y});
  }
  platform::MoveInsideWorkArea(
      *this, {sumarm::kArrangedSpecificationWindow.x, sumarm::kArrangedSpecificationWindow.y});
  // Counts as placed, so a later first show does not centre the window away from its arranged
  // position.
  placed_ = true;
}

void TSumarm_Form::BitBtn2Click() {
  // Closing only hides the window, since it does not quit on close.
  close();
}

QString TSumarm_Form::RunFileDialog(QFileDialog& dialog) {
  if (const FileDialogHook& hook = FileDialogHookSlot()) {
    // With a hook, Qt's own dialog is forced so the hook gets a widget dialog rather than a native
    // one; the offscreen platform gets the same.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    return hook(dialog);
  }
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  }
  // An accepted dialog with no file yields the empty string, as a cancel does.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    return dialog.selectedFiles().constFirst();
  }
  return {};
}

QString TSumarm_Form::chooseWorkbookFile(bool saving, QString& lastChoice) {
  QFileDialog dialog(this);
  dialog.setNameFilter(kWorkbookFilter);
  dialog.setDefaultSuffix(kWorkbookSuffix);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The open dialog accepts a name that does not exist; loading then reports it.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The save command asks its own overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, saving);
  const QFileInfo last(lastChoice);
  if (last.isAbsolute()) {
    dialog.setDirectory(last.absolutePath());
  }
  dialog.selectFile(last.fileName());

  QString path = RunFileDialog(dialog);
  if (path.isEmpty()) {
    return path;
  }
  // A name without a suffix gets ".xls", e.g. "plan" becomes "plan.xls"; "plan.xlsx" is kept as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QStringLiteral(".") + kWorkbookSuffix;
  }
  // The remembered choice changes only when a file was chosen; a cancel keeps the last one.
  lastChoice = path;
  return path;
}

void TSumarm_Form::Save_BitBtnClick() {
  saveWithDialog();
}

// Returns true only when a path was chosen, any overwrite was confirmed and the workbook was
// written; mayEndProgram depends on this.
bool TSumarm_Form::saveWithDialog() {
  const QString path = chooseWorkbookFile(true, lastSavePath_);
  if (path.isEmpty()) {
    return false;
  }
  if (QFileInfo::exists(path)) {
    const platform::MessageResult answer = platform::MessageDialog(
        this, {.caption = QStringLiteral("Confirm"),
               .text = sumarm::ui::OverwriteQuestion(QFileInfo(path).absoluteFilePath()),
               .icon = platform::MessageIcon::Question,
               .buttons = platform::MessageButtons::YesNo});
    if (answer != platform::MessageResult::Yes) {
      return false;
    }
  }
  const QString notice = sumarm::ui::SaveSheetWorkbook(specification_.grid(), path);
  // The sheet is marked unchanged and the path remembered before the notice is shown, so the
  // notice is only information about a save already done.
  specification_.markUnchanged();
  workbookPath_ = path;
  if (!notice.isEmpty()) {
    platform::MessageDialog(this, {.caption = platform::ApplicationTitle(),
                                   .text = notice,
                                   .icon = platform::MessageIcon::Information,
                                   .buttons = platform::MessageButtons::Ok});
  }
  return true;
}

bool TSumarm_Form::mayEndProgram() noexcept {
  if (!specification_.hasUnsavedChanges()) {
    return true;
  }
  // Starts false, so only Discard or a completed save lets the program end; Cancel, a closed
  // dialog or a cancelled save keeps it running.
  bool mayEnd = false;
  platform::Guard([&] {
    // The question appears over the main window when there is one, else over this window.
    QWidget* over = mainWindow_ != nullptr ? mainWindow_.data() : this;
    const platform::MessageResult answer = platform::MessageDialog(
        over, {.caption = QStringLiteral("Спецификация"),
               .text = QStringLiteral("Спецификацията има незаписани промени.\nДа бъдат ли "
                                      "записани преди изход?"),
               .icon = platform::MessageIcon::Question,
               .buttons = platform::MessageButtons::SaveDiscardCancel,
               .buttonTexts = {QStringLiteral("Запис"), QStringLiteral("Без запис"),
                               QStringLiteral("Отказ")}});
    if (answer == platform::MessageResult::Save) {
      mayEnd = saveWithDialog();
    } else {
      mayEnd = answer == platform::MessageResult::Discard;
    }
  });
  return mayEnd;
}

void TSumarm_Form::BitBtn5Click() {
  const QString path = chooseWorkbookFile(false, lastOpenPath_);
  if (path.isEmpty()) {
    return;
  }
  loadWorkbook(path);
}

void TSumarm_Form::loadWorkbook(const QString& path) {
  {
    // The load's changes form one edit step, which ends at the closing brace before the sheet is
    // marked unchanged.
    const grid::CellGrid::EditStep step(specification_.grid());
    sumarm::ui::LoadSheetWorkbook(specification_.grid(), path);
  }
  specification_.markUnchanged();
  // Stored absolute so the next open dialog starts in that file's directory; `workbookPath_` keeps
  // the path as given.
  lastOpenPath_ = QFileInfo(path).absoluteFilePath();
  workbookPath_ = path;
}

void TSumarm_Form::openWorkbook(const QString& path) {
  loadWorkbook(path);
  // Unlike a load from the button, this drops the undo history, so the opened workbook cannot be
  // undone back to the sheet it replaced.
  specification_.grid().clearUndoHistory();
}
