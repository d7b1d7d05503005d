// word_closure.cpp: closures of one word by passes over merged pairs.
#include "analysis/closure/word_closure.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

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

#if defined(__x86_64__) && defined(__GNUC__)
#define FDPRESERVE_WIDE_PASS 1
#endif

// One pass: blocks of pairs tested against the set as the block began,
// without a branch, so that the compiler can widen the loop. Inlined into
// each caller, so that each gets the instructions of its own target.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline MaskWord
pass(const MaskWord* left, const MaskWord* right, std::size_t n, MaskWord set) {
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t end = std::min(n, start + kBlock);
    MaskWord added = 0;
    for (std::size_t k = start; k < end; ++k) {
      added |= (left[k] & ~set) == 0 ? right[k] : 0;
    }
    set |= added;
  }
  return set;
}

MaskWord plain_pass(const MaskWord* left, const MaskWord* right, std::size_t n,
                    MaskWord set) {
  return pass(left, right, n, set);
}

#if FDPRESERVE_WIDE_PASS
// The same pass four pairs an instruction, where the processor can.
__attribute__((target("avx2"))) MaskWord wide_pass(const MaskWord* left,
                                                   const MaskWord* right,
                                                   std::size_t n,
                                                   MaskWord set) {
  return pass(left, right, n, set);
}
#endif

}  // namespace

MaskWord WordClosure::close(MaskWord set) const {
  if (set == 0) return 0;
  const std::size_t n = left_.size();
  const MaskWord* left = left_.data();
  const MaskWord* right = right_.data();
#if FDPRESERVE_WIDE_PASS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  auto* one_pass = avx2 ? wide_pass : plain_pass;
#else
  auto* one_pass = plain_pass;
#endif
  for (MaskWord before = 0; before != set;) {
    before = set;
    set = one_pass(left, right, n, set);
  }
  return set;
}

}  // namespace fdpreserve::internal
