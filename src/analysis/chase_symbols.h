// chase_symbols.h: the symbols of the chase's tableau, column by column.
//
// A node is a cell (column, row); node `rows` of each column stands for the
// distinguished symbol. Each column is a union-find over its nodes: every
// cell starts as its own symbol, and a symbol is named by its root, the
// distinguished node when the symbol holds it, else its smallest row. A
// column whose rows all came to hold one symbol keeps that symbol alone.
//
// A tableau of few enough cells keeps them in plain arrays, and then also
// the rows of each class: a class of at least the large size as a bit set
// of its rows, and the rows of the smaller classes (of two nodes or more)
// in a list per column, so that a visit can split the rows by whole
// classes a word at a time. A larger tableau keeps only the cells that
// changed, in a hash table, and no classes.
#ifndef FDPRESERVE_ANALYSIS_CHASE_SYMBOLS_H_
#define FDPRESERVE_ANALYSIS_CHASE_SYMBOLS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

class SparseCells;

class ChaseSymbols {
 public:
  // Plain arrays when (rows + 1) * columns <= plain_cells; classes of at
  // least `large_size` nodes (at least 2) are kept as bit sets. A row's
  // cells lie in the order of `places`, a place from 0 for each column.
  ChaseSymbols(std::size_t rows, std::size_t columns, std::size_t plain_cells,
               std::size_t large_size, std::vector<std::uint32_t> places);
  ~ChaseSymbols();
  ChaseSymbols(const ChaseSymbols&) = delete;
  ChaseSymbols& operator=(const ChaseSymbols&) = delete;

  std::uint32_t distinguished() const { return rows_; }

  // The root of the symbol of row `r` in column `a`.
  std::uint32_t find(AttributeId a, std::uint32_t r) {
    if (whole_[a] != kNotWhole) return whole_[a];
    if (dense_) {
      // Each node on the way is pointed at its grandparent.
      std::uint32_t* column = parent_.data() + places_[a];
      for (std::uint32_t x = r;;) {
        const std::uint32_t p = column[x * columns_];
        if ((p & kRoot) != 0) return x;
        const std::uint32_t g = column[p * columns_];
        if ((g & kRoot) != 0) return p;
        column[x * columns_] = g;
        x = g;
      }
    }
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
  // alone; true when they were not all one. `listed` are the rows of the
  // column that may share their symbol (any other holds its own, so only
  // these need looking at); with classes they are not needed.
  bool unite_all(AttributeId a, const std::vector<std::uint32_t>& listed);

  // Makes the symbols of rows r1 and r2 in column `a` one; true when they
  // were two.
  bool unite(AttributeId a, std::uint32_t r1, std::uint32_t r2);

  // Without classes: marks row `r` of column `a` as one that may share its
  // symbol; true the first time. (With classes a row may share its symbol
  // when its class holds two nodes or more.)
  bool list(AttributeId a, std::uint32_t r);

  // The rest is kept only with plain arrays.
  bool has_classes() const { return dense_; }
  // The 64-bit words of a set of rows.
  std::size_t words() const { return words_; }
  // The nodes of the class whose root is `root`, the distinguished one
  // counted.
  std::uint32_t class_size(AttributeId a, std::uint32_t root) const {
    return parent_[node(a, root)] & ~kRoot;
  }
  bool large(std::uint32_t size) const { return size >= large_size_; }

  struct LargeClass {
    std::uint32_t root;
    std::size_t offset;  // of its rows' bits in the pool
  };
  // The large classes of column `a`, which is not whole.
  const std::vector<LargeClass>& large_classes(AttributeId a) const {
    return large_classes_[a];
  }
  const std::uint64_t* bits(const LargeClass& c) const {
    return pool_.data() + c.offset;
  }
  // The rows of every large class of column `a` together, or null when it
  // has none.
  const std::uint64_t* large_rows(AttributeId a) const {
    return large_rows_[a] == kNone ? nullptr : pool_.data() + large_rows_[a];
  }
  // Calls visit(r) for each row r of column `a` whose class holds two
  // nodes or more but is not large, in ascending order.
  template <typename Visit>
  void visit_small_rows(AttributeId a, Visit visit) const {
    const std::uint64_t* small = small_rows_.data() + a * words_;
    for (std::size_t i = 0; i < words_; ++i) {
      for_each_bit(small[i], i, [&](std::size_t r) {
        visit(static_cast<std::uint32_t>(r));
      });
    }
  }

 private:
  static constexpr std::uint32_t kNotWhole = 0xFFFFFFFFu;
  static constexpr std::uint32_t kRoot = 0x80000000u;  // with the size
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t node(AttributeId a, std::uint32_t r) const {
    return static_cast<std::size_t>(r) * columns_ + places_[a];
  }
  std::uint32_t parent(AttributeId a, std::uint32_t r) const {
    if (dense_) {
      const std::uint32_t p = parent_[node(a, r)];
      return (p & kRoot) != 0 ? r : p;
    }
    return sparse_parent(node(a, r), r);
  }
  void set_parent(AttributeId a, std::uint32_t r, std::uint32_t p) {
    if (dense_) {
      parent_[node(a, r)] = p;
    } else {
      set_sparse_parent(node(a, r), r, p);
    }
  }
  std::uint32_t sparse_parent(std::size_t node, std::uint32_t r) const;
  void set_sparse_parent(std::size_t node, std::uint32_t r, std::uint32_t p);
  // Keeps the classes as root `l` joins root `w` in column `a`.
  void merge_classes(AttributeId a, std::uint32_t w, std::uint32_t l);
  // Sets the bits of the rows of the class of `root` in the set at
  // `offset` and in the column's large rows.
  void add_rows(AttributeId a, std::size_t offset, std::uint32_t root);
  std::size_t allocate();
  LargeClass* large_class_of(AttributeId a, std::uint32_t root);

  std::uint32_t rows_;
  std::size_t columns_;
  bool dense_;
  std::uint32_t large_size_;
  std::size_t words_;
  std::vector<std::uint32_t> places_;  // per column
  std::vector<std::uint32_t> whole_;   // per column: its one root, or none
  // Plain arrays: per node its parent, or kRoot and its class's size; the
  // next node of its class, around a ring.
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> next_;
  std::vector<std::vector<LargeClass>> large_classes_;
  std::vector<std::size_t> large_rows_;
  std::vector<std::uint64_t> small_rows_;  // per column, `words_` of bits
  std::vector<std::uint64_t> pool_;        // the bit sets, `words_` each
  std::vector<std::size_t> free_;          // offsets of sets no longer used
  std::unique_ptr<SparseCells> sparse_;    // larger tableaux
};

#endif  // FDPRESERVE_ANALYSIS_CHASE_SYMBOLS_H_
