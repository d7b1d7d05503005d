// searched_forms.cpp: certificates from the parts tried, and the theorems
// that settle a form past the exact width.
#include "analysis/forms/searched_forms.h"

#include <algorithm>
#include <vector>

#include "analysis/forms/key_search.h"

namespace fdpreserve::internal {

namespace {

// When every name alone is a superkey, so is every part but the empty
// one: the names alone are the keys, and R is in BCNF.
bool every_name_a_key(const LocalLists& l, const NormalFormLimits& limits,
                      FormSearch* search) {
  bool every_name = l.width > 0 && l.width <= limits.max_keys;
  for (std::size_t i = 0; i < l.width && every_name; ++i) {
    Mask x(l.words, 0);
    mask_set(x.data(), i);
    bool is = false;
    every_name = search->superkey(x, &is) && is;
  }
  return every_name;
}

// The parts tried: the left sides of the dependencies inside R (all of
// them, for the theorems below), every name alone, and with the keys
// known, every key less one name (for 2NF). *lefts is how many of them are
// left sides.
std::vector<Mask> tried_parts(const LocalLists& l,
                              const std::vector<Mask>& keys, bool primes_known,
                              const FormSearch& search, std::size_t* lefts) {
  std::vector<Mask> tried;
  for (std::size_t k = 0; k < l.dependencies.count(); ++k) {
    Mask x(l.lefts.data() + k * l.words, l.lefts.data() + (k + 1) * l.words);
    Mask in = x;
    search.keep_inside(&in);
    if (l.dependencies.left_size(k) != 0 && in == x) tried.push_back(x);
  }
  *lefts = tried.size();
  for (std::size_t i = 0; i < l.width; ++i) {
    Mask x(l.words, 0);
    mask_set(x.data(), i);
    tried.push_back(x);
  }
  if (primes_known) {
    for (const Mask& k : keys) {
      for (std::size_t i = 0; i < l.width; ++i) {
        if (!mask_test(k.data(), i)) continue;
        Mask x = k;
        mask_reset(x.data(), i);
        tried.push_back(x);
      }
    }
  }
  return tried;
}

}  // namespace

RelationForms searched_forms(const LocalLists& l,
                             const NormalFormLimits& limits) {
  FormSearch search(l, limits);
  RelationForms forms;
  forms.exact = false;
  if (every_name_a_key(l, limits, &search)) {
    for (std::size_t i = 0; i < l.width; ++i) forms.keys.push_back({l.ids[i]});
    return forms;
  }
  std::vector<Mask> keys =
      search_keys(l, limits, &search, &forms.keys_complete);
  Mask prime(l.words, 0);
  for (const Mask& k : keys) {
    for (std::size_t j = 0; j < l.words; ++j) prime[j] |= k[j];
    forms.keys.push_back(ids_of_part(l, k, l.width));
  }
  const bool primes_known = forms.keys_complete;
  std::size_t lefts = 0;
  const std::vector<Mask> tried =
      tried_parts(l, keys, primes_known, search, &lefts);
  bool found[3] = {false, false, false};
  std::size_t done = 0;
  const Mask& whole = search.whole();
  for (; done < tried.size(); ++done) {
    const Mask& x = tried[done];
    Mask c;
    if (!search.closed_inside(x, &c)) break;
    if (c == whole) continue;
    Mask extra(l.words);
    for (std::size_t j = 0; j < l.words; ++j) extra[j] = c[j] & ~x[j];
    auto record = [&](int f, NormalForm form, const Mask& names) {
      if (found[f]) return;
      for (std::size_t i = 0; i < l.width; ++i) {
        if (!mask_test(names.data(), i)) continue;
        forms.violations.push_back(
            {form, ids_of_part(l, x, l.width), l.ids[i]});
        found[f] = true;
        return;
      }
    };
    record(0, NormalForm::kBoyceCodd, extra);
    if (!primes_known) continue;
    Mask nonprime(l.words);
    for (std::size_t j = 0; j < l.words; ++j) {
      nonprime[j] = extra[j] & ~prime[j];
    }
    record(1, NormalForm::kThird, nonprime);
    const bool below_key =
        std::any_of(keys.begin(), keys.end(),
                    [&](const Mask& k) { return mask_within(x, k) && x != k; });
    if (below_key) record(2, NormalForm::kSecond, nonprime);
  }
  std::sort(forms.violations.begin(), forms.violations.end(),
            [](const FormViolation& a, const FormViolation& b) {
              return a.form > b.form;
            });
  forms.decided = false;
  if (done != tried.size()) return forms;
  // With every key known and every key less a name tried, 2NF is settled:
  // a non-prime A in closure(X) - X for X a proper part of a key K lies in
  // closure(K - b) - (K - b) for a name b of K outside X.
  if (primes_known && found[2]) {
    forms.decided = true;
    forms.form = NormalForm::kFirst;
  } else if (primes_known && found[1]) {
    forms.decided = true;
    forms.form = NormalForm::kSecond;
  } else if (l.inside && lefts <= done) {
    // The dependencies are a cover of R's own: R is in BCNF exactly when
    // every left side is a superkey or determines nothing more, and in 3NF
    // exactly when, besides, what it determines more is prime.
    if (!found[0]) {
      forms.decided = true;
      forms.form = NormalForm::kBoyceCodd;
    } else if (primes_known) {
      forms.decided = true;
      forms.form = NormalForm::kThird;
    }
  }
  return forms;
}

}  // namespace fdpreserve::internal
