// redundant_pairs.cpp: each pair in turn left out when the rest imply it.
#include "analysis/textbook/redundant_pairs.h"

#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"

namespace fdpreserve::internal {

PairList without_redundant(const PairList& pairs, AttributeId fresh) {
  // Ids are their own local numbers, and the fresh one is the seed of an
  // empty left side.
  LocalDependencies local(std::size_t{fresh} + 1);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (AttributeId a : pairs.left(k)) local.add_left(a);
    local.add_right(pairs.right(k));
    local.end_dependency();
  }
  local.index_uses();
  LocalClosure closer(local);
  std::vector<std::uint8_t> off(pairs.size(), 0);
  std::vector<std::uint32_t> seed;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const AttributeSet left = pairs.left(k);
    seed.assign(left.begin(), left.end());
    if (seed.empty()) seed.push_back(fresh);
    off[k] = 1;
    if (!closer.reaches(seed, pairs.right(k), off)) off[k] = 0;
  }
  PairList kept;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (off[k] == 0) kept.add(pairs.left(k), pairs.right(k), pairs.source(k));
  }
  return kept;
}

}  // namespace fdpreserve::internal
