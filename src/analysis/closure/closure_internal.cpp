// closure_internal.cpp: the word closure and the counting closure of
// one list, side by side.
#include "analysis/closure/closure_internal.h"

#include <algorithm>

#include "analysis/closure/counting_closure.h"
#include "analysis/closure/word_closure.h"
#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// Runs either of two closure methods over one dependency list, so that their results can be
// compared. The constructor builds one index, which both closures share; the word closure exists
// only when that index fits it, and fits() reports this. by_words() packs ids into a single word,
// while by_counting() turns ids into positions in the target and back again. The seed and closed
// masks are scratch kept between calls.
struct ClosureSeam::Rep {
  Rep(const DependencyList& dependencies, std::size_t attribute_count,
      std::uint32_t first_stamp)
      : index(none, dependencies, attribute_count),
        counting(index, first_stamp) {
    if (WordClosure::fits(index)) words = std::make_unique<WordClosure>(index);
  }

  // Members are built in this order: index is made from none, and counting keeps a reference to
  // index, so neither may move above what it uses.
  const Decomposition none;
  AnalysisIndex index;
  std::unique_ptr<WordClosure> words;  // when the index fits
  CountingClosure counting;
  Mask seed, closed;
};

ClosureSeam::ClosureSeam(const DependencyList& dependencies,
                         std::size_t attribute_count, std::uint32_t first_stamp)
    : rep_(std::make_unique<Rep>(dependencies, attribute_count, first_stamp)) {}
ClosureSeam::~ClosureSeam() = default;

bool ClosureSeam::fits() const { return rep_->words != nullptr; }

std::vector<AttributeId> ClosureSeam::by_words(
    const std::vector<AttributeId>& set) const {
  // words is null unless fits() is true, so that must be asked first. Each id is one bit: {0, 2,
  // 5} becomes 37.
  MaskWord word = 0;
  for (AttributeId id : set) word |= mask_bit(id);
  std::vector<AttributeId> closed;
  for_each_bit(rep_->words->close(word), 0, [&](std::size_t id) {
    closed.push_back(static_cast<AttributeId>(id));
  });
  return closed;
}

bool ClosureSeam::by_counting(const std::vector<AttributeId>& target,
                              const std::vector<AttributeId>& seed,
                              std::size_t budget,
                              std::vector<AttributeId>* closed) {
  Rep& rep = *rep_;
  mask_clear(&rep.seed, target.size());
  for (AttributeId id : seed) {
    // The mask is over positions, not ids: in target {3, 7, 9}, id 7 sets bit 1. An id outside the
    // target, such as 8, would set the bit of 9.
    const auto at = std::lower_bound(target.begin(), target.end(), id);
    mask_set(rep.seed.data(), static_cast<std::size_t>(at - target.begin()));
  }
  if (!rep.counting.raw_closure(view_of(target), rep.seed, budget,
                                &rep.closed)) {
    return false;
  }
  closed->clear();
  for (std::size_t p = 0; p < target.size(); ++p) {
    if (mask_test(rep.closed.data(), p)) closed->push_back(target[p]);
  }
  return true;
}

bool ClosureSeam::reaches_whole(const std::vector<AttributeId>& target,
                                std::size_t position, std::size_t budget,
                                bool* all) {
  return rep_->counting.reaches_whole(view_of(target), position, budget, all);
}

}  // namespace fdpreserve::internal
