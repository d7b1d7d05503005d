// pair_closures.cpp: a list of pairs as locally numbered dependencies.
#include "analysis/textbook/pair_closures.h"

#include <algorithm>

namespace fdpreserve::internal {

PairClosures::PairClosures(const PairList& pairs, AttributeId fresh)
    : fresh_(fresh), local_(std::size_t{fresh} + 1), closer_(local_) {
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (AttributeId a : pairs.left(k)) local_.add_left(a);
    local_.add_right(pairs.right(k));
    local_.end_dependency();
  }
  local_.index_uses();
  off_.assign(pairs.size(), 0);
}

bool PairClosures::give(AttributeSet left, AttributeSet names) {
  seed_.assign(left.begin(), left.end());
  if (seed_.empty()) seed_.push_back(fresh_);
  names_.assign(names.begin(), names.end());
  return closer_.reaches(seed_, names_, off_);
}

std::vector<AttributeId> PairClosures::given() const {
  std::vector<AttributeId> out;
  for (std::uint32_t a : closer_.reached()) {
    if (a != fresh_) out.push_back(a);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace fdpreserve::internal
