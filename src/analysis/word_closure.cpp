// word_closure.cpp: closures of one word by passes over merged pairs.
#include "analysis/word_closure.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "schema/schema_lists_internal.h"

WordClosure::WordClosure(const AnalysisIndex& index) {
  std::vector<std::pair<MaskWord, MaskWord>> pairs;
  pairs.reserve(index.adding_count());
  for (std::size_t k = 0; k < index.adding_count(); ++k) {
    const Dependency d =
        dependency_at(index.dependencies(), index.adding_dependency(k));
    MaskWord left = 0, right = 0;
    for (AttributeId a : d.left) left |= mask_bit(a);
    for (AttributeId a : d.right) right |= mask_bit(a);
    if ((right & ~left) != 0) pairs.emplace_back(left, right & ~left);
  }
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t i = 0; i < pairs.size();) {
    MaskWord right = 0;
    std::size_t j = i;
    for (; j < pairs.size() && pairs[j].first == pairs[i].first; ++j) {
      right |= pairs[j].second;
    }
    left_.push_back(pairs[i].first);
    right_.push_back(right);
    i = j;
  }
}

namespace {
constexpr std::size_t kBlock = 64;
}  // namespace

MaskWord WordClosure::close(MaskWord set, MaskWord goal) const {
  if (set == 0) return 0;
  const std::size_t n = left_.size();
  const MaskWord* left = left_.data();
  const MaskWord* right = right_.data();
  for (MaskWord before = 0; before != set && (goal & ~set) != 0;) {
    before = set;
    // Blocks of pairs tested against the set as the block began, without
    // a branch, so that the compiler can widen the loop.
    for (std::size_t start = 0; start < n; start += kBlock) {
      const std::size_t end = std::min(n, start + kBlock);
      MaskWord added = 0;
      for (std::size_t k = start; k < end; ++k) {
        added |= (left[k] & ~set) == 0 ? right[k] : 0;
      }
      set |= added;
    }
  }
  return set;
}
