// The cell grid: a rectangular array of text cells with fixed header rows and columns,
// a current cell inside a selected rectangle, per-cell background colours and banding.
// Both the area table and the specification sheet are cell grids; the Qt widget in
// grid/ui draws one and forwards the user's edits to it.
//
// Cells are addressed (column, row), column first, both zero-based.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "grid/slot_store.h"

namespace grid {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(Color, Color) = default;
};

struct CellPos {
  int col = 0;
  int row = 0;
  friend bool operator==(CellPos, CellPos) = default;
};

// Inclusive on all four sides.
struct CellRange {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(CellRange, CellRange) = default;
  bool contains(CellPos p) const {
    return p.col >= left && p.col <= right && p.row >= top && p.row <= bottom;
  }
};

// What changed, so that a view repaints just that.
struct GridChange {
  enum class Kind {
    Cells,         // texts or own colours inside `range`
    RowsInserted,  // `count` rows inserted at `first`; rows below moved down
    RowsRemoved,   // `count` rows removed from `first`; rows below moved up
    Current,       // current cell or selection; `range` covers the old and the new one
    Layout,        // counts, fixed rows/columns, sizes, banding or grid colour: redraw all
  };
  Kind kind = Kind::Layout;
  CellRange range{};
  int first = 0;
  int count = 0;
};

// How ColumnSum reads a cell: the locale's separators.
struct NumberLocale {
  char32_t decimalSeparator = U'.';
  char32_t thousandsSeparator = U',';
};

class CellGrid {
 public:
  using Observer = std::function<void(const GridChange&)>;

  // Counts below 1 become 1; fixed counts are limited so that at least one column and one
  // row are not fixed. The current cell starts on the first non-fixed cell.
  CellGrid(int colCount, int rowCount, int fixedCols = 0, int fixedRows = 0);

  // --- dimensions -----------------------------------------------------------------------
  int colCount() const;
  int rowCount() const;
  // Resizing keeps the texts that still fit; new cells are empty. Keeps at least one
  // column, one row and one non-fixed column and row (fixed counts shrink to make room),
  // and the current cell and the selection inside the grid.
  void setColCount(int count);
  void setRowCount(int count);
  int fixedCols() const;
  int fixedRows() const;
  void setFixedCols(int count);
  void setFixedRows(int count);

  // --- texts ----------------------------------------------------------------------------
  // Reading outside the grid gives the empty text; a write outside the grid is not kept.
  const std::string& cell(int col, int row) const;
  void setCell(int col, int row, std::string text);

  // --- current cell and selection -------------------------------------------------------
  CellPos current() const;
  CellRange selection() const;  // always contains current()
  // Makes (col, row) current and the selection that one cell. Refused (returns false,
  // nothing changes) for a fixed row or column or a cell outside the grid.
  bool gotoCell(int col, int row);
  // Extends the selection from `anchor` to `current` (the rectangle spanning both), as a
  // mouse drag or Shift+arrow does. Both must be non-fixed cells inside the grid.
  bool selectRange(CellPos anchor, CellPos current);

  // --- colours --------------------------------------------------------------------------
  std::optional<Color> cellColor(int col, int row) const;  // own colour, unset at start
  void setCellColor(int col, int row, std::optional<Color> color);
  bool bandingActive() const;
  void setBandingActive(bool active);
  Color bandPrimary() const;
  Color bandSecondary() const;
  void setBandColors(Color primary, Color secondary);
  Color gridColor() const;
  void setGridColor(Color color);
  // The background drawn for a non-fixed cell: its own colour if set, else its band colour
  // when banding is on (counted from the first non-fixed row, one row per band, primary
  // first), else the grid colour.
  Color background(int col, int row) const;

  // --- sizes in pixels ------------------------------------------------------------------
  int defaultRowHeight() const;
  int defaultColWidth() const;
  // Setting a default resizes every existing row (column) to it, as a design-time default
  // does; the row height is also the height of rows added or inserted later.
  void setDefaultRowHeight(int pixels);
  void setDefaultColWidth(int pixels);
  int rowHeight(int row) const;
  int colWidth(int col) const;
  void setRowHeight(int row, int pixels);
  void setColWidth(int col, int pixels);

  // --- row operations -------------------------------------------------------------------
  // Appends one empty row; the current cell stays.
  void addRow();
  // Inserts `count` empty rows before `position` (0..rowCount()); the current cell keeps its
  // column and row numbers.
  void insertRows(int position, int count);
  // Removes the rows of the selected rectangle. The current cell keeps its row if that row
  // still exists, else goes to the last row. When the only non-fixed rows go, the last
  // remaining row stops being fixed; the grid never loses its last row (removing it only
  // empties it).
  void removeSelectedRows();
  // Moves one row with all its cells, fixed rows included; neighbouring rows are exchanged.
  // Returns false and changes nothing when either row lies outside the grid.
  bool moveRow(int from, int to);
  // Empties every cell, fixed ones included, keeping the counts and the current cell.
  // Own colours and sizes are not content and stay.
  void clear();

