// lossless_join.cpp: the chase over a union-find of symbols per column.
#include "fdpreserve/lossless_join.h"

#include <algorithm>

#include "analysis/analysis_index.h"
#include "analysis/lossless_join_internal.h"
#include "schema/schema_lists_internal.h"

namespace {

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

// The symbols of the tableau. A node is a cell (column, row); node `rows`
// of each column stands for the distinguished symbol. Every cell starts as
// its own symbol; those of a component's names start joined to the
// distinguished one.
class ChaseSymbols {
 public:
  ChaseSymbols(std::size_t rows, std::size_t columns, std::size_t plain_cells)
      : rows_(static_cast<std::uint32_t>(rows)),
        dense_((rows + 1) * columns <= plain_cells),
        whole_(columns, kNotWhole) {
    if (dense_) {
      parent_.resize((rows + 1) * columns);
      for (std::size_t i = 0; i < parent_.size(); ++i) {
        parent_[i] = static_cast<std::uint32_t>(i % (rows + 1));
      }
      listed_.assign((rows + 1) * columns, 0);
    }
  }

  std::uint32_t distinguished() const { return rows_; }

  // The root of the symbol of row `r` in column `a`: `rows` when it is the
  // distinguished one, else the smallest row sharing it.
  std::uint32_t find(AttributeId a, std::uint32_t r) {
    if (whole_[a] != kNotWhole) return whole_[a];
    std::uint32_t root = r;
    for (std::uint32_t next; (next = parent(a, root)) != root;) root = next;
    for (std::uint32_t next; (next = parent(a, r)) != root;) {
      set_parent(a, r, root);
      r = next;
    }
    return root;
  }

  // True when every row of column `a` holds one symbol, kept for the
  // column as a whole.
  bool whole(AttributeId a) const { return whole_[a] != kNotWhole; }

  // Makes the symbols of every row in column `a` one, kept for the column
  // alone, with no cell of it stored; true when they were not all one.
  // `listed` are the rows of the column that may share their symbol: any
  // other holds its own, so only these need looking at.
  bool unite_all(AttributeId a, const std::vector<std::uint32_t>& listed) {
    if (whole(a)) return false;
    bool changed = listed.size() < rows_ && rows_ > 1;
    bool distinguished = false;
    const std::uint32_t first = listed.empty() ? 0 : find(a, listed[0]);
    for (std::uint32_t r : listed) {
      const std::uint32_t root = find(a, r);
      changed = changed || root != first;
      distinguished = distinguished || root == rows_;
    }
    // The distinguished symbol wins; else that of the first row.
    whole_[a] = distinguished ? rows_ : 0;
    return changed;
  }

  // Makes the symbols of rows r1 and r2 in column `a` one; true when they
  // were two.
  bool unite(AttributeId a, std::uint32_t r1, std::uint32_t r2) {
    if (whole(a)) return false;
    std::uint32_t x = find(a, r1), y = find(a, r2);
    if (x == y) return false;
    if (y < x) std::swap(x, y);
    // The distinguished node, the largest, wins; else the smaller row.
    if (y == rows_) {
      set_parent(a, x, rows_);
    } else {
      set_parent(a, y, x);
    }
    return true;
  }

  // Marks row `r` of column `a` as one that may share its symbol; true the
  // first time.
  bool list(AttributeId a, std::uint32_t r) {
    if (dense_) {
      std::uint8_t& flag = listed_[node(a, r)];
      if (flag) return false;
      flag = 1;
      return true;
    }
    SparseCells::Cell* cell = sparse_.get(node(a, r), r);
    if (cell->listed) return false;
    cell->listed = 1;
    return true;
  }

 private:
  std::size_t node(AttributeId a, std::uint32_t r) const {
    return static_cast<std::size_t>(a) * (rows_ + std::size_t{1}) + r;
  }
  std::uint32_t parent(AttributeId a, std::uint32_t r) const {
    if (dense_) return parent_[node(a, r)];
    const SparseCells::Cell* cell = sparse_.find(node(a, r));
    return cell == nullptr ? r : cell->parent;
  }
  void set_parent(AttributeId a, std::uint32_t r, std::uint32_t p) {
    if (dense_) {
      parent_[node(a, r)] = p;
    } else {
      sparse_.get(node(a, r), r)->parent = p;
    }
  }

  static constexpr std::uint32_t kNotWhole = 0xFFFFFFFFu;

  std::uint32_t rows_;
  bool dense_;
  std::vector<std::uint32_t> whole_;  // per column: its one root, or none
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint8_t> listed_;
  SparseCells sparse_;
};

}  // namespace

LosslessJoin chase_lossless_join(const Decomposition& decomposition,
                                 const DependencyList& dependencies,
                                 JoinTableau* tableau, KeepTableau keep) {
  return chase_with_plain_cells(decomposition, dependencies, tableau, keep,
                                kPlainTableauCells);
}

