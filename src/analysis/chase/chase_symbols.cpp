// chase_symbols.cpp: the union-find of the tableau's symbols and its
// classes.
#include "analysis/chase/chase_symbols.h"

#include <algorithm>
#include <utility>

namespace fdpreserve::internal {

// The cells of a large tableau that changed: an open-addressing table from
// a cell's node number to its parent and whether it is listed, 16 bytes a
// slot and at most half the slots full.
class SparseCells {
 public:
  struct Cell {
    std::uint64_t key = 0;  // the node plus one; 0 when the slot is empty
    std::uint32_t parent = 0;
    std::uint32_t listed = 0;
  };

  // The cell of `node`, or null when it never changed.
  const Cell* find(std::size_t node) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t key = node + 1;
    for (std::size_t i = slot_of(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == key) return &slots_[i];
      if (slots_[i].key == 0) return nullptr;
    }
  }
  // The cell of `node`, made with `parent` when it never changed.
  Cell* get(std::size_t node, std::uint32_t parent) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::uint64_t key = node + 1;
    std::size_t i = slot_of(key);
    for (; slots_[i].key != 0; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == key) return &slots_[i];
    }
    ++used_;
    slots_[i] = {key, parent, 0};
    return &slots_[i];
  }

 private:
  std::size_t slot_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) &
           (slots_.size() - 1);
  }
  void grow() {
    std::vector<Cell> old(slots_.empty() ? 1024 : 2 * slots_.size());
    old.swap(slots_);
    for (const Cell& cell : old) {
      if (cell.key == 0) continue;
      std::size_t i = slot_of(cell.key);
      while (slots_[i].key != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = cell;
    }
  }

  std::vector<Cell> slots_;  // a power-of-two size
  std::size_t used_ = 0;
};

ChaseSymbols::ChaseSymbols(std::size_t rows, std::size_t bundles,
                           std::size_t plain_cells, std::size_t large_size,
                           std::vector<std::uint32_t> places)
    : rows_(static_cast<std::uint32_t>(rows)),
      bundles_(bundles),
      dense_(rows * bundles <= plain_cells),
      large_size_(static_cast<std::uint32_t>(std::min<std::size_t>(
          std::max<std::size_t>(large_size, 2), kRoot - 1))),
      words_(mask_words(rows)),
      places_(std::move(places)),
      whole_(bundles, 0) {
  if (dense_) {
    const std::size_t nodes = rows * bundles;
    parent_.assign(nodes, kRoot | 1);
    next_.resize(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
      next_[i] = static_cast<std::uint32_t>(i / bundles);
    }
    large_classes_.resize(bundles);
    large_rows_.assign(bundles, kNone);
    small_rows_.assign(bundles * words_, 0);
  } else {
    sparse_ = std::make_unique<SparseCells>();
  }
}

ChaseSymbols::~ChaseSymbols() = default;

bool ChaseSymbols::unite_all(std::uint32_t b,
                             const std::vector<std::uint32_t>& listed) {
  if (whole(b)) return false;
  if (dense_) {
    const bool one = class_size(b, find(b, 0)) == rows_;
    whole_[b] = 1;
    for (const LargeClass& c : large_classes_[b]) free_.push_back(c.offset);
    std::vector<LargeClass>().swap(large_classes_[b]);
    if (large_rows_[b] != kNone) free_.push_back(large_rows_[b]);
    large_rows_[b] = kNone;
    std::fill_n(small_rows_.begin() + static_cast<std::ptrdiff_t>(b * words_),
                words_, 0);
    return !one;
  }
  bool changed = listed.size() < rows_ && rows_ > 1;
  const std::uint32_t first = listed.empty() ? 0 : find(b, listed[0]);
  for (std::uint32_t r : listed) {
    changed = changed || find(b, r) != first;
  }
  whole_[b] = 1;
  return changed;
}

