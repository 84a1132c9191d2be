// The in-place editor: a frameless line edit laid over the current cell. It decides nothing
// itself; the grid widget is told which key ended the edit or that the focus went elsewhere.
#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <functional>
#include <span>

namespace grid::ui {

enum class EditorExit {
  Commit,             // Enter
  Cancel,             // Esc
  CommitAndNext,      // Tab
  CommitAndPrevious,  // Shift+Tab
  FocusLost,          // a click or a key took the focus elsewhere
};

class CellEditor : public QLineEdit {
 public:
  explicit CellEditor(QWidget* parent);

  // Called when the edit ends by key or focus change.
  std::function<void(EditorExit)> onExit;
  // Called with keys that move the current cell (Up, Down, PgUp, PgDn); the widget commits
  // and moves.
  std::function<void(QKeyEvent*)> onNavigationKey;
  // Called for a paste of several cells (a tab or a line break in the clipboard's text);
  // the widget ends the edit and pastes them into the grid. Text of one cell is pasted into
  // the edit.
  std::function<void()> onPasteCells;

  // The keys of a line edit's own editing and cursor moves. The edit keeps them even when the
  // window has a shortcut on one (Ctrl+Delete deletes a word here, whatever it does elsewhere
  // in the window).
  static std::span<const QKeySequence::StandardKey> editingKeys();

 protected:
  // Keeps the editing keys from the window's shortcuts.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Ctrl+V and the menu's Paste.
  void pasteFromClipboard();
};

}  // namespace grid::ui
