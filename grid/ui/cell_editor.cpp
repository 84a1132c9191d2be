/*
 * The in-place cell editor turns the keys and focus changes that end an edit into calls to the
 * widget's callbacks. Enter, Esc, Tab and Shift+Tab call onExit with the matching EditorExit, Up,
 * Down, PgUp and PgDn go to onNavigationKey, and a focus loss not borrowed by a popup or another
 * window calls onExit with FocusLost. Ctrl+V and the context menu's Paste both go through
 * pasteFromClipboard, which hands multi-cell text to onPasteCells and inserts single-cell text.
 * The callbacks are called without a check, so they must be set before the editor receives events.
 */
#include "grid/ui/cell_editor.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace grid::ui {

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  // Starts hidden: the widget shows it over a cell when an edit begins.
  hide();
}

namespace {

// Spreadsheets end even a single copied cell with a line break.
QString WithoutClosingLineBreak(QString text) {
  // Only one closing break goes: "12\r\n" gives "12", while "a\n\n" keeps one "\n" and so still
  // counts as several cells.
  if (text.endsWith(QLatin1String("\r\n"))) {
    text.chop(2);
  } else if (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
  }
  return text;
}

bool IsEditingKey(const QKeyEvent* event) {
  for (const QKeySequence::StandardKey key : CellEditor::editingKeys()) {
    if (event->matches(key)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::span<const QKeySequence::StandardKey> CellEditor::editingKeys() {
  static constexpr QKeySequence::StandardKey kEditingKeys[] = {
      QKeySequence::Undo,
      QKeySequence::Redo,
      QKeySequence::Cut,
      QKeySequence::Copy,
      QKeySequence::Paste,
      QKeySequence::SelectAll,
      QKeySequence::Delete,
      QKeySequence::Backspace,
      QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteEndOfWord,
      QKeySequence::DeleteEndOfLine,
      QKeySequence::DeleteCompleteLine,
      QKeySequence::MoveToNextChar,
      QKeySequence::MoveToPreviousChar,
      QKeySequence::MoveToNextWord,
      QKeySequence::MoveToPreviousWord,
      QKeySequence::MoveToStartOfLine,
      QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToStartOfBlock,
      QKeySequence::MoveToEndOfBlock,
      QKeySequence::MoveToStartOfDocument,
      QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectNextChar,
      QKeySequence::SelectPreviousChar,
      QKeySequence::SelectNextWord,
      QKeySequence::SelectPreviousWord,
      QKeySequence::SelectStartOfLine,
      QKeySequence::SelectEndOfLine,
      QKeySequence::SelectStartOfBlock,
      QKeySequence::SelectEndOfBlock,
      QKeySequence::SelectStartOfDocument,
      QKeySequence::SelectEndOfDocument,
  };
  return kEditingKeys;
}

bool CellEditor::event(QEvent* event) {
  // Accepting ShortcutOverride makes Qt deliver the key to this edit as a key press instead of
  // firing the window's shortcut.
  if (event->type() == QEvent::ShortcutOverride && IsEditingKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void CellEditor::pasteFromClipboard() {
  const QString text = WithoutClosingLineBreak(QGuiApplication::clipboard()->text());
  // Checked after the closing break is dropped, so any tab or break still present means more than
  // one cell.
  if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
      text.contains(QLatin1Char('\r'))) {
    onPasteCells();
  } else {
    insert(text);
  }
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
  // Tested before the switch so Ctrl+V uses the same clipboard reading as the menu's Paste rather
  // than QLineEdit's own paste.
  if (event->matches(QKeySequence::Paste)) {
    pasteFromClipboard();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      onExit(EditorExit::Commit);
      return;
    case Qt::Key_Escape:
      onExit(EditorExit::Cancel);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      onNavigationKey(event);
      return;
    default:
      // Left, Right, Home, End and typing keep the line edit's own handling.
      QLineEdit::keyPressEvent(event);
  }
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu borrows the focus and another window's activation takes it for a while;
  // in both cases the edit goes on.
  const bool borrowed =
      event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
  // Once the widget has hidden the editor, losing the focus no longer counts as an exit, so an
  // edit that has already ended is not ended again.
  if (!borrowed && isVisible()) {
    onExit(EditorExit::FocusLost);
  }
}

void CellEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // Qt's Paste entry, the one that names the paste keys, pastes as they do.
  const QString pasteKeys =
      QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (action->text().endsWith(pasteKeys)) {
      // Removes the standard paste connection so that only pasteFromClipboard runs for this entry.
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { pasteFromClipboard(); });
    }
  }
  menu->exec(event->globalPos());
  // exec() blocks until the menu closes, so the menu can be deleted right away.
  delete menu;
}

// Tab and Shift+Tab arrive here from QWidget's key handling.
bool CellEditor::focusNextPrevChild(bool next) {
  onExit(next ? EditorExit::CommitAndNext : EditorExit::CommitAndPrevious);
  // Returning true keeps Qt from moving the focus itself; the widget picks the next cell.
  return true;
}

}  // namespace grid::ui
