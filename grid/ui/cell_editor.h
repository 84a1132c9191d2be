// The in-place editor: a frameless line edit laid over the current cell. It decides nothing
// itself; the grid widget is told which key ended the edit or that the focus went elsewhere.
#pragma once

#include <QLineEdit>
#include <functional>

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

 protected:
  // Keeps every key that edits the text or moves in it, even when the window has a shortcut
  // on it (Ctrl+Delete deletes a word here, whatever it does elsewhere in the window).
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
