// The specification window's commands for the keyboard: each has a shortcut that works
// wherever the focus is in the window, shown in its button's tooltip and in the sheet's
// context menu (right click, the Menu key or Shift+F10 on the sheet). An action runs the
// same handler as its button.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class TSumarm_Form;

namespace sumarm::ui {

enum class MenuPlace { Top, Bottom };

class SheetActions : public QObject {
  Q_OBJECT

 public:
  // Builds the actions, the tooltips and the menu of `form`, whose controls must exist.
  explicit SheetActions(TSumarm_Form& form);

  // An action whose shortcuts work anywhere in the window. Triggered, it first ends an open
  // cell edit keeping its text (as a click on a button does), then runs `handler`; what
  // escapes it goes to the error display. Not yet in the menu: see addGroup.
  QAction* makeCommand(const QString& text, const QList<QKeySequence>& keys,
                       std::function<void()> handler);

  // Adds a group of actions to the context menu, set off from the others by a separator, at
  // its top or its bottom, and makes their shortcuts work in the window (each in its own
  // shortcut context, which makeCommand sets to the whole window). Actions made elsewhere
  // decide themselves what an open cell edit means to them (undo acts on the edit's text).
  void addGroup(const QList<QAction*>& actions, MenuPlace place = MenuPlace::Bottom);

  // Adds " (keys)" to a button's tooltip, or gives it "caption (keys)".
  static void ShowShortcutInToolTip(QAbstractButton* button, const QAction* action);

  QMenu* menu() const { return menu_; }
  // Opens the menu at a point of the sheet's viewport; a click on a cell outside the
  // selection makes that cell current first, so the row commands act on the row clicked.
  void openMenuAt(QPoint viewportPoint);
  // Opens the menu below the current cell, scrolled into view (the keyboard's way).
  void openMenuAtCurrentCell();

  // The commands, in menu order.
  QAction* copy;
  QAction* paste;
  QAction* insertAbove;
  QAction* insertBelow;
  QAction* removeRows;
  QAction* moveUp;
  QAction* moveDown;
  QAction* compute;  // the compute of the mode the check box chooses
  QAction* addFromTable;
  QAction* clear;
  QAction* arrange;
  QAction* load;
  QAction* save;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The compute item names the visible compute button; "Добави от таблицата" works only
  // where its button is shown, in table mode.
  void followMode();

  TSumarm_Form& form_;
  QMenu* menu_;
};

}  // namespace sumarm::ui
