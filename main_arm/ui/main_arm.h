// The main window: the area table, the required-area marking, the quick calculator and the
// window commands (stay on top, translucency, About, the specification window, close).
// Handlers only bind controls to the models of main_arm/.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "grid/cell_grid.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QScrollBar;
class TSumarm_Form;

namespace grid::ui {
class GridWidget;
struct CellAlignment;
}  // namespace grid::ui

namespace platform {
class GlyphButton;
}

namespace main_arm::ui {
class CompletingComboBox;
class UpDown;
}  // namespace main_arm::ui

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and its controls, calls `afterDesignLoaded` (start-up shows the
  // splash there), then runs FormCreate; an exception from FormCreate is shown and the
  // window is still created with what FormCreate did before it.
  explicit TForm1(std::function<void()> afterDesignLoaded = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The windows the buttons open; either may be left unset. The specification window is
  // also told of this window and its table.
  void setAboutForm(QDialog* aboutForm);
  void setSumarmForm(TSumarm_Form* sumarmForm);

  grid::CellGrid& areaTable() { return areaTable_; }
  const grid::CellGrid& areaTable() const { return areaTable_; }

  // Controls, named as the window's design names them.
  grid::ui::GridWidget* StringGrid1;
  QLineEdit* Asfilter_Edit;
  QCheckBox* CheckBox7;
  QLineEdit* br_Edit;
  main_arm::ui::UpDown* UpDown1;
  main_arm::ui::CompletingComboBox* ComboBox2;
  QLineEdit* As_Edit;
  QScrollBar* ScrollBar1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox6;
  platform::GlyphButton* BitBtn12;
  platform::GlyphButton* BitBtn1;
  platform::GlyphButton* BitBtn5;

  // Handlers.
  void FormCreate();
  grid::ui::CellAlignment StringGrid1GetAlignment(int col, int row) const;
  void StringGrid1DblClick();
  void CheckBox7Click();
  void ComboBox2Change();
  void UpDown1Click();
  void CheckBox1Click();
  void CheckBox6Click();
  void ScrollBar1Change();
  void BitBtn1Click();
  void BitBtn12Click();
  void BitBtn5Click();

  // The first show places the window in the middle of the work area.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void setTabOrder();
  void bindHandlers();
  void setStayOnTop(bool on);
  void centreInWorkArea();
  void showQuickArea();
  void makeNormalAndUntickStayOnTop();

  grid::CellGrid areaTable_;
  QPointer<QDialog> aboutForm_;
  QPointer<TSumarm_Form> sumarmForm_;
  bool centred_ = false;
};
