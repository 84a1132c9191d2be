#include "sumarm/ui/sheet_actions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <utility>

#include "grid/ui/grid_widget.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "sumarm/ui/sumarm.h"

namespace sumarm::ui {
namespace {

using platform::Bind;

QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> keys) {
  QList<QKeySequence> sequences;
  for (const QKeyCombination key : keys) {
    sequences.append(QKeySequence(key));
  }
  return sequences;
}

QString ShortcutText(const QAction* action) {
  QStringList texts;
  for (const QKeySequence& key : action->shortcuts()) {
    texts.append(key.toString(QKeySequence::NativeText));
  }
  return texts.join(QStringLiteral(", "));
}

}  // namespace

SheetActions::SheetActions(TSumarm_Form& form)
    : QObject(&form), form_(form), menu_(new QMenu(&form)) {
  menu_->setObjectName(QStringLiteral("SheetMenu"));
  grid::ui::GridWidget* grid = form.StringGrid1;
  const auto command = [this](const QString& text, QList<QKeySequence> keys,
                              void (TSumarm_Form::*handler)()) {
    return makeCommand(text, keys, [this, handler] { (form_.*handler)(); });
  };

  // The sheet handles its clipboard keys itself (in an edit, the editor does): these show
  // them and do the same from the menu.
  copy = new QAction(QStringLiteral("Копирай"), this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  Bind(copy, &QAction::triggered, this, [grid] { grid->copySelection(); });
  paste = new QAction(QStringLiteral("Постави"), this);
  paste->setShortcut(QKeySequence::Paste);
  paste->setShortcutContext(Qt::WidgetShortcut);
  Bind(paste, &QAction::triggered, this, [grid] { grid->paste(); });

  // Keys no in-place edit needs: the cell editor keeps the arrows, Home/End, Delete and
  // Backspace (with Ctrl too), Tab, Enter, Esc, F2 and the clipboard and undo keys; the sheet
  // moves and selects with the arrows, Shift+arrows, Ctrl+Home and Ctrl+End. Ctrl+Insert is
  // Copy. Ctrl+Delete is the editor's delete-word: in an edit it deletes a word, elsewhere it
  // removes the row. Ctrl+- and Ctrl+O/S are the spreadsheets' and every program's own.
  insertAbove = command(form.BitBtn9->text(), Keys({Qt::ALT | Qt::SHIFT | Qt::Key_Up}),
                        &TSumarm_Form::BitBtn9Click);
  insertBelow = command(form.BitBtn8->text(), Keys({Qt::ALT | Qt::SHIFT | Qt::Key_Down}),
                        &TSumarm_Form::BitBtn8Click);
  removeRows =
      command(form.BitBtn4->text(), Keys({Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_Delete}),
              &TSumarm_Form::BitBtn4Click);
  moveUp =
      command(form.BitBtn12->text(), Keys({Qt::ALT | Qt::Key_Up}), &TSumarm_Form::BitBtn12Click);
  moveDown =
      command(form.BitBtn13->text(), Keys({Qt::ALT | Qt::Key_Down}), &TSumarm_Form::BitBtn13Click);
  compute = makeCommand(form.BitBtn6->text(), Keys({Qt::Key_F9}), [this] {
    if (form_.CheckBox1->isChecked()) {
      form_.BitBtn6Click();
    } else {
      form_.BitBtn3Click();
    }
  });
  addFromTable =
      command(form.BitBtn1->text(), Keys({Qt::CTRL | Qt::Key_T}), &TSumarm_Form::BitBtn1Click);
  clear = command(form.BitBtn7->text(), Keys({Qt::CTRL | Qt::SHIFT | Qt::Key_Delete}),
                  &TSumarm_Form::BitBtn7Click);
  arrange =
      command(form.BitBtn10->text(), Keys({Qt::CTRL | Qt::Key_R}), &TSumarm_Form::BitBtn10Click);
  // They open a file dialog.
  load = command(form.BitBtn5->text() + QStringLiteral("…"), {QKeySequence::Open},
                 &TSumarm_Form::BitBtn5Click);
  save = command(form.Save_BitBtn->text() + QStringLiteral("…"), {QKeySequence::Save},
                 &TSumarm_Form::Save_BitBtnClick);

  addGroup({copy, paste});
  addGroup({insertAbove, insertBelow, removeRows});
  addGroup({moveUp, moveDown});
  addGroup({compute, addFromTable});
  addGroup({clear, arrange});
  addGroup({load, save});

  const std::pair<QAbstractButton*, QAction*> tips[] = {
      {form.BitBtn9, insertAbove}, {form.BitBtn8, insertBelow},  {form.BitBtn4, removeRows},
      {form.BitBtn12, moveUp},     {form.BitBtn13, moveDown},    {form.BitBtn6, compute},
      {form.BitBtn3, compute},     {form.BitBtn1, addFromTable}, {form.BitBtn7, clear},
      {form.BitBtn10, arrange},    {form.BitBtn5, load},         {form.Save_BitBtn, save},
  };
  for (const auto& [button, action] : tips) {
    ShowShortcutInToolTip(button, action);
  }

  // The keyboard's ways to the menu, on the sheet only: in a cell edit they open the
  // editor's own menu.
  auto* menuKeys = new QShortcut(grid);
  menuKeys->setKeys(Keys({Qt::Key_Menu, Qt::SHIFT | Qt::Key_F10}));
  menuKeys->setContext(Qt::WidgetShortcut);
  Bind(menuKeys, &QShortcut::activated, this, [this] { openMenuAtCurrentCell(); });
  grid->viewport()->installEventFilter(this);
  grid->installEventFilter(this);

  Bind(form.CheckBox1, &QCheckBox::toggled, this, [this] { followMode(); });
  followMode();
}

QAction* SheetActions::makeCommand(const QString& text, const QList<QKeySequence>& keys,
                                   std::function<void()> handler) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  Bind(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
    form_.StringGrid1->commitEdit();
    handler();
  });
  return action;
}

