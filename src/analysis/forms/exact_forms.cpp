// exact_forms.cpp: every part of a narrow relation closed once.
#include "analysis/forms/exact_forms.h"

#include <algorithm>
#include <cstdint>

#include "analysis/closure/local_closure.h"

namespace fdpreserve::internal {

namespace {

// A part of R, bit i for local name i: R has at most 30 names.
using Subset = std::uint32_t;

}  // namespace

RelationForms exact_forms(const LocalLists& l, const NormalFormLimits& limits) {
  const std::size_t w = l.width;
  const Subset all = static_cast<Subset>((std::uint64_t{1} << w) - 1);
  const std::size_t parts = std::size_t{1} << w;
  std::vector<Subset> inside(parts, 0);  // closure(X) & R
  Mask s(l.words);
  LocalClosure closer(l.dependencies);
  for (std::size_t x = 1; x < parts; ++x) {
    std::size_t top = 0;
    while ((x >> (top + 1)) != 0) ++top;
    std::fill(s.begin(), s.end(), 0);
    s[0] = static_cast<MaskWord>(x) | inside[x ^ (std::size_t{1} << top)];
    closer.close(&s);
    inside[x] = static_cast<Subset>(s[0]) & all;
  }
  auto superkey = [&](std::size_t x) { return inside[x] == all; };
  std::vector<char> key(parts, 0), below_key(parts, 0);
  Subset prime = 0;
  RelationForms forms;
  for (std::size_t x = 0; x < parts; ++x) {
    if (!superkey(x)) continue;
    bool minimal = true;
    for (std::size_t a = 0; a < w && minimal; ++a) {
      if ((x >> a) & 1) minimal = !superkey(x ^ (std::size_t{1} << a));
    }
    if (!minimal) continue;
    key[x] = 1;
    prime |= static_cast<Subset>(x);
    if (forms.keys.size() < limits.max_keys) {
      Mask k(l.words, 0);
      k[0] = x;
      forms.keys.push_back(ids_of_part(l, k, w));
    } else {
      forms.keys_complete = false;
    }
  }
  // below_key[x]: x is a proper part of a key (supersets come first).
  for (std::size_t x = parts; x-- > 0;) {
    if (!key[x] && !below_key[x]) continue;
    for (std::size_t a = 0; a < w; ++a) {
      if ((x >> a) & 1) below_key[x ^ (std::size_t{1} << a)] = 1;
    }
  }
  // The smallest violating X of each form, by size and then by number.
  const FormViolation* found[3] = {nullptr, nullptr, nullptr};
  FormViolation violation[3];
  auto record = [&](int f, NormalForm form, std::size_t x, Subset names) {
    if (found[f] != nullptr) return;
    Mask left(l.words, 0);
    left[0] = x;
    std::size_t a = 0;
    while (((names >> a) & 1) == 0) ++a;
    violation[f] = {form, ids_of_part(l, left, w), l.ids[a]};
    found[f] = &violation[f];
  };
  for (std::size_t size = 1; size <= w && found[2] == nullptr; ++size) {
    // The parts of `size` names, ascending (Gosper's hack).
    for (std::size_t x = (std::size_t{1} << size) - 1; x < parts;) {
      const Subset extra = inside[x] & ~static_cast<Subset>(x);
      if (extra != 0 && !superkey(x)) {
        record(0, NormalForm::kBoyceCodd, x, extra);
        const Subset nonprime = extra & ~prime;
        if (nonprime != 0) {
          record(1, NormalForm::kThird, x, nonprime);
          if (below_key[x]) record(2, NormalForm::kSecond, x, nonprime);
        }
      }
      const std::size_t c = x & (~x + 1), r = x + c;
      x = (((r ^ x) >> 2) / c) | r;
    }
  }
  forms.form = found[0] == nullptr   ? NormalForm::kBoyceCodd
               : found[1] == nullptr ? NormalForm::kThird
               : found[2] == nullptr ? NormalForm::kSecond
                                     : NormalForm::kFirst;
  for (const FormViolation* v : found) {
    if (v != nullptr) forms.violations.push_back(*v);
  }
  return forms;
}

}  // namespace fdpreserve::internal
