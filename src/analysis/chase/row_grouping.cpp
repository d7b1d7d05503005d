// row_grouping.cpp: grouping rows by their keys, packed into words or
// compared one by one.
#include "analysis/chase/row_grouping.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

// Keys and place packed in one word: a sort of plain words.
void group_packed(const std::vector<std::uint32_t>& candidates,
                  const std::vector<std::uint32_t>& keys, std::size_t width,
                  std::size_t symbol_bits, std::size_t place_bits,
                  std::vector<std::uint64_t>* packed, RowGroups* groups) {
  packed->resize(candidates.size());
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    // The first bundle's symbol ends up in the highest bits, so comparing words compares keys
    // bundle by bundle. With 3 bits a symbol and 2 for the place, symbols 5 and 2 of candidate 1
    // give (5 << 3 | 2) = 42, then (42 << 2 | 1) = 169.
    std::uint64_t key = 0;
    for (std::size_t j = 0; j < width; ++j) {
      key = (key << symbol_bits) | keys[c * width + j];
    }
    (*packed)[c] = (key << place_bits) | c;
  }
  std::sort(packed->begin(), packed->end());
  const std::uint64_t place_mask = (std::uint64_t{1} << place_bits) - 1;
  const std::vector<std::uint64_t>& sorted = *packed;
  for (std::size_t start = 0; start < sorted.size();) {
    std::size_t end = start + 1;
    // Shifting the place out leaves the key alone; whole words never match, as each holds its own
    // place.
    while (end < sorted.size() &&
           (sorted[end] >> place_bits) == (sorted[start] >> place_bits)) {
      ++end;
    }
    if (end - start >= 2) {
      // Taken before the rows are added, so it is the index of the group's first one; groups
      // already there stay.
      groups->starts.push_back(groups->rows.size());
      for (std::size_t k = start; k < end; ++k) {
        groups->rows.push_back(candidates[sorted[k] & place_mask]);
      }
    }
    start = end;
  }
}

// Keys compared one by one.
void group_compared(const std::vector<std::uint32_t>& candidates,
                    const std::vector<std::uint32_t>& keys, std::size_t width,
                    std::vector<std::uint32_t>* order, RowGroups* groups) {
  order->resize(candidates.size());
  for (std::size_t c = 0; c < order->size(); ++c) {
    (*order)[c] = static_cast<std::uint32_t>(c);
  }
  // Orders places, not rows, by their keys. Once sorted, a later place that is not greater than
  // the run's first has an equal key, so one call tests for equality below.
  auto key_less = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint32_t* kx = keys.data() + x * width;
    const std::uint32_t* ky = keys.data() + y * width;
    return std::lexicographical_compare(kx, kx + width, ky, ky + width);
  };
  std::sort(order->begin(), order->end(), key_less);
  const std::vector<std::uint32_t>& sorted = *order;
  for (std::size_t start = 0; start < sorted.size();) {
    std::size_t end = start + 1;
    while (end < sorted.size() && !key_less(sorted[start], sorted[end])) ++end;
    if (end - start >= 2) {
      groups->starts.push_back(groups->rows.size());
      for (std::size_t k = start; k < end; ++k) {
        groups->rows.push_back(candidates[sorted[k]]);
      }
    }
    start = end;
  }
}

}  // namespace

// The test against 64 comes first because shifting a 64-bit word by 64 is undefined. For 5, the
// shifts leave 5, 2, 1, 0, giving 3.
std::size_t bits_to_hold(std::size_t n) {
  std::size_t bits = 0;
  while (bits < 64 && (n >> bits) != 0) ++bits;
  return bits;
}

void group_by_keys(const std::vector<std::uint32_t>& candidates,
                   const std::vector<std::uint32_t>& keys, std::size_t width,
                   std::size_t symbol_bits, bool pack, GroupingScratch* scratch,
                   RowGroups* groups) {
  const std::size_t place_bits = bits_to_hold(candidates.size());
  // For 1000 candidates the place takes 10 bits: two symbols of 20 bits need 50 and are packed,
  // three need 70 and are compared.
  if (pack && width * symbol_bits + place_bits <= 64) {
    group_packed(candidates, keys, width, symbol_bits, place_bits,
                 &scratch->packed, groups);
  } else {
    group_compared(candidates, keys, width, &scratch->order, groups);
  }
}

}  // namespace fdpreserve::internal
