// word_reach.h: Z and whole closures as single words, for lists over at
// most 64 ids (see word_closure.h).
//
// Over so few ids a set is one word, and Z grows by the closures of its
// parts in each component, pass after pass, until no component adds to
// it. The closures taken are kept by their seeds, up to a limit of entries
// past which they are dropped and kept afresh. Nothing here fails except
// by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_WORD_REACH_H_
#define FDPRESERVE_ANALYSIS_WORD_REACH_H_

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/closure/word_closure.h"
#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class WordReach {
 public:
  // For the lists of `index`, which it must not outlive and which must fit
  // (WordClosure::fits) before anything is asked; it keeps up to
  // `entry_limit` closures. Nothing is made until first asked.
  WordReach(const AnalysisIndex& index, std::size_t entry_limit)
      : index_(index), entry_limit_(entry_limit) {}

  // The closure of `seed` under the whole list.
  MaskWord closed(MaskWord seed);

  // The whole of Z for `dependency`, as sorted ids.
  std::vector<AttributeId> reach(const Dependency& dependency);

 private:
  const AnalysisIndex& index_;
  std::size_t entry_limit_;
  std::unique_ptr<WordClosure> closure_;  // made when first asked
  std::unordered_map<MaskWord, MaskWord> closures_;
  std::vector<MaskWord> component_words_;  // per component, its names
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_WORD_REACH_H_
