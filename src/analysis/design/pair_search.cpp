// pair_search.cpp: the pair of names a set less one of them still gives.
#include "analysis/design/pair_search.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

AttributeSet view(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

}  // namespace

bool find_pair(const std::vector<AttributeId>& y, PairClosures* closures,
               std::vector<AttributeId>* dead, NamePair* pair) {
  if (y.size() < 3) return false;  // the closure of the empty set is empty
  std::vector<AttributeId> rest, fewer;
  for (AttributeId a : y) {
    if (std::binary_search(dead->begin(), dead->end(), a)) continue;
    rest.clear();
    for (AttributeId c : y) {
      if (c != a) rest.push_back(c);
    }
    if (!closures->give(view(rest), a)) {
      dead->insert(std::upper_bound(dead->begin(), dead->end(), a), a);
      continue;
    }
    for (AttributeId b : rest) {
      fewer.clear();
      for (AttributeId c : rest) {
        if (c != b) fewer.push_back(c);
      }
      if (closures->give(view(fewer), a)) {
        pair->a = a;
        pair->b = b;
        return true;
      }
    }
  }
  return false;
}

}  // namespace fdpreserve::internal
