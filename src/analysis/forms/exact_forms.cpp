// exact_forms.cpp: every part of a narrow relation closed once.
#include "analysis/forms/exact_forms.h"

#include <algorithm>
#include <cstdint>

#include "analysis/closure/part_closures.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// A part of R, bit i for local name i.
using Subset = Part;

// Tabulates the closure of each of the 2^w parts first, then reads keys, prime names and
// violations off that table, so no closure is computed twice. The key scan must come before the
// violation scan, which needs prime and below_key complete.
RelationForms exact_forms(const LocalLists& l, const NormalFormLimits& limits) {
  const std::size_t w = l.width;
  const Subset all = static_cast<Subset>((std::uint64_t{1} << w) - 1);
  const std::size_t parts = std::size_t{1} << w;
  const std::vector<Subset> inside = part_closures(w, l.dependencies);
  auto superkey = [&](std::size_t x) { return inside[x] == all; };
  std::vector<char> key(parts, 0), below_key(parts, 0);
  Subset prime = 0;
  RelationForms forms;
  for (std::size_t x = 0; x < parts; ++x) {
    if (!superkey(x)) continue;
    bool minimal = true;
    for (std::size_t a = 0; a < w && minimal; ++a) {
      // Closure only grows with its set, so testing parts one name smaller is enough: a smaller
      // superkey inside x would make one of them a superkey too.
      if ((x >> a) & 1) minimal = !superkey(x ^ (std::size_t{1} << a));
    }
    if (!minimal) continue;
    key[x] = 1;
    prime |= static_cast<Subset>(x);
    // The limit cuts only the list handed out. prime and key[x] are already updated, so the forms
    // stay exact even when keys_complete turns false.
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
    // Marks spread one name at a time: key 0b110 marks 0b100 and 0b010, and those, met later in
    // the descending scan, mark 0.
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
  // Stopping at found[2] loses nothing, since an x recorded there has already filled the other
  // two.
  for (std::size_t size = 1; size <= w && found[2] == nullptr; ++size) {
    // The parts of `size` names, ascending.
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
      // With w = 3 and size 2 this visits 3, 5, 6, and the next value is past parts.
      x = next_of_as_many_bits(x);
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
