// chase_symbols.h: the symbols of the chase's tableau, bundle by bundle.
//
// A bundle is a set of columns whose rows the chase parts alike (columns
// that lead to each other through dependencies with one name on the left),
// so they share one union-find over the rows; which of its classes is
// distinguished in a column the chase keeps itself. A node is a cell
// (bundle, row). Every cell starts as its own symbol, and a symbol is
// named by its root, its smallest row. A bundle whose rows all came to
// hold one symbol keeps that symbol alone.
//
// A tableau of few enough cells keeps them in plain arrays, and then also
// the rows of each class: a class of at least the large size as a bit set
// of its rows, and the rows of the smaller classes (of two rows or more)
// as one bit set per bundle, so that a visit can split the rows by whole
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

namespace fdpreserve::internal {

class SparseCells;

class ChaseSymbols {
 public:
  // Plain arrays when rows * bundles <= plain_cells; classes of at least
  // `large_size` rows (at least 2) are kept as bit sets. A row's cells lie
  // in the order of `places`, a place from 0 for each bundle.
  ChaseSymbols(std::size_t rows, std::size_t bundles, std::size_t plain_cells,
               std::size_t large_size, std::vector<std::uint32_t> places);
  ~ChaseSymbols();
  ChaseSymbols(const ChaseSymbols&) = delete;
  ChaseSymbols& operator=(const ChaseSymbols&) = delete;

  // The root of the symbol of row `r` in bundle `b`.
  std::uint32_t find(std::uint32_t b, std::uint32_t r) {
    if (whole_[b] != 0) return 0;
    if (dense_) {
      // Each node on the way is pointed at its grandparent.
      std::uint32_t* bundle = parent_.data() + places_[b];
      for (std::uint32_t x = r;;) {
        const std::uint32_t p = bundle[x * bundles_];
        if ((p & kRoot) != 0) return x;
        const std::uint32_t g = bundle[p * bundles_];
        if ((g & kRoot) != 0) return p;
        bundle[x * bundles_] = g;
        x = g;
      }
    }
    std::uint32_t root = r;
    for (std::uint32_t next; (next = parent(b, root)) != root;) root = next;
    for (std::uint32_t next; (next = parent(b, r)) != root;) {
      set_parent(b, r, root);
      r = next;
    }
    return root;
  }

  // True when every row of bundle `b` holds one symbol, kept for the
  // bundle as a whole.
  bool whole(std::uint32_t b) const { return whole_[b] != 0; }

  // Makes the symbols of every row in bundle `b` one, kept for the bundle
  // alone; true when they were not all one. `listed` are the rows of the
  // bundle that may share their symbol (any other holds its own, so only
  // these need looking at); with classes they are not needed.
  bool unite_all(std::uint32_t b, const std::vector<std::uint32_t>& listed);

  // Makes the symbols of rows r1 and r2 in bundle `b` one; true when they
  // were two.
  bool unite(std::uint32_t b, std::uint32_t r1, std::uint32_t r2);

  // True when no row of bundle `b` ever met another: each holds its own
  // symbol. Known only without classes; with them, false.
  bool alone(std::uint32_t b) const;

  // Without classes: marks row `r` of bundle `b` as one that may share its
  // symbol; true the first time. (With classes a row may share its symbol
  // when its class holds two rows or more.)
  bool list(std::uint32_t b, std::uint32_t r);

  // The rest is kept only with plain arrays.
  bool has_classes() const { return dense_; }
  // The 64-bit words of a set of rows.
  std::size_t words() const { return words_; }
  // The rows of the class whose root is `root`.
  std::uint32_t class_size(std::uint32_t b, std::uint32_t root) const {
    return parent_[node(b, root)] & ~kRoot;
  }
  bool large(std::uint32_t size) const { return size >= large_size_; }

  struct LargeClass {
    std::uint32_t root;
    std::size_t offset;  // of its rows' bits in the pool
  };
  // The large classes of bundle `b`, which is not whole.
  const std::vector<LargeClass>& large_classes(std::uint32_t b) const {
    return large_classes_[b];
  }
  const std::uint64_t* bits(const LargeClass& c) const {
    return pool_.data() + c.offset;
  }
  // The rows of every large class of bundle `b` together, or null when it
  // has none.
  const std::uint64_t* large_rows(std::uint32_t b) const {
    return large_rows_[b] == kNone ? nullptr : pool_.data() + large_rows_[b];
  }
  // Calls visit(r) for each row r of bundle `b` whose class holds two rows
  // or more but is not large, in ascending order.
  template <typename Visit>
  void visit_small_rows(std::uint32_t b, Visit visit) const {
    const std::uint64_t* small = small_rows_.data() + b * words_;
    for (std::size_t i = 0; i < words_; ++i) {
      for_each_bit(small[i], i, [&](std::size_t r) {
        visit(static_cast<std::uint32_t>(r));
      });
    }
  }

 private:
  static constexpr std::uint32_t kRoot = 0x80000000u;  // with the size
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t node(std::uint32_t b, std::uint32_t r) const {
    return static_cast<std::size_t>(r) * bundles_ + places_[b];
  }
  std::uint32_t parent(std::uint32_t b, std::uint32_t r) const {
    if (dense_) {
      const std::uint32_t p = parent_[node(b, r)];
      return (p & kRoot) != 0 ? r : p;
    }
    return sparse_parent(b, r);
  }
  void set_parent(std::uint32_t b, std::uint32_t r, std::uint32_t p) {
    if (dense_) {
      parent_[node(b, r)] = p;
    } else {
      set_sparse_parent(b, r, p);
    }
  }
  std::uint32_t sparse_parent(std::uint32_t b, std::uint32_t r) const;
  void set_sparse_parent(std::uint32_t b, std::uint32_t r, std::uint32_t p);
  // Keeps the classes as root `l` joins root `w` in bundle `b`.
  void merge_classes(std::uint32_t b, std::uint32_t w, std::uint32_t l);
  // Sets the bits of the rows of the class of `root` in the set at
  // `offset` and in the bundle's large rows.
  void add_rows(std::uint32_t b, std::size_t offset, std::uint32_t root);
  std::size_t allocate();
  LargeClass* large_class_of(std::uint32_t b, std::uint32_t root);

  std::uint32_t rows_;
  std::size_t bundles_;
  bool dense_;
  std::uint32_t large_size_;
  std::size_t words_;
  std::vector<std::uint32_t> places_;  // per bundle
  std::vector<std::uint8_t> whole_;    // per bundle
  // Plain arrays: per node its parent, or kRoot and its class's size; the
  // next node of its class, around a ring.
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> next_;
  std::vector<std::vector<LargeClass>> large_classes_;
  std::vector<std::size_t> large_rows_;
  std::vector<std::uint64_t> small_rows_;  // per bundle, `words_` of bits
  std::vector<std::uint64_t> pool_;        // the bit sets, `words_` each
  std::vector<std::size_t> free_;          // offsets of sets no longer used
  std::unique_ptr<SparseCells> sparse_;    // larger tableaux
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CHASE_SYMBOLS_H_
