// redundant_pairs.cpp: a long list sifted against the pairs kept so far,
// then each pair in turn left out when the rest imply it.
#include "analysis/textbook/redundant_pairs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/textbook/pair_closures.h"

namespace fdpreserve::internal {

PairList sifted(const PairList& pairs, AttributeId fresh) {
  constexpr std::size_t kFirstBlock = 256;
  PairList kept;
  for (std::size_t start = 0; start < pairs.size();) {
    const std::size_t end =
        std::min(pairs.size(), start + std::max(kFirstBlock, kept.size() / 4));
    PairClosures closures(kept, fresh);
    std::vector<std::size_t> taken;
    for (std::size_t k = start; k < end; ++k) {
      if (kept.size() == 0 || !closures.give(pairs.left(k), pairs.right(k))) {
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

PairList without_redundant(const PairList& pairs, AttributeId fresh) {
  const PairList few = sifted(pairs, fresh);
  PairClosures closures(few, fresh);
  std::vector<std::uint8_t>& off = closures.off();
  for (std::size_t k = 0; k < few.size(); ++k) {
    off[k] = 1;
    if (!closures.give(few.left(k), few.right(k))) off[k] = 0;
  }
  PairList kept;
  for (std::size_t k = 0; k < few.size(); ++k) {
    if (off[k] == 0) kept.add(few.left(k), few.right(k), few.source(k));
  }
  return kept;
}

}  // namespace fdpreserve::internal