void SheetActions::addGroup(const QList<QAction*>& actions, MenuPlace place) {
  form_.addActions(actions);
  if (place == MenuPlace::Bottom || menu_->isEmpty()) {
    if (!menu_->isEmpty()) {
      menu_->addSeparator();
    }
    menu_->addActions(actions);
    return;
  }
  QAction* first = menu_->actions().constFirst();
  menu_->insertActions(first, actions);
  menu_->insertSeparator(first);
}

void SheetActions::ShowShortcutInToolTip(QAbstractButton* button, const QAction* action) {
  const QString tip = button->toolTip().isEmpty() ? button->text() : button->toolTip();
  button->setToolTip(tip + QStringLiteral(" (") + ShortcutText(action) + QStringLiteral(")"));
}

void SheetActions::followMode() {
  const bool tableMode = !form_.CheckBox1->isChecked();
  compute->setText(tableMode ? form_.BitBtn3->text() : form_.BitBtn6->text());
  addFromTable->setEnabled(tableMode);
}

void SheetActions::openMenuAt(QPoint viewportPoint) {
  grid::ui::GridWidget* grid = form_.StringGrid1;
  grid::CellGrid& sheet = grid->model();
  const grid::CellPos cell = grid->cellAt(viewportPoint);
  grid->commitEdit();  // as a left click beside the edit does
  if (cell.col >= 0 && !sheet.selection().contains(cell)) {
    sheet.gotoCell(cell.col, cell.row);  // a fixed cell is refused and nothing moves
  }
  menu_->popup(grid->viewport()->mapToGlobal(viewportPoint));
}

void SheetActions::openMenuAtCurrentCell() {
  if (menu_->isVisible()) {
    return;
  }
  grid::ui::GridWidget* grid = form_.StringGrid1;
  const grid::CellPos current = grid->model().current();
  grid->scrollTo(current.col, current.row);
  const QRect cell = grid->cellRect(current.col, current.row);
  const QPoint at = cell.isEmpty() ? QPoint(0, 0) : cell.bottomLeft();
  menu_->popup(grid->viewport()->mapToGlobal(at));
}

bool SheetActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu) {
    return false;
  }
  const auto* request = static_cast<QContextMenuEvent*>(event);
  grid::ui::GridWidget* grid = form_.StringGrid1;
  if (watched == grid->viewport() && request->reason() == QContextMenuEvent::Mouse) {
    platform::Guard([&] { openMenuAt(request->pos()); });
    return true;
  }
  // The platform's own keyboard request (the Menu key under X11, Shift+F10 under Windows)
  // while the sheet has the focus; the menu may already be open from the shortcut.
  if (watched == grid && request->reason() != QContextMenuEvent::Mouse) {
    platform::Guard([&] { openMenuAtCurrentCell(); });
    return true;
  }
  return false;
}

}  // namespace sumarm::ui
