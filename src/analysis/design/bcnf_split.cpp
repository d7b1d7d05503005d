// bcnf_split.cpp: parts with no pair, one after another, each taking away
// a name that the rest of it gives.
#include "analysis/design/bcnf_split.h"

#include <algorithm>

#include "analysis/design/pair_search.h"

namespace fdpreserve::internal {

std::vector<std::vector<AttributeId>> split_into_bcnf(
    const std::vector<AttributeId>& relation, PairClosures* closures) {
  std::vector<std::vector<AttributeId>> parts;
  std::vector<AttributeId> left = relation;
  std::vector<AttributeId> dead;
  for (;;) {
    std::vector<AttributeId> y = left;
    dead.clear();
    bool lost_one = false;
    AttributeId last_a = 0;
    NamePair pair;
    while (find_pair(y, closures, &dead, &pair)) {
      y.erase(std::lower_bound(y.begin(), y.end(), pair.b));
      last_a = pair.a;
      lost_one = true;
    }
    parts.push_back(y);
    if (!lost_one) return parts;
    left.erase(std::lower_bound(left.begin(), left.end(), last_a));
  }
}

}  // namespace fdpreserve::internal
