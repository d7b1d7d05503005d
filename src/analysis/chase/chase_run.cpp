// chase_run.cpp: the chase's worklist, its visits and its verdict.
#include "analysis/chase/chase_run.h"

#include <algorithm>

#include "fdpreserve/bit_mask.h"
#include "fdpreserve/popcount.h"
#include "fdpreserve/schema_lists.h"
#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

namespace {

constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

// Classes of at least this many rows are kept as bit sets.
std::size_t large_size(const ChaseTuning& tuning, std::size_t rows) {
  return tuning.large_class != 0 ? tuning.large_class
                                 : std::max<std::size_t>(8, rows / 32);
}

}  // namespace

ChaseRun::ChaseRun(const Decomposition& decomposition,
                   const DependencyList& dependencies,
                   const ChaseTuning& tuning)
    : decomposition_(decomposition),
      dependencies_(dependencies),
      tuning_(tuning),
      index_(decomposition, dependencies),
      rows_(component_count(decomposition)),
      columns_(index_.attribute_count()),
      bundles_(bundle_columns(index_, dependencies)),
      symbols_(rows_, bundles_.count, tuning.plain_cells,
               large_size(tuning, rows_), bundle_places(bundles_)),
      words_(symbols_.words()),
      symbol_bits_(bits_to_hold(rows_)),
      last_word_(rows_ % kMaskWordBits == 0 ? ~MaskWord{0}
                                            : mask_bit(rows_) - 1),
      stamp_(tuning.first_stamp) {
  hold_names();
  fill_worklist();
}

void ChaseRun::hold_names() {
  const std::vector<std::uint32_t>& bundle_of = bundles_.bundle_of;
  holder_.assign(columns_, kNoRow);
  std::vector<std::uint32_t> holding(columns_, 0);  // rows holding the name
  listed_.resize(bundles_.count);
  used_.assign(columns_, 0);
  for (std::size_t r = 0; r < rows_; ++r) {
    for (AttributeId a : component_at(decomposition_, r)) {
      const std::uint32_t row = static_cast<std::uint32_t>(r);
      const std::uint32_t b = bundle_of[a];
      if (holder_[a] == kNoRow) {
        holder_[a] = row;
      } else {
        symbols_.unite(b, holder_[a], row);
      }
      if (!symbols_.has_classes() && symbols_.list(b, row)) {
        listed_[b].push_back(row);
      }
      ++holding[a];
      used_[a] = 1;
    }
  }
  for (AttributeId a : SchemaLists::ids(dependencies_)) used_[a] = 1;
  // A name that every component holds is distinguished in every row.
  for (std::size_t a = 0; a < columns_; ++a) {
    if (rows_ > 0 && holding[a] == rows_) {
      symbols_.unite_all(bundle_of[a], listed_[bundle_of[a]]);
      std::vector<std::uint32_t>().swap(listed_[bundle_of[a]]);
    }
  }
}

void ChaseRun::fill_worklist() {
  // A dependency with an empty right side changes nothing, and has no
  // adding number.
  const std::size_t adding = index_.adding_count();
  const std::uint8_t* left_sizes = index_.adding_left_sizes();
  queued_.assign(adding, 1);
  worklist_.reserve(adding);
  // Those with at most one name on the left first: what they and their
  // carried merges join makes the classes that longer left sides then
  // split by whole classes, not row by row.
  for (int longer = 0; longer < 2; ++longer) {
    for (std::size_t k = 0; k < adding; ++k) {
      if ((left_sizes[k] > 1) == (longer == 1)) {
        worklist_.push_back(static_cast<std::uint32_t>(k));
      }
    }
  }
  all_rows_.resize(rows_);
  for (std::size_t r = 0; r < rows_; ++r) {
    all_rows_[r] = static_cast<std::uint32_t>(r);
  }
  waiting_.resize(bundles_.count);
  change_noted_.assign(bundles_.count, 0);
  met_.assign(bundles_.count, 0);
  seen_.assign(rows_, 0);
}

void ChaseRun::note_changed(std::uint32_t b) {
  if (change_noted_[b]) return;
  change_noted_[b] = 1;
  changed_bundles_.push_back(b);
}

void ChaseRun::queue_changed() {
  for (std::uint32_t b : changed_bundles_) {
    change_noted_[b] = 0;
    for (std::uint32_t k : waiting_[b]) {
      if (!queued_[k]) {
        queued_[k] = 1;
        worklist_.push_back(k);
      }
    }
    waiting_[b].clear();
  }
  changed_bundles_.clear();
}