LosslessJoin chase_with_plain_cells(const Decomposition& decomposition,
                                    const DependencyList& dependencies,
                                    JoinTableau* tableau, KeepTableau keep,
                                    std::size_t plain_cells) {
  const AnalysisIndex index(decomposition, dependencies);
  const std::size_t rows = component_count(decomposition);
  const std::size_t columns = index.attribute_count();
  ChaseSymbols symbols(rows, columns, plain_cells);
  const std::uint32_t d = symbols.distinguished();

  // The rows of each column that may share their symbol with another row:
  // at first those of the components holding the name.
  std::vector<std::vector<std::uint32_t>> listed(columns);
  std::vector<std::uint8_t> used(columns, 0);  // a name of either list
  std::vector<std::uint8_t> held(columns, 0);  // a name of a component
  for (std::size_t r = 0; r < rows; ++r) {
    for (AttributeId a : component_at(decomposition, r)) {
      const std::uint32_t row = static_cast<std::uint32_t>(r);
      symbols.unite(a, row, d);
      symbols.list(a, row);
      listed[a].push_back(row);
      used[a] = held[a] = 1;
    }
  }
  for (AttributeId a : SchemaListsInternal::ids(dependencies)) used[a] = 1;
  // A name that every component holds is distinguished in every row.
  for (std::size_t a = 0; a < columns; ++a) {
    if (rows > 0 && listed[a].size() == rows) {
      symbols.unite_all(static_cast<AttributeId>(a), listed[a]);
      std::vector<std::uint32_t>().swap(listed[a]);
    }
  }

  // The worklist holds adding numbers (see AnalysisIndex): a dependency with
  // an empty right side changes nothing.
  const std::size_t n = index.adding_count();
  std::vector<std::uint32_t> worklist;
  std::vector<std::uint8_t> queued(n, 1);
  worklist.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    worklist.push_back(static_cast<std::uint32_t>(k));
  }
  std::vector<std::uint32_t> all_rows(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    all_rows[r] = static_cast<std::uint32_t>(r);
  }
  // A dependency with one name on the left, A -> Y, is visited once; from
  // then on every two rows whose symbols in A become one are made one in
  // Y at once, so that each class of A lies in one class of each name of
  // Y. Such merges wait in `merges`: the column and the two rows, or
  // kEveryRow when the column became one symbol as a whole.
  constexpr std::uint32_t kEveryRow = 0xFFFFFFFFu;
  struct Merge {
    AttributeId column;
    std::uint32_t r1, r2;
  };
  std::vector<Merge> merges;
  // The lists of dependencies led by a column put the smallest left sides
  // first: per column, how many of its list have one name on the left, and
  // the names on their right sides, each once (copies of A -> B carry a
  // merge of A once).
  const std::uint8_t* left_sizes = index.adding_left_sizes();
  std::vector<std::uint32_t> one_left(columns, 0);
  std::vector<std::size_t> target_starts(columns + 1, 0);
  std::vector<AttributeId> targets;
  for (std::size_t a = 0; a < columns; ++a) {
    const std::size_t from = targets.size();
    for (std::uint32_t i :
         index.dependencies_led_by(static_cast<AttributeId>(a))) {
      if (left_sizes[i] != 1) break;
      ++one_left[a];
      const AttributeSet right =
          dependency_at(dependencies, index.adding_dependency(i)).right;
      targets.insert(targets.end(), right.begin(), right.end());
    }
    std::sort(targets.begin() + static_cast<std::ptrdiff_t>(from),
              targets.end());
    targets.erase(
        std::unique(targets.begin() + static_cast<std::ptrdiff_t>(from),
                    targets.end()),
        targets.end());
    target_starts[a + 1] = targets.size();
  }
  // Queues the dependencies with longer left sides led by `a`, which just
  // changed.
  auto changed_column = [&](AttributeId a) {
    const IndexRange led = index.dependencies_led_by(a);
    for (const std::uint32_t* i = led.first + one_left[a]; i != led.last; ++i) {
      if (!queued[*i]) {
        queued[*i] = 1;
        worklist.push_back(*i);
      }
    }
  };
  // Makes the symbols of rows r1 and r2 one in column `a`; true when they
  // were two.
  auto join = [&](AttributeId a, std::uint32_t r1, std::uint32_t r2) {
    if (!symbols.unite(a, r1, r2)) return false;
    if (!symbols.whole(a)) {
      if (symbols.list(a, r1)) listed[a].push_back(r1);
      if (symbols.list(a, r2)) listed[a].push_back(r2);
    }
    merges.push_back({a, r1, r2});
    return true;
  };
  // Joins the symbols of `group` in every column of `right`.
  // A group of every row makes a column one symbol as a whole: no cell of
  // it is kept, and every row of it may share its symbol.
  auto agree_on = [&](const std::vector<std::uint32_t>& group,
                      AttributeSet right) {
    const bool every_row = group.size() == rows;
    for (AttributeId a : right) {
      bool changed = false;
      if (every_row) {
        changed = symbols.unite_all(a, listed[a]);
        if (changed) {
          std::vector<std::uint32_t>().swap(listed[a]);
          merges.push_back({a, kEveryRow, kEveryRow});
        }
      } else {
        for (std::size_t k = 1; k < group.size(); ++k) {
          if (join(a, group[0], group[k])) changed = true;
        }
      }
      if (changed) changed_column(a);
    }
  };
  // Carries the waiting merges through the dependencies with one name on
  // the left.
  auto carry_merges = [&]() {
    while (!merges.empty()) {
      const Merge m = merges.back();
      merges.pop_back();
      const AttributeSet to{targets.data() + target_starts[m.column],
                            targets.data() + target_starts[m.column + 1]};
      if (m.r1 == kEveryRow) {
        agree_on(all_rows, to);
        continue;
      }
      for (AttributeId a : to) {
        if (join(a, m.r1, m.r2)) changed_column(a);
      }
    }
  };

  std::vector<std::uint32_t> candidates, group;
  std::vector<std::uint32_t> keys, order;
  for (std::size_t head = 0;; ++head) {
    carry_merges();
    if (head == worklist.size()) break;
    const std::uint32_t k = worklist[head];
    queued[k] = 0;
    const Dependency dep =
        dependency_at(dependencies, index.adding_dependency(k));
    if (rows < 2) continue;
    if (dep.left.empty()) {
      agree_on(all_rows, dep.right);
      continue;
    }
    // Only rows that share their symbol in every column of X can agree on
    // X: start from the left side's column with the fewest of them (a
    // whole column lists every row).
    auto listed_count = [&](AttributeId a) {
      return symbols.whole(a) ? rows : listed[a].size();
    };
    AttributeId pivot = dep.left.first[0];
    for (AttributeId a : dep.left) {
      if (listed_count(a) < listed_count(pivot)) pivot = a;
    }
    if (listed_count(pivot) < 2) continue;
    // Whole columns alone on the left: every row agrees on X.
    if (std::all_of(dep.left.begin(), dep.left.end(),
                    [&](AttributeId a) { return symbols.whole(a); })) {
      agree_on(all_rows, dep.right);
      continue;
    }
    candidates = symbols.whole(pivot) ? all_rows : listed[pivot];
    const std::size_t width = dep.left.size();
    keys.resize(candidates.size() * width);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      std::size_t j = 0;
      for (AttributeId a : dep.left) {
        keys[c * width + j++] = symbols.find(a, candidates[c]);
      }
    }
    order.resize(candidates.size());
    for (std::size_t c = 0; c < order.size(); ++c) {
      order[c] = static_cast<std::uint32_t>(c);
    }
    auto key_less = [&](std::uint32_t x, std::uint32_t y) {
      const std::uint32_t* kx = keys.data() + x * width;
      const std::uint32_t* ky = keys.data() + y * width;
      return std::lexicographical_compare(kx, kx + width, ky, ky + width);
    };
    std::sort(order.begin(), order.end(), key_less);
    for (std::size_t start = 0; start < order.size();) {
      std::size_t end = start + 1;
      while (end < order.size() && !key_less(order[start], order[end])) ++end;
      if (end - start >= 2) {
        group.clear();
        for (std::size_t k = start; k < end; ++k) {
          group.push_back(candidates[order[k]]);
        }
        agree_on(group, dep.right);
      }
      start = end;
    }
  }

  LosslessJoin result;
  for (std::size_t r = 0; r < rows && !result.lossless; ++r) {
    bool all = true;
    for (std::size_t a = 0; a < columns && all; ++a) {
      if (held[a] && symbols.find(static_cast<AttributeId>(a),
                                  static_cast<std::uint32_t>(r)) != d) {
        all = false;
      }
    }
    if (all) {
      result.lossless = true;
      result.row = r;
    }
  }
  if (tableau != nullptr) {
    tableau->columns.clear();
    tableau->symbols.clear();
  }
  if (tableau != nullptr &&
      (!result.lossless || keep == KeepTableau::kAlways)) {
    for (std::size_t a = 0; a < columns; ++a) {
      if (used[a]) tableau->columns.push_back(static_cast<AttributeId>(a));
    }
    for (std::size_t r = 0; r < rows; ++r) {
      for (AttributeId a : tableau->columns) {
        const std::uint32_t root =
            symbols.find(a, static_cast<std::uint32_t>(r));
        tableau->symbols.push_back(root == d ? JoinTableau::kDistinguished
                                             : root);
      }
    }
  }
  return result;
}