  // Sum of column `col` over rows first..last inclusive, read leniently: never fails, a
  // cell that still gives no number is left out. Each addition runs in the extended format
  // and is stored as a double.
  double columnSum(int col, int first, int last, NumberLocale locale) const;

  // --- changes --------------------------------------------------------------------------
  // Counts every change of content: texts, own colours, sizes, row and column counts, rows
  // added, inserted, removed or moved, clearing. A move of the current cell or the selection
  // does not count; an undo or a redo does. A model that remembers the count knows whether
  // anything happened since by comparing; whether the content is still the same is told by
  // contentVersion below.
  std::uint64_t changeCount() const { return changeCount_; }

  // A number that names the content: every change gives a new one, an undo gives back the
  // one before its step and a redo the one after it. A model that remembers it at a save
  // knows whether the content still is the saved one, even after undoing back to it.
  std::uint64_t contentVersion() const { return contentVersion_; }

  // --- undo and redo --------------------------------------------------------------------
  // Off at start. While on, every change of content is recorded in steps: what a step changed
  // (old texts, the rows it took out, moves, sizes and counts) and the current cell and
  // selection before and after, never a copy of the whole grid. Turning it off forgets the
  // history.
  void setUndoEnabled(bool enabled);
  bool undoEnabled() const { return history_.enabled; }
  // The oldest steps are forgotten while the history holds more than `maxSteps` steps or
  // more than about `maxBytes`; the newest step is always kept.
  void setUndoLimits(std::size_t maxBytes, int maxSteps);

  // Between beginStep and the matching endStep every change belongs to one step, so that one
  // command is undone at once. Calls nest. A change made outside any step is a step of its
  // own; a step that changed nothing is not kept. Ending a step that changed something
  // forgets the steps that could be redone.
  void beginStep();
  void endStep() noexcept;

  // Holds a step open for its lifetime; a command that fails half-way is still one step.
  class EditStep {
   public:
    explicit EditStep(CellGrid& grid) : grid_(grid) { grid_.beginStep(); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;
    ~EditStep() { grid_.endStep(); }

   private:
    CellGrid& grid_;
  };

  // Undo takes the grid back to its state before the last step (texts, counts, sizes, current
  // cell and selection); redo repeats the step undone last. Both return false and change
  // nothing when there is no such step or a step is open. Observers hear one Layout notice.
  bool canUndo() const;
  bool canRedo() const;
  bool undo();
  bool redo();
  int undoSteps() const;
  int redoSteps() const;
  void clearUndoHistory();
  // About how many bytes the history holds, the rows it keeps included.
  std::size_t undoBytes() const { return history_.bytes; }

  // --- observers ------------------------------------------------------------------------
  // Called after every change outside an update (below), on the caller's thread. Returns an
  // id for removeObserver.
  int addObserver(Observer observer);
  void removeObserver(int id);

  // Between beginUpdate and the matching endUpdate observers hear nothing; the outermost
  // endUpdate then sends one Layout notice if anything changed, so a view redraws a bulk
  // change once instead of once per cell. Calls nest; an endUpdate without a begin is ignored.
  void beginUpdate();
  void endUpdate();
  bool updating() const;

  // Holds the grid in an update for its lifetime, so an exception cannot leave one open.
  // Ending the update while an exception unwinds still sends the notice; should an observer
  // throw then, its exception is dropped, as a second one cannot leave the destructor.
  class UpdateBatch {
   public:
    explicit UpdateBatch(CellGrid& grid) : grid_(grid), uncaught_(std::uncaught_exceptions()) {
      grid_.beginUpdate();
    }
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;
    ~UpdateBatch() noexcept(false);

   private:
    CellGrid& grid_;
    int uncaught_;
  };

 private:
  // A row is a slot number and a height, so rows shift as small plain values and a row's
  // cells and height move with it. Only a row that was ever written has a slot; a missing
  // slot reads as empty texts without own colours.
  struct Cell {
    std::string text;
    std::optional<Color> color;
  };
  static constexpr int NoSlot = -1;
  struct Row {
    int slot = NoSlot;
    int height = 0;
  };
  struct ObserverEntry {
    int id = 0;
    std::shared_ptr<const Observer> observer;
  };

  bool contains(int col, int row) const {
    return col >= 0 && col < colCount_ && row >= 0 && row < static_cast<int>(rows_.size());
  }
  // Null for a cell outside the grid or in a row that was never written.
  const Cell* findCell(int col, int row) const {
    if (!contains(col, row)) {
      return nullptr;
    }
    const int slot = rows_[static_cast<std::size_t>(row)].slot;
    return slot == NoSlot ? nullptr : &cells_.at(slot, col);
  }
  Cell& materialise(int col, int row);
  void releaseRows(int first, int last);
  // Replaces rows [position, position + count) by `replacement`. The rows taken out go to
  // the open step while recording, else their slots are released.
  void spliceRows(int position, int count, std::vector<Row> replacement);
  void clearRecorded();
  void clampCurrentAndSelection();
  void notify(const GridChange& change);
  void notifyCurrentMoved(CellPos oldCurrent, CellRange oldSelection);

