// word_closure.h: whole closures over at most 64 attribute ids, one word a
// set.
//
// When every id the lists use is below 64, each dependency that can add
// something is a pair of words, left and right. Dependencies with the same
// left side are merged into one, and those whose right side lies in their
// left side are left out. A closure goes over the pairs again and again,
// adding each right side whose left side the set holds, until a pass adds
// nothing; the closure of the empty set is empty, and a dependency with an
// empty left side adds its right side to every other. It gives the same
// sets as the closure by counting, and costs a few passes over the
// distinct left sides, with no list walked name by name; on an x86-64
// processor with AVX2 a pass tests four pairs an instruction. Made from
// an index, it is read-only; pairs can also be added one by one to one
// made empty, over names of any 64 local numbers. Nothing here fails
// except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_WORD_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_WORD_CLOSURE_H_

#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

class WordClosure {
 public:
  // True when `index` covers at most 64 ids, so that a word holds a set.
  static bool fits(const AnalysisIndex& index) {
    return index.attribute_count() <= kMaskWordBits;
  }

  // The pairs of the dependencies of `index`, which must fit.
  explicit WordClosure(const AnalysisIndex& index);
  // No pair yet: they are added one by one, over any 64 names.
  WordClosure() = default;

  // Adds the pair `left` -> `right`, unmerged; its names inside `left`
  // add nothing.
  void add(MaskWord left, MaskWord right) {
    if ((right & ~left) == 0) return;
    left_.push_back(left);
    right_.push_back(right & ~left);
  }

  // The closure of `set` under the whole list.
  MaskWord close(MaskWord set) const;

 private:
  std::vector<MaskWord> left_;
  std::vector<MaskWord> right_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_WORD_CLOSURE_H_
