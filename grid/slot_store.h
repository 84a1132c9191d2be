// Fixed-width records ("slots" of `width` cells each) kept in chunks that never move, so a
// cell's address stays valid while other slots come and go. The cell grid keeps one slot per
// row that holds anything; a row is then only a slot number, and inserting, removing and
// moving rows shifts small plain values instead of owning objects.
//
// Within a chunk the cells are stored column by column: a column total walks consecutive
// cells instead of jumping a whole row's width from cell to cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace grid {

template <typename Cell>
class SlotStore {
 public:
  explicit SlotStore(int width) : width_(std::max(1, width)) {}

  SlotStore(const SlotStore& other)
      : width_(other.width_), slotCount_(other.slotCount_), free_(other.free_) {
    chunks_.reserve(other.chunks_.size());
    for (const auto& chunk : other.chunks_) {
      chunks_.push_back(newChunk());
      std::copy_n(chunk.get(), chunkCells(), chunks_.back().get());
    }
  }
  SlotStore& operator=(const SlotStore& other) {
    if (this != &other) {
      SlotStore copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  SlotStore(SlotStore&&) noexcept = default;
  SlotStore& operator=(SlotStore&&) noexcept = default;
  ~SlotStore() = default;

  int width() const { return width_; }

  // A slot whose cells are all default-constructed.
  int acquire() {
    if (!free_.empty()) {
      const int slot = free_.back();
      free_.pop_back();
      // Released slots are emptied here rather than on release, so that removing many rows
      // costs one push per row; until then a released slot keeps its old cells.
      for (int col = 0; col < width_; ++col) {
        at(slot, col) = Cell{};
      }
      return slot;
    }
    if (slotCount_ % ChunkSlots == 0) {
      chunks_.push_back(newChunk());
    }
    return slotCount_++;
  }

  void release(int slot) { free_.push_back(slot); }

  // Drops every slot at once.
  void reset() {
    chunks_.clear();
    free_.clear();
    slotCount_ = 0;
  }

  Cell& at(int slot, int col) {
    return chunks_[static_cast<std::size_t>(slot / ChunkSlots)][offset(slot, col)];
  }
  const Cell& at(int slot, int col) const {
    return chunks_[static_cast<std::size_t>(slot / ChunkSlots)][offset(slot, col)];
  }

  // Changes the number of cells per slot, keeping the cells of the columns both widths have.
  void setWidth(int width) {
    width = std::max(1, width);
    if (width == width_) {
      return;
    }
    SlotStore resized(width);
    resized.slotCount_ = slotCount_;
    resized.free_ = free_;
    // Column by column, each column's cells of a chunk lie together: the kept columns are
    // the first cells of every chunk.
    const auto kept = static_cast<std::size_t>(std::min(width, width_) * ChunkSlots);
    for (const auto& chunk : chunks_) {
      resized.chunks_.push_back(resized.newChunk());
      std::move(chunk.get(), chunk.get() + kept, resized.chunks_.back().get());
    }
    *this = std::move(resized);
  }

 private:
  // Small enough that a grid of a few rows costs little, large enough that a big sheet needs
  // few allocations.
  static constexpr int ChunkSlots = 64;

  static std::size_t offset(int slot, int col) {
    return static_cast<std::size_t>(col * ChunkSlots + slot % ChunkSlots);
  }
  std::size_t chunkCells() const { return static_cast<std::size_t>(ChunkSlots * width_); }
  std::unique_ptr<Cell[]> newChunk() const { return std::make_unique<Cell[]>(chunkCells()); }

  int width_;
  int slotCount_ = 0;
  std::vector<std::unique_ptr<Cell[]>> chunks_;
  std::vector<int> free_;
};

}  // namespace grid
