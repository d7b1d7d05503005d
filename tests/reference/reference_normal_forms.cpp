// reference_normal_forms.cpp: every part, and every part of every part.
#include "reference_normal_forms.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

namespace fdpreserve::internal {

namespace reference {
namespace {

// Counts a mask through every subset, bit i standing for names[i] in set order: for {A,B,C}, mask
// 5 gives {A,C}. Mask 0 puts the empty part first, and the shift needs fewer names than
// std::size_t has bits.
std::vector<AttributeSet> parts_of(const AttributeSet& set) {
  std::vector<std::string> names(set.begin(), set.end());
  std::vector<AttributeSet> parts;
  for (std::size_t mask = 0; mask < (std::size_t{1} << names.size()); ++mask) {
    AttributeSet part;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if ((mask >> i) & 1) part.insert(names[i]);
    }
    parts.push_back(part);
  }
  return parts;
}

bool holds(const AttributeSet& a, const AttributeSet& b) {
  return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool is_superkey(const AttributeSet& x, const AttributeSet& relation,
                 const DependencyList& list) {
  return holds(closure(x, list), relation);
}

Forms normal_forms(const AttributeSet& relation, const DependencyList& list) {
  Forms forms;
  const std::vector<AttributeSet> parts = parts_of(relation);
  for (const AttributeSet& x : parts) {
    if (!is_superkey(x, relation, list)) continue;
    bool key = true;
    for (const AttributeSet& y : parts_of(x)) {
      if (y != x && is_superkey(y, relation, list)) key = false;
    }
    if (!key) continue;
    forms.keys.push_back(x);
    forms.prime.insert(x.begin(), x.end());
  }
  // Needs every key and prime name from the loop above. With A->B and B->C on {A,B,C}, the key is
  // {A}; {B} reaches C, which is not prime, and is no part of a key, so the form is 2.
  bool bcnf = true, third = true, second = true;
  for (const AttributeSet& x : parts) {
    const bool superkey = is_superkey(x, relation, list);
    bool below_key = false;
    for (const AttributeSet& k : forms.keys) {
      if (k != x && holds(k, x)) below_key = true;
    }
    for (const std::string& a : closure(x, list)) {
      // Closures run over the whole list and may leave the relation; names outside it, or already
      // in x, break no form.
      if (relation.count(a) == 0 || x.count(a) != 0) continue;
      const bool prime = forms.prime.count(a) != 0;
      if (!superkey) bcnf = false;
      if (!superkey && !prime) third = false;
      if (below_key && !prime) second = false;
    }
  }
  forms.form = bcnf ? 4 : third ? 3 : second ? 2 : 1;
  return forms;
}

}  // namespace reference

}  // namespace fdpreserve::internal
