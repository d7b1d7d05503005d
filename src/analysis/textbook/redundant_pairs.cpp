// redundant_pairs.cpp: a long list sifted against the pairs kept so far,
// then each pair in turn left out when the rest imply it.
#include "analysis/textbook/redundant_pairs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"

namespace fdpreserve::internal {

namespace {

// The closures by counting under a list of pairs, ids their own local
// numbers and `fresh` the seed of an empty left side.
class PairClosures {
 public:
  PairClosures(const PairList& pairs, AttributeId fresh)
      : fresh_(fresh), local_(std::size_t{fresh} + 1), closer_(local_) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      for (AttributeId a : pairs.left(k)) local_.add_left(a);
      local_.add_right(pairs.right(k));
      local_.end_dependency();
    }
    local_.index_uses();
    off_.assign(pairs.size(), 0);
  }

  // Whether the pairs, less those marked in off(), give `right` to `left`.
  bool imply(AttributeSet left, AttributeId right) {
    seed_.assign(left.begin(), left.end());
    if (seed_.empty()) seed_.push_back(fresh_);
    return closer_.reaches(seed_, right, off_);
  }
  std::vector<std::uint8_t>& off() { return off_; }

 private:
  AttributeId fresh_;
  LocalDependencies local_;
  LocalClosure closer_;
  std::vector<std::uint8_t> off_;
  std::vector<std::uint32_t> seed_;
};

// Pairs in blocks: each pair of a block that the pairs kept before the
// block do not imply is kept. What is kept implies every pair, and a long
// list that a few of its pairs imply costs closures under those few.
// Blocks are at least as long as what is kept, so that making the
// closures of each costs no more than asking them.
PairList sifted(const PairList& pairs, AttributeId fresh) {
  constexpr std::size_t kFirstBlock = 256;
  PairList kept;
  for (std::size_t start = 0; start < pairs.size();) {
    const std::size_t end =
        std::min(pairs.size(), start + std::max(kFirstBlock, kept.size()));
    PairClosures closures(kept, fresh);
    std::vector<std::size_t> taken;
    for (std::size_t k = start; k < end; ++k) {
      if (kept.size() == 0 || !closures.imply(pairs.left(k), pairs.right(k))) {
        taken.push_back(k);
      }
    }
    for (std::size_t k : taken) {
      kept.add(pairs.left(k), pairs.right(k), pairs.source(k));
    }
    start = end;
  }
  return kept;
}

}  // namespace

PairList without_redundant(const PairList& pairs, AttributeId fresh) {
  const PairList few = sifted(pairs, fresh);
  PairClosures closures(few, fresh);
  std::vector<std::uint8_t>& off = closures.off();
  for (std::size_t k = 0; k < few.size(); ++k) {
    off[k] = 1;
    if (!closures.imply(few.left(k), few.right(k))) off[k] = 0;
  }
  PairList kept;
  for (std::size_t k = 0; k < few.size(); ++k) {
    if (off[k] == 0) kept.add(few.left(k), few.right(k), few.source(k));
  }
  return kept;
}

}  // namespace fdpreserve::internal