// Makes the symbols of rows r1 and r2 one in bundle `b`; true when they
// were two.
bool ChaseRun::join(std::uint32_t b, std::uint32_t r1, std::uint32_t r2) {
  if (!symbols_.unite(b, r1, r2)) return false;
  if (!symbols_.has_classes() && !symbols_.whole(b)) {
    if (symbols_.list(b, r1)) listed_[b].push_back(r1);
    if (symbols_.list(b, r2)) listed_[b].push_back(r2);
  }
  merges_.push_back({b, r1, r2});
  return true;
}

// Joins the symbols of the `count` rows at `group` in each of the `size`
// bundles at `to`. A group of every row makes a bundle one symbol as a
// whole: no cell of it is kept, and every row of it may share its symbol.
void ChaseRun::agree_on(const std::uint32_t* group, std::size_t count,
                        const std::uint32_t* to, std::size_t size) {
  const bool all = count == rows_;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t b = to[i];
    bool changed = false;
    if (all) {
      changed = symbols_.unite_all(b, listed_[b]);
      if (changed) {
        std::vector<std::uint32_t>().swap(listed_[b]);
        merges_.push_back({b, kEveryRow, kEveryRow});
      }
    } else {
      for (std::size_t k = 1; k < count; ++k) {
        if (join(b, group[0], group[k])) changed = true;
      }
    }
    if (changed) note_changed(b);
  }
}

// Carries the waiting merges through the dependencies with one name on the
// left.
void ChaseRun::carry_merges() {
  while (!merges_.empty()) {
    const Merge m = merges_.back();
    merges_.pop_back();
    const std::size_t first = bundles_.carry_starts[m.bundle];
    const std::uint32_t* to = bundles_.carried.data() + first;
    const std::size_t size = bundles_.carry_starts[m.bundle + 1] - first;
    if (m.r1 == kEveryRow) {
      agree_on(all_rows_.data(), rows_, to, size);
      continue;
    }
    for (std::size_t i = 0; i < size; ++i) {
      if (join(to[i], m.r1, m.r2)) note_changed(to[i]);
    }
  }
}

LosslessJoin ChaseRun::finish(JoinTableau* tableau, KeepTableau keep) {
  for (std::size_t head = 0;; ++head) {
    carry_merges();
    queue_changed();
    if (head == worklist_.size()) break;
    visit(head);
  }
  const std::vector<std::uint32_t> distinguished = distinguished_roots();
  const LosslessJoin result = verdict(distinguished);
  if (tableau != nullptr) {
    tableau->columns.clear();
    tableau->symbols.clear();
    tableau->made.reset();
    if (!result.lossless || keep == KeepTableau::kAlways) {
      write_tableau(distinguished, tableau);
    }
  }
  return result;
}

void ChaseRun::visit(std::size_t head) {
  const std::uint32_t k = worklist_[head];
  queued_[k] = 0;
  const Dependency dep =
      dependency_at(dependencies_, index_.adding_dependency(k));
  // A whole bundle holds one symbol in every row: every row agrees on it.
  left_.clear();
  for (AttributeId a : dep.left) {
    const std::uint32_t b = bundles_.bundle_of[a];
    if (met_[b] == head + 1) continue;
    met_[b] = head + 1;
    if (dep.left.size() >= 2) waiting_[b].push_back(k);
    if (!symbols_.whole(b)) left_.push_back(b);
  }
  right_.clear();
  for (AttributeId a : dep.right) {
    const std::uint32_t b = bundles_.bundle_of[a];
    if (met_[b] == head + 1) continue;
    met_[b] = head + 1;
    right_.push_back(b);
  }
  if (rows_ < 2 || right_.empty()) return;
  if (left_.empty()) {
    agree_on(all_rows_.data(), rows_, right_.data(), right_.size());
    return;
  }
  runs_.clear();
  bit_groups_.clear();
  candidates_.clear();
  if (symbols_.has_classes()) {
    group_by_classes();
  } else {
    group_by_symbols();
  }
  for (std::size_t g = 0; g < runs_.size(); ++g) {
    agree_on(runs_.group(g), runs_.group_size(g), right_.data(), right_.size());
  }
  for (std::size_t g = 0; g < bit_groups_.size(); g += words_) {
    agree_on_set(bit_groups_.data() + g);
  }
}

