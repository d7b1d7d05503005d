// row_grouping.h: rows grouped by the symbols they hold.
//
// A visit of X -> Y looks for the rows that hold the same symbols in every
// bundle of X. Each candidate row comes with its key, its symbols in the
// `width` bundles looked at, and the candidates that share a key make a
// group. Groups of one row change nothing and are left out. The groups
// come out in ascending order of their keys, compared bundle by bundle;
// the rows of a group in no set order. Where a key and a candidate's
// place fit in one 64-bit word together they are packed and sorted as
// words, which is fastest; else keys are compared one by one.
#ifndef FDPRESERVE_ANALYSIS_CHASE_ROW_GROUPING_H_
#define FDPRESERVE_ANALYSIS_CHASE_ROW_GROUPING_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fdpreserve::internal {

// Groups of rows, one after the other: group g is rows[starts[g]] up to
// the start of the next group, or the end.
struct RowGroups {
  std::vector<std::uint32_t> rows;
  std::vector<std::size_t> starts;

  std::size_t size() const { return starts.size(); }
  const std::uint32_t* group(std::size_t g) const {
    return rows.data() + starts[g];
  }
  std::size_t group_size(std::size_t g) const {
    return (g + 1 < starts.size() ? starts[g + 1] : rows.size()) - starts[g];
  }
  void clear() {
    rows.clear();
    starts.clear();
  }
};

// Room a grouping sorts in, kept from one grouping to the next.
struct GroupingScratch {
  std::vector<std::uint64_t> packed;
  std::vector<std::uint32_t> order;
};

// The bits needed to write `n`: 0 for 0, 1 for 1, 2 for 2 and 3...
std::size_t bits_to_hold(std::size_t n);

// Adds to `groups` the groups of `candidates` that share their key:
// keys[c * width + j] is candidate c's symbol in bundle j, each below
// 2^symbol_bits. Keys are packed only when `pack` allows it.
void group_by_keys(const std::vector<std::uint32_t>& candidates,
                   const std::vector<std::uint32_t>& keys, std::size_t width,
                   std::size_t symbol_bits, bool pack, GroupingScratch* scratch,
                   RowGroups* groups);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CHASE_ROW_GROUPING_H_
