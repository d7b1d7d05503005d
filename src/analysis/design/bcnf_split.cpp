// bcnf_split.cpp: parts with no pair, one after another, each taking away
// a name that the rest of it gives.
#include "analysis/design/bcnf_split.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

// Cuts *y, which holds `a` and whose other names give it, down to `a` and
// a part of the others that gives it and has no name to spare: whole runs
// of names are tried at once, halved where they cannot all go, so that a
// few names needed out of many cost about their number times the depth of
// the halving in closures.
void cut_to_needed(AttributeId a, PairClosures* closures,
                   std::vector<AttributeId>* y) {
  std::vector<AttributeId> others;
  for (AttributeId c : *y) {
    if (c != a) others.push_back(c);
  }
  std::vector<char> kept(others.size(), 1);
  std::vector<AttributeId> rest;
  // Ranges [first, last) of `others` still to try, the first on top.
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, others.size()}};
  while (!ranges.empty()) {
    const auto [first, last] = ranges.back();
    ranges.pop_back();
    rest.clear();
    for (std::size_t i = 0; i < others.size(); ++i) {
      if (kept[i] != 0 && (i < first || i >= last)) rest.push_back(others[i]);
    }
    if (!rest.empty() && closures->give(view_of(rest), a)) {
      for (std::size_t i = first; i < last; ++i) kept[i] = 0;
    } else if (last - first > 1) {
      const std::size_t middle = first + (last - first) / 2;
      ranges.emplace_back(middle, last);
      ranges.emplace_back(first, middle);
    }
  }
  rest.assign(1, a);
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (kept[i] != 0) rest.push_back(others[i]);
  }
  std::sort(rest.begin(), rest.end());
  y->swap(rest);
}

}  // namespace

std::vector<std::vector<AttributeId>> split_into_bcnf(
    const std::vector<AttributeId>& relation, PairSearch* search) {
  PairClosures* closures = search->closures();
  std::vector<std::vector<AttributeId>> parts;
  std::vector<AttributeId> left = relation;
  // The names found outside the closure of the rest of what is left stay
  // so for every part of it, and are never tried again; those found on a
  // part Y only for Y's own parts.
  std::vector<AttributeId> dead_in_left, dead;
  for (;;) {
    std::vector<AttributeId> y = left;
    dead = dead_in_left;
    bool lost_one = false;
    AttributeId last_a = 0;
    NamePair pair;
    for (bool first = true; search->find(y, &dead, &pair); first = false) {
      if (first) dead_in_left = dead;
      y.erase(std::lower_bound(y.begin(), y.end(), pair.b));
      cut_to_needed(pair.a, closures, &y);
      last_a = pair.a;
      lost_one = true;
    }
    parts.push_back(y);
    if (!lost_one) return parts;
    left.erase(std::lower_bound(left.begin(), left.end(), last_a));
  }
}

}  // namespace fdpreserve::internal
