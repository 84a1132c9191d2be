// The specification window: the bar schedule sheet, its two compute commands, the row
// commands, the transfers from the area table and workbook save and load. Handlers only
// bind controls to the models of sumarm/.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "grid/cell_grid.h"
#include "sumarm/specification_sheet.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QPushButton;

namespace grid::ui {
class GridWidget;
struct CellAlignment;
}  // namespace grid::ui

namespace platform {
class GlyphButton;
}

namespace sumarm::ui {
class SheetActions;
}

class TSumarm_Form : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, owned by `mainWindow` when given (it then stays in front of it and
  // has no task-bar button). Runs FormCreate. The first window created becomes
  // Sumarm_Form.
  explicit TSumarm_Form(QWidget* mainWindow = nullptr);
  ~TSumarm_Form() override;

  // The main window that Arrange moves and the area table that "Добави от таблицата" reads.
  // Also makes the window owned by `mainWindow`.
  void setMainWindow(QWidget* mainWindow, const grid::CellGrid* areaTable);

  // The area table's double-click: writes the group at the sheet's current row, whether this
  // window is shown or not.
  void TransferFromAreaTable(const sumarm::BarGroup& group);

  grid::CellGrid& sheet() { return specification_.grid(); }
  sumarm::SpecificationSheet& specification() { return specification_; }

  // A test hook for the two file dialogs: given the dialog as configured, returns the chosen
  // path, or an empty text for Cancel. Returns the previous hook.
  using FileDialogHook = std::function<QString(QFileDialog& dialog)>;
  static FileDialogHook SetFileDialogHook(FileDialogHook hook);

  // Controls, named by kind and number or by role, as the form layout names them.
  grid::ui::GridWidget* StringGrid1;
  platform::GlyphButton* BitBtn1;
  platform::GlyphButton* BitBtn4;
  platform::GlyphButton* BitBtn9;
  platform::GlyphButton* BitBtn8;
  platform::GlyphButton* BitBtn12;
  platform::GlyphButton* BitBtn13;
  platform::GlyphButton* BitBtn3;
  QCheckBox* CheckBox1;
  platform::GlyphButton* BitBtn6;
  platform::GlyphButton* BitBtn5;
  platform::GlyphButton* Save_BitBtn;
  QPushButton* BitBtn7;
  QPushButton* BitBtn10;
  platform::GlyphButton* BitBtn2;

  // The commands' shortcuts and the sheet's context menu; addGroup adds commands to both.
  sumarm::ui::SheetActions* sheetActions = nullptr;

  // Undo (Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z) of the sheet's commands, step by step,
  // anywhere in the window; while a cell is being edited they act on the edit's text.
  QAction* UndoAction = nullptr;
  QAction* RedoAction = nullptr;

  // Handlers.
  void FormCreate();
  grid::ui::CellAlignment StringGrid1GetAlignment(int col, int row) const;
  void CheckBox1Click();
  void BitBtn3Click();
  void BitBtn6Click();
  void BitBtn1Click();
  void BitBtn4Click();
  void BitBtn9Click();
  void BitBtn8Click();
  void BitBtn12Click();
  void BitBtn13Click();
  void BitBtn7Click();
  void BitBtn10Click();
  void BitBtn2Click();
  void Save_BitBtnClick();
  void BitBtn5Click();

  void setVisible(bool visible) override;

  // Replaces the sheet by the workbook at `path`, which the open dialog then offers. Throws
  // on failure, leaving the sheet as it was.
  void loadWorkbook(const QString& path);
  // The workbook the program was started with: loaded like "Четене", but it is where the
  // sheet's history begins, so an undo cannot empty it.
  void openWorkbook(const QString& path);

  // "Печат…" (Ctrl+P, print preview) and "Експорт в PDF…" (Ctrl+Shift+P): window actions
  // without a control of their own, for menus to list.
  QList<QAction*> printActions() const;
  void printSchedule();
  void exportSchedulePdf();
  // The document's title: the workbook the sheet was last loaded from or saved to.
  QString documentTitle() const;

  // Whether the sheet holds changes made since it was last saved, loaded or cleared.
  bool hasUnsavedChanges() const { return specification_.hasUnsavedChanges(); }
  // Asked by the main window before the program ends: with unsaved changes, asks whether to
  // save them (save / discard / cancel). Returns whether the program may end: after a
  // successful save or a discard; not after a cancel or a save that failed or was cancelled.
  // Never throws; a failure is shown by the error display.
  bool mayEndProgram() noexcept;

 private:
  void buildControls();
  void buildPrintActions();
  // Runs a configured file dialog, or the test hook when one is set. Empty when cancelled.
  static QString RunFileDialog(QFileDialog& dialog);
  void setTabOrder();
  void bindHandlers();
  void buildUndoActions();
  void centreInWorkArea();
  void showComputeResult(sumarm::ComputeResult result);
  // Shows a file dialog offering `lastChoice`; returns the chosen path with ".xls" added to a
  // name without extension, and remembers it in `lastChoice`. Empty when cancelled.
  QString chooseWorkbookFile(bool saving, QString& lastChoice);
  // The save command: dialog, overwrite question, save, then the notice if there is one.
  // Returns whether the sheet was saved.
  bool saveWithDialog();

  sumarm::SpecificationSheet specification_;
  QPointer<QWidget> mainWindow_;
  const grid::CellGrid* areaTable_ = nullptr;
  bool placed_ = false;  // centred on first show, then wherever it was put
  QString lastSavePath_;
  QString lastOpenPath_;
  QString workbookPath_;  // the file the sheet last came from or went to, if any
  QString lastPdfPath_;
  QAction* printAction_ = nullptr;
  QAction* exportPdfAction_ = nullptr;
};

extern TSumarm_Form* Sumarm_Form;