// Without classes: only rows that share their symbol in every bundle of X
// can agree on X, so the rows of X's bundle with the fewest of them.
void ChaseRun::group_by_symbols() {
  std::uint32_t pivot = left_[0];
  for (std::uint32_t b : left_) {
    if (listed_[b].size() < listed_[pivot].size()) pivot = b;
  }
  if (listed_[pivot].size() < 2) return;
  group_rows(listed_[pivot], left_.data(), left_.size());
}

// With classes: rows in a small class in some bundle of X, sharing their
// symbol in every bundle, by their symbols; and rows in large classes in
// every bundle, by those classes.
void ChaseRun::group_by_classes() {
  next_stamp(&stamp_, {&seen_});
  bool all_large = true;
  const std::size_t width = left_.size();
  keys_.clear();
  for (std::uint32_t b : left_) {
    symbols_.visit_small_rows(b, [&](std::uint32_t r) {
      if (seen_[r] == stamp_) return;
      seen_[r] = stamp_;
      const std::size_t at = keys_.size();
      bool shared = true;
      for (std::size_t j = 0; j < width && shared; ++j) {
        const std::uint32_t root = symbols_.find(left_[j], r);
        shared = symbols_.class_size(left_[j], root) >= 2;
        keys_.push_back(root);
      }
      if (shared) {
        candidates_.push_back(r);
      } else {
        keys_.resize(at);
      }
    });
    all_large = all_large && !symbols_.large_classes(b).empty();
  }
  group_by_keys(candidates_, keys_, width, symbol_bits_, tuning_.pack_symbols,
                &grouping_, &runs_);
  if (!all_large) return;
  levels_.resize(std::max(levels_.size(), width));
  for (std::vector<std::uint64_t>& level : levels_) level.resize(words_);
  for (const ChaseSymbols::LargeClass& c : symbols_.large_classes(left_[0])) {
    const std::size_t size = symbols_.class_size(left_[0], c.root);
    if (size >= 2) split(symbols_.bits(c), 1, size);
  }
}

// Adds the groups of `rows` that hold the same symbols in the `width`
// bundles at `bundles`.
void ChaseRun::group_rows(const std::vector<std::uint32_t>& rows,
                          const std::uint32_t* bundles, std::size_t width) {
  keys_.resize(rows.size() * width);
  for (std::size_t c = 0; c < rows.size(); ++c) {
    for (std::size_t j = 0; j < width; ++j) {
      keys_[c * width + j] = symbols_.find(bundles[j], rows[c]);
    }
  }
  group_by_keys(rows, keys_, width, symbol_bits_, tuning_.pack_symbols,
                &grouping_, &runs_);
}

// Splits `set`, `count` rows in large classes of left_[0..j) that agree on
// them, by the large classes of left_[j..), down to the groups that agree
// on all; where the set is small beside the classes, row by row.
void ChaseRun::split(const std::uint64_t* set, std::size_t j,
                     std::size_t count) {
  const std::size_t width = left_.size();
  if (j == width) {
    bit_groups_.insert(bit_groups_.end(), set, set + words_);
    return;
  }
  const std::vector<ChaseSymbols::LargeClass>& classes =
      symbols_.large_classes(left_[j]);
  if (count * 8 < classes.size() * words_) {
    set_rows_.clear();
    for (std::size_t i = 0; i < words_; ++i) {
      for_each_bit(set[i], i, [&](std::size_t bit) {
        const std::uint32_t r = static_cast<std::uint32_t>(bit);
        bool all_large = true;
        for (std::size_t k = j; k < width && all_large; ++k) {
          all_large = symbols_.large(
              symbols_.class_size(left_[k], symbols_.find(left_[k], r)));
        }
        if (all_large) set_rows_.push_back(r);
      });
    }
    group_rows(set_rows_, left_.data() + j, width - j);
    return;
  }
  std::vector<std::uint64_t>& part = levels_[j];
  for (const ChaseSymbols::LargeClass& c : classes) {
    const std::uint64_t* in = symbols_.bits(c);
    // Two rows or more: two words not empty, or one with two bits.
    std::uint64_t two = 0;
    std::size_t filled = 0;
    for (std::size_t i = 0; i < words_; ++i) {
      const std::uint64_t p = set[i] & in[i];
      part[i] = p;
      two |= p & (p - 1);
      filled += p != 0;
    }
    if (two == 0 && filled < 2) continue;
    // The count decides the way of the next split, if any.
    split(part.data(), j + 1, j + 1 < width ? count_rows(part.data()) : 0);
  }
}

