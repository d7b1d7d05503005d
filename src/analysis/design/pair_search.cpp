// pair_search.cpp: the pair of names a set less one of them still gives.
#include "analysis/design/pair_search.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

AttributeSet view(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

// Merges `found` (ascending, none in *dead) into *dead.
void keep_dead(const std::vector<AttributeId>& found,
               std::vector<AttributeId>* dead) {
  const std::size_t before = dead->size();
  dead->insert(dead->end(), found.begin(), found.end());
  std::inplace_merge(dead->begin(), dead->begin() + before, dead->end());
}

}  // namespace

bool find_pair(const std::vector<AttributeId>& y, PairClosures* closures,
               std::vector<AttributeId>* dead, NamePair* pair) {
  if (y.size() < 3) return false;  // the closure of the empty set is empty
  std::vector<AttributeId> rest, fewer;
  std::vector<AttributeId> found_dead;  // ascending, as `y` is
  for (AttributeId a : y) {
    if (std::binary_search(dead->begin(), dead->end(), a)) continue;
    if (!closures->gives_some(a)) {
      found_dead.push_back(a);
      continue;
    }
    rest.clear();
    for (AttributeId c : y) {
      if (c != a) rest.push_back(c);
    }
    if (!closures->give(view(rest), a)) {
      found_dead.push_back(a);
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
        keep_dead(found_dead, dead);
        return true;
      }
    }
  }
  keep_dead(found_dead, dead);
  return false;
}

}  // namespace fdpreserve::internal