  std::vector<Row> rows_;
  int colCount_ = 1;
  SlotStore<Cell> cells_{1};
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  CellPos current_{};
  CellRange selection_{};
  // A fresh grid: banding off, light grey and white bands and a white grid (the usual
  // desktop 3-D light and window colours), 24-pixel rows and 64-pixel columns.
  bool bandingActive_ = false;
  Color bandPrimary_{227, 227, 227};
  Color bandSecondary_{255, 255, 255};
  Color gridColor_{255, 255, 255};
  int defaultRowHeight_ = 24;
  int defaultColWidth_ = 64;
  std::vector<int> colWidths_;
  // Observers watch one particular grid: a copy starts without any, a moved-to grid takes
  // them over.
  struct ObserverList : std::vector<ObserverEntry> {
    ObserverList() = default;
    ObserverList(const ObserverList&) : std::vector<ObserverEntry>() {}
    ObserverList& operator=(const ObserverList&) { return *this; }
    ObserverList(ObserverList&&) noexcept = default;
    ObserverList& operator=(ObserverList&&) noexcept = default;
    ~ObserverList() = default;
  };
  ObserverList observers_;
  int nextObserverId_ = 1;
  std::uint64_t changeCount_ = 0;
  std::uint64_t contentVersion_ = 0;
  std::uint64_t lastVersion_ = 0;

  // --- undo history (cell_grid_history.cpp) ---------------------------------------------
  // Every recorded change holds what applying it puts back, and applying it swaps that with
  // what the grid holds: the same record undoes and then redoes, and keeps one side at a time.
  struct CellChange {
    int col = 0;
    int row = 0;
    Cell cell;
  };
  // The grid's rows [position, position + count) are exchanged with `rows`. Slots of the rows
  // held here belong to the history until they return to the grid or the step is forgotten.
  struct RowSplice {
    int position = 0;
    int count = 0;
    std::vector<Row> rows;
  };
  struct RowMove {
    int from = 0;
    int to = 0;
  };
  struct RowHeightChange {
    int row = 0;
    int height = 0;
  };
  struct AllRowHeights {
    std::vector<int> heights;
  };
  // Everything small that is not cells or rows.
  struct Shape {
    int colCount = 1;
    int fixedCols = 0;
    int fixedRows = 0;
    bool bandingActive = false;
    Color bandPrimary;
    Color bandSecondary;
    Color gridColor;
    int defaultRowHeight = 0;
    int defaultColWidth = 0;
    std::vector<int> colWidths;
  };
  using Change =
      std::variant<CellChange, RowSplice, RowMove, RowHeightChange, AllRowHeights, Shape>;
  struct Step {
    std::uint64_t version = 0;        // the content's version after the step
    std::uint64_t versionBefore = 0;  // and before it
    CellPos currentBefore;
    CellRange selectionBefore;
    CellPos currentAfter;
    CellRange selectionAfter;
    std::vector<Change> changes;
    std::size_t bytes = 0;
  };
  struct History {
    bool enabled = false;
    bool applying = false;
    std::deque<Step> steps;  // [0, done) can be undone, [done, size) redone
    std::size_t done = 0;
    std::size_t bytes = 0;
    // About six steps that each replace or remove a full 65,535-row sheet, or a thousand
    // small ones.
    std::size_t maxBytes = std::size_t{128} << 20;
    std::size_t maxSteps = 1000;
  };
  // A step in progress belongs to this grid object, like an update.
  struct OpenStep {
    int depth = 0;
    Step step;
    OpenStep() = default;
    OpenStep(const OpenStep&) {}
    OpenStep& operator=(const OpenStep&) { return *this; }
    OpenStep(OpenStep&&) noexcept {}
    OpenStep& operator=(OpenStep&&) noexcept { return *this; }
    ~OpenStep() = default;
  };

  void startStep();
  bool recording() const { return history_.enabled && !history_.applying && open_.depth > 0; }
  // Appends to the open step. Called before the change is made, so it must not fail after.
  void record(Change change);
  // Records the cell's present content before it is written.
  void recordCell(int col, int row, const Cell& cell);
  // Records the small state before it changes, once for a run of such changes.
  void recordShape();
  void exchange(Change& change);
  void applyStep(Step& step, bool undoing);
  std::size_t stepBytes(const Step& step) const;
  void releaseStep(Step& step);
  void dropSteps(std::size_t from);
  void trimHistory();

  History history_;
  OpenStep open_;
  // An update belongs to this grid object, not to its contents: a copy or a moved-to grid
  // starts outside any, and assigning keeps the target's own.
  struct Batch {
    int depth = 0;
    bool changed = false;
    Batch() = default;
    Batch(const Batch&) {}
    Batch& operator=(const Batch&) { return *this; }
    Batch(Batch&&) noexcept {}
    Batch& operator=(Batch&&) noexcept { return *this; }
    ~Batch() = default;
  };
  Batch batch_;
};

}  // namespace grid
