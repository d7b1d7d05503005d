// chase_symbols.cpp: the union-find of the tableau's symbols and its
// classes.
#include "analysis/chase/chase_symbols.h"

#include <algorithm>
#include <utility>

namespace fdpreserve::internal {

// The cells of a large tableau, bundle by bundle, that changed: the rows
// of a bundle that met another row (their parent, and whether they are
// listed), in an open-addressing table of 12 bytes a slot, at most half of
// them full; once the table would cost as much as a plain array of the
// bundle's rows, in that array and a bit set of the listed rows. A bundle
// no row of which ever met another costs nothing, and a visit's rows stay
// within the cells of the few bundles it looks at.
class SparseCells {
 public:
  SparseCells(std::size_t rows, std::size_t bundles)
      : rows_(static_cast<std::uint32_t>(rows)), bundles_(bundles) {}

  std::uint32_t parent(std::uint32_t b, std::uint32_t r) const {
    const Bundle& bundle = bundles_[b];
    if (!bundle.parents.empty()) return bundle.parents[r];
    const Slot* slot = find(bundle, r);
    return slot == nullptr ? r : slot->parent;
  }
  void set_parent(std::uint32_t b, std::uint32_t r, std::uint32_t p) {
    Bundle& bundle = room(b);
    bundle.met = true;
    if (bundle.parents.empty()) {
      get(&bundle, r)->parent = p;
    } else {
      bundle.parents[r] = p;
    }
  }
  bool alone(std::uint32_t b) const { return !bundles_[b].met; }
  // Marks row r of bundle b listed; true the first time.
  bool list(std::uint32_t b, std::uint32_t r) {
    Bundle& bundle = room(b);
    if (bundle.parents.empty()) {
      Slot* slot = get(&bundle, r);
      if (slot->listed) return false;
      slot->listed = 1;
      return true;
    }
    if (mask_test(bundle.listed.data(), r)) return false;
    mask_set(bundle.listed.data(), r);
    return true;
  }

 private:
  struct Slot {
    std::uint32_t key = 0;  // the row plus one; 0 when the slot is empty
    std::uint32_t parent = 0;
    std::uint32_t listed = 0;
  };
  struct Bundle {
    std::vector<Slot> slots;  // a power-of-two size, while hashed
    std::size_t used = 0;
    bool met = false;                    // some row's parent set
    std::vector<std::uint32_t> parents;  // per row, once plain
    std::vector<std::uint64_t> listed;   // a bit per row, once plain
  };

  static std::size_t slot_of(const Bundle& bundle, std::uint32_t key) {
    return static_cast<std::size_t>(
               (std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 24) &
           (bundle.slots.size() - 1);
  }
  static const Slot* find(const Bundle& bundle, std::uint32_t r) {
    if (bundle.slots.empty()) return nullptr;
    const std::uint32_t key = r + 1;
    for (std::size_t i = slot_of(bundle, key);;
         i = (i + 1) & (bundle.slots.size() - 1)) {
      if (bundle.slots[i].key == key) return &bundle.slots[i];
      if (bundle.slots[i].key == 0) return nullptr;
    }
  }
  // Bundle b with room for one more row: its table grown, or made a plain
  // array once the grown table would cost as much.
  Bundle& room(std::uint32_t b) {
    Bundle& bundle = bundles_[b];
    if (!bundle.parents.empty() ||
        2 * (bundle.used + 1) <= bundle.slots.size()) {
      return bundle;
    }
    const std::size_t size =
        bundle.slots.empty() ? 16 : 2 * bundle.slots.size();
    if (size * sizeof(Slot) < std::size_t{rows_} * sizeof(std::uint32_t)) {
      grow(&bundle, size);
    } else {
      make_plain(&bundle);
    }
    return bundle;
  }
  // The slot of row r, made when the row never changed; the table has room.
  static Slot* get(Bundle* bundle, std::uint32_t r) {
    const std::uint32_t key = r + 1;
    std::size_t i = slot_of(*bundle, key);
    for (; bundle->slots[i].key != 0;
         i = (i + 1) & (bundle->slots.size() - 1)) {
      if (bundle->slots[i].key == key) return &bundle->slots[i];
    }
    ++bundle->used;
    bundle->slots[i] = {key, r, 0};
    return &bundle->slots[i];
  }
  static void grow(Bundle* bundle, std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(bundle->slots);
    for (const Slot& slot : old) {
      if (slot.key == 0) continue;
      std::size_t i = slot_of(*bundle, slot.key);
      while (bundle->slots[i].key != 0) {
        i = (i + 1) & (bundle->slots.size() - 1);
      }
      bundle->slots[i] = slot;
    }
  }
  void make_plain(Bundle* bundle) const {
    bundle->parents.resize(rows_);
    for (std::uint32_t r = 0; r < rows_; ++r) bundle->parents[r] = r;
    bundle->listed.assign(mask_words(rows_), 0);
    for (const Slot& slot : bundle->slots) {
      if (slot.key == 0) continue;
      bundle->parents[slot.key - 1] = slot.parent;
      if (slot.listed) mask_set(bundle->listed.data(), slot.key - 1);
    }
    std::vector<Slot>().swap(bundle->slots);
    bundle->used = 0;
  }

  std::uint32_t rows_;
  std::vector<Bundle> bundles_;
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
    sparse_ = std::make_unique<SparseCells>(rows, bundles);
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

bool ChaseSymbols::alone(std::uint32_t b) const {
  return !dense_ && whole_[b] == 0 && sparse_->alone(b);
}

bool ChaseSymbols::list(std::uint32_t b, std::uint32_t r) {
  return sparse_->list(b, r);
}

std::uint32_t ChaseSymbols::sparse_parent(std::uint32_t b,
                                          std::uint32_t r) const {
  return sparse_->parent(b, r);
}

void ChaseSymbols::set_sparse_parent(std::uint32_t b, std::uint32_t r,
                                     std::uint32_t p) {
  sparse_->set_parent(b, r, p);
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
