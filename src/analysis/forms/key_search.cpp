// key_search.cpp: budgeted closures, shrinking, and the exchange of keys.
#include "analysis/forms/key_search.h"

#include <algorithm>

namespace fdpreserve::internal {

bool FormSearch::closed_inside(const Mask& x, Mask* out) {
  if (spent()) return false;
  *out = x;
  closer_.close(out);
  keep_inside(out);
  return true;
}

bool FormSearch::superkey(const Mask& x, bool* is) {
  Mask c;
  if (!closed_inside(x, &c)) return false;
  *is = c == whole();
  return true;
}

bool FormSearch::shrink(Mask* s) {
  for (std::size_t i = 0; i < l_.width; ++i) {
    if (!mask_test(s->data(), i)) continue;
    mask_reset(s->data(), i);
    bool is = false;
    if (!superkey(*s, &is)) return false;
    if (!is) mask_set(s->data(), i);
  }
  return true;
}

std::vector<Mask> search_keys(const LocalLists& l,
                              const NormalFormLimits& limits,
                              FormSearch* search, bool* complete) {
  std::vector<Mask> keys;
  Mask first = search->whole();
  *complete = false;
  if (!search->shrink(&first)) return keys;
  keys.push_back(first);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t k = 0; k < l.dependencies.count(); ++k) {
      if (l.dependencies.left_size(k) == 0) continue;
      Mask s = keys[i];
      for (std::size_t j = 0; j < l.words; ++j) {
        s[j] = (s[j] & ~l.rights[k * l.words + j]) | l.lefts[k * l.words + j];
      }
      search->keep_inside(&s);
      if (!search->charge(l.words * (keys.size() + 1))) return keys;
      const bool known =
          std::any_of(keys.begin(), keys.end(),
                      [&](const Mask& key) { return mask_within(key, s); });
      if (known) continue;
      bool is = false;
      if (!search->superkey(s, &is)) return keys;
      if (!is) continue;
      if (!search->shrink(&s)) return keys;
      if (keys.size() == limits.max_keys) return keys;
      keys.push_back(s);
    }
  }
  *complete = l.inside;
  return keys;
}

}  // namespace fdpreserve::internal
