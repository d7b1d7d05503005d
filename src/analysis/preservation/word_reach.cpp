// word_reach.cpp: Z grown a word at a time, and the closures it keeps.
#include "analysis/preservation/word_reach.h"

namespace fdpreserve::internal {

MaskWord WordReach::closed(MaskWord seed) {
  if (!closure_) closure_ = std::make_unique<WordClosure>(index_);
  auto found = closures_.find(seed);
  if (found != closures_.end()) return found->second;
  // Emptying comes before the insert, so even a limit of zero leaves the newest closure held.
  if (closures_.size() >= entry_limit_) closures_.clear();
  const MaskWord result = closure_->close(seed);
  closures_.emplace(seed, result);
  return result;
}

std::vector<AttributeId> WordReach::reach(const Dependency& dependency) {
  const Decomposition& decomposition = index_.decomposition();
  // Built on the first call and reused, since the decomposition is taken as unchanging.
  if (component_words_.empty()) {
    for (std::size_t c = 0; c < component_count(decomposition); ++c) {
      MaskWord word = 0;
      for (AttributeId a : component_at(decomposition, c)) word |= mask_bit(a);
      component_words_.push_back(word);
    }
  }
  MaskWord in_z = 0;
  for (AttributeId a : dependency.left) in_z |= mask_bit(a);
  for (MaskWord before = 0; in_z != 0 && before != in_z;) {
    before = in_z;
    for (MaskWord r : component_words_) {
      // The final mask keeps only names this component holds: with in_z 0b0011, r 0b0110 and a
      // closure of 0b1110, in_z becomes 0b0111, not 0b1111.
      if ((in_z & r) != 0) in_z |= closed(in_z & r) & r;
    }
  }
  std::vector<AttributeId> z;
  // Taking the lowest set bit each time yields ascending ids: 0b1010 gives 1, then 3.
  for (; in_z != 0; in_z &= in_z - 1) {
    z.push_back(static_cast<AttributeId>(__builtin_ctzll(in_z)));
  }
  return z;
}

}  // namespace fdpreserve::internal