bool ChaseSymbols::unite(std::uint32_t b, std::uint32_t r1, std::uint32_t r2) {
  if (whole(b)) return false;
  std::uint32_t x = find(b, r1), y = find(b, r2);
  if (x == y) return false;
  if (y < x) std::swap(x, y);  // the smaller row wins
  if (dense_) merge_classes(b, x, y);
  set_parent(b, y, x);
  return true;
}

bool ChaseSymbols::list(std::uint32_t b, std::uint32_t r) {
  SparseCells::Cell* cell = sparse_->get(node(b, r), r);
  if (cell->listed) return false;
  cell->listed = 1;
  return true;
}

std::uint32_t ChaseSymbols::sparse_parent(std::size_t node,
                                          std::uint32_t r) const {
  const SparseCells::Cell* cell = sparse_->find(node);
  return cell == nullptr ? r : cell->parent;
}

void ChaseSymbols::set_sparse_parent(std::size_t node, std::uint32_t r,
                                     std::uint32_t p) {
  sparse_->get(node, r)->parent = p;
}

void ChaseSymbols::merge_classes(std::uint32_t b, std::uint32_t w,
                                 std::uint32_t l) {
  const std::size_t nw = node(b, w), nl = node(b, l);
  const std::uint32_t sw = class_size(b, w), sl = class_size(b, l);
  parent_[nw] = kRoot | (sw + sl);
  const bool large_w = large(sw), large_l = large(sl);
  if (large_w && large_l) {
    LargeClass* kept = large_class_of(b, w);
    LargeClass* gone = large_class_of(b, l);
    std::uint64_t* to = pool_.data() + kept->offset;
    const std::uint64_t* from = pool_.data() + gone->offset;
    for (std::size_t i = 0; i < words_; ++i) to[i] |= from[i];
    free_.push_back(gone->offset);
    *gone = large_classes_[b].back();
    large_classes_[b].pop_back();
  } else if (large_w || large_l) {
    LargeClass* c = large_class_of(b, large_w ? w : l);
    c->root = w;
    add_rows(b, c->offset, large_w ? l : w);
  } else if (large(sw + sl)) {
    const std::size_t offset = allocate();
    add_rows(b, offset, w);
    add_rows(b, offset, l);
    large_classes_[b].push_back({w, offset});
  } else {
    // A row alone until now starts sharing its symbol.
    std::uint64_t* small = small_rows_.data() + b * words_;
    if (sw == 1) mask_set(small, w);
    if (sl == 1) mask_set(small, l);
  }
  std::swap(next_[nw], next_[nl]);
}

void ChaseSymbols::add_rows(std::uint32_t b, std::size_t offset,
                            std::uint32_t root) {
  if (large_rows_[b] == kNone) {
    const std::size_t mask = allocate();
    large_rows_[b] = mask;
  }
  std::uint64_t* to = pool_.data() + offset;
  std::uint64_t* all = pool_.data() + large_rows_[b];
  std::uint64_t* small = small_rows_.data() + b * words_;
  std::uint32_t m = root;
  do {
    mask_set(to, m);
    mask_set(all, m);
    small[m / kMaskWordBits] &= ~mask_bit(m);
    m = next_[node(b, m)];
  } while (m != root);
}

std::size_t ChaseSymbols::allocate() {
  if (!free_.empty()) {
    const std::size_t offset = free_.back();
    free_.pop_back();
    std::fill_n(pool_.begin() + static_cast<std::ptrdiff_t>(offset), words_, 0);
    return offset;
  }
  const std::size_t offset = pool_.size();
  pool_.resize(offset + words_, 0);
  return offset;
}

ChaseSymbols::LargeClass* ChaseSymbols::large_class_of(std::uint32_t b,
                                                       std::uint32_t root) {
  for (LargeClass& c : large_classes_[b]) {
    if (c.root == root) return &c;
  }
  return nullptr;  // not reached: a large class is always listed
}

}  // namespace fdpreserve::internal