std::size_t ChaseRun::count_rows(const std::uint64_t* set) const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < words_; ++i) count += popcount(set[i]);
  return count;
}

bool ChaseRun::every_row(const std::uint64_t* set) const {
  for (std::size_t i = 0; i + 1 < words_; ++i) {
    if (set[i] != ~std::uint64_t{0}) return false;
  }
  return words_ > 0 && set[words_ - 1] == last_word_;
}

// Joins the rows of `set` in every bundle of the right side, a class at a
// time: a row of the set in each large class it meets, and each row of it
// in no large class.
void ChaseRun::agree_on_set(const std::uint64_t* set) {
  if (every_row(set)) {
    agree_on(all_rows_.data(), rows_, right_.data(), right_.size());
    return;
  }
  for (std::uint32_t b : right_) {
    if (symbols_.whole(b)) continue;
    picks_.clear();
    for (const ChaseSymbols::LargeClass& c : symbols_.large_classes(b)) {
      const std::uint64_t* in = symbols_.bits(c);
      for (std::size_t i = 0; i < words_; ++i) {
        if ((set[i] & in[i]) != 0) {
          picks_.push_back(
              static_cast<std::uint32_t>(lowest_bit(set[i] & in[i], i)));
          break;
        }
      }
    }
    const std::uint64_t* large = symbols_.large_rows(b);
    for (std::size_t i = 0; i < words_; ++i) {
      for_each_bit(set[i] & (large ? ~large[i] : ~MaskWord{0}), i,
                   [&](std::size_t r) {
                     picks_.push_back(static_cast<std::uint32_t>(r));
                   });
    }
    bool changed = false;
    for (std::size_t k = 1; k < picks_.size(); ++k) {
      if (join(b, picks_[0], picks_[k])) changed = true;
    }
    if (changed) note_changed(b);
  }
}

// The root of each held name's distinguished class, now that no class
// changes.
std::vector<std::uint32_t> ChaseRun::distinguished_roots() {
  // A column whose rows each hold their own symbol needs no finding, nor
  // one whose rows all hold one.
  way_.assign(columns_, kFind);
  for (std::size_t a = 0; a < columns_; ++a) {
    const std::uint32_t b = bundles_.bundle_of[a];
    if (symbols_.whole(b)) way_[a] = kOne;
    if (symbols_.alone(b)) way_[a] = kOwn;
  }
  std::vector<std::uint32_t> distinguished(columns_, kNoRow);
  for (std::size_t a = 0; a < columns_; ++a) {
    if (holder_[a] != kNoRow) {
      distinguished[a] = symbols_.find(bundles_.bundle_of[a], holder_[a]);
    }
  }
  return distinguished;
}

LosslessJoin ChaseRun::verdict(
    const std::vector<std::uint32_t>& distinguished) {
  LosslessJoin result;
  for (std::size_t r = 0; r < rows_ && !result.lossless; ++r) {
    bool all = true;
    for (std::size_t a = 0; a < columns_ && all; ++a) {
      if (holder_[a] != kNoRow &&
          root_at(static_cast<AttributeId>(a), static_cast<std::uint32_t>(r)) !=
              distinguished[a]) {
        all = false;
      }
    }
    if (all) {
      result.lossless = true;
      result.row = r;
    }
  }
  return result;
}

void ChaseRun::write_tableau(const std::vector<std::uint32_t>& distinguished,
                             JoinTableau* tableau) {
  for (std::size_t a = 0; a < columns_; ++a) {
    if (used_[a]) tableau->columns.push_back(static_cast<AttributeId>(a));
  }
  const std::size_t width = tableau->columns.size();
  tableau->symbols.resize(rows_ * width);
  std::uint32_t* cell = tableau->symbols.data();
  for (std::size_t r = 0; r < rows_; ++r) {
    const std::uint32_t row = static_cast<std::uint32_t>(r);
    for (AttributeId a : tableau->columns) {
      const std::uint32_t root = root_at(a, row);
      *cell++ = root == distinguished[a] ? JoinTableau::kDistinguished : root;
    }
  }
}

}  // namespace fdpreserve::internal
