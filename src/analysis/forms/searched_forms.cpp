// searched_forms.cpp: certificates from the parts tried, and the theorems
// that settle a form past the exact width.
#include "analysis/forms/searched_forms.h"

#include <algorithm>
#include <map>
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

// The parts tried, in order: the left sides of the dependencies inside R
// (all of them, for the theorems below), every name alone, and with the
// keys known, every key less one name (for 2NF). Each is made only when
// its turn comes, so that a search that stops early costs no more.
class TriedParts {
 public:
  TriedParts(const LocalLists& l, const std::vector<Mask>& keys,
             bool primes_known)
      : l_(l), keys_(keys) {
    for (std::size_t k = 0; k < l.dependencies.count(); ++k) {
      if (left_inside(k)) ++lefts_;
    }
    count_ = lefts_ + l.width;
    if (primes_known) {
      for (const Mask& key : keys) count_ += mask_count(key);
    }
  }

  std::size_t count() const { return count_; }
  std::size_t lefts() const { return lefts_; }

  // The next part: a left side or a name alone as its names in *names
  // (*x untouched), or a key less a name as *x, with that name in *less
  // and *names empty. False after the last.
  bool next(Mask* x, std::vector<std::uint32_t>* names, std::size_t* less) {
    if (done_ == count_) return false;
    names->clear();
    if (done_ < lefts_) {
      while (!left_inside(dependency_)) ++dependency_;
      const LocalRun left = l_.dependencies.left(dependency_);
      names->assign(left.begin(), left.end());
      ++dependency_;
    } else if (done_ < lefts_ + l_.width) {
      names->assign(1, static_cast<std::uint32_t>(done_ - lefts_));
    } else {
      while (true) {
        const Mask& key = keys_[key_];
        while (name_ < l_.width && !mask_test(key.data(), name_)) ++name_;
        if (name_ < l_.width) break;
        ++key_;
        name_ = 0;
      }
      *x = keys_[key_];
      *less = name_;
      mask_reset(x->data(), name_++);
    }
    ++done_;
    return true;
  }

 private:
  bool left_inside(std::size_t k) const {
    const LocalRun left = l_.dependencies.left(k);
    return left.size() != 0 &&
           std::all_of(left.begin(), left.end(),
                       [&](std::uint32_t a) { return a < l_.width; });
  }

  const LocalLists& l_;
  const std::vector<Mask>& keys_;
  std::size_t lefts_ = 0, count_ = 0, done_ = 0;
  std::size_t dependency_ = 0, key_ = 0, name_ = 0;
};

// The lowest local number below `width` that `names` holds, or `width`.
std::size_t lowest_inside(const Mask& names, std::size_t width) {
  for (std::size_t w = 0; w < names.size() && w * kMaskWordBits < width; ++w) {
    if (names[w] == 0) continue;
    return std::min(lowest_bit(names[w], w), width);
  }
  return width;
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
  TriedParts tried(l, keys, primes_known);
  bool found[3] = {false, false, false};
  std::size_t done = 0;
  const Mask& whole = search.whole();
  Mask x, c, extra(l.words), nonprime(l.words);
  std::vector<std::uint32_t> names, closed;
  std::size_t less = l.width;
  std::vector<std::size_t> key_sizes;
  key_sizes.reserve(keys.size());
  for (const Mask& k : keys) key_sizes.push_back(mask_count(k));
  auto record = [&](int f, NormalForm form, std::size_t i) {
    if (found[f] || i == l.width) return;
    std::vector<AttributeId> left;
    if (names.empty()) {
      left = ids_of_part(l, x, l.width);
    } else {
      for (std::uint32_t a : names) left.push_back(l.ids[a]);
    }
    forms.violations.push_back({form, std::move(left), l.ids[i]});
    found[f] = true;
  };
  // The work of each left side and name closed, by its names: a part
  // tried again finds what it found before, and costs what it cost.
  std::map<std::vector<std::uint32_t>, std::size_t> costs;
  for (; tried.next(&x, &names, &less); ++done) {
    if (!names.empty()) {
      // A few names, closed without masks over R.
      const auto known = costs.find(names);
      if (known != costs.end()) {
        if (!search.closed_again(known->second)) break;
        continue;
      }
      const std::size_t before = search.work();
      if (!search.closed_names(names, &closed)) break;
      costs.emplace(names, search.work() - before);
      std::size_t inside = 0, lowest = l.width, lowest_nonprime = l.width;
      for (std::uint32_t a : closed) {
        if (a >= l.width) continue;
        ++inside;
        if (std::binary_search(names.begin(), names.end(), a)) continue;
        lowest = std::min<std::size_t>(lowest, a);
        if (!mask_test(prime.data(), a)) {
          lowest_nonprime = std::min<std::size_t>(lowest_nonprime, a);
        }
      }
      if (inside == l.width) continue;
      record(0, NormalForm::kBoyceCodd, lowest);
      if (!primes_known) continue;
      record(1, NormalForm::kThird, lowest_nonprime);
      if (found[2]) continue;
      bool below_key = false;
      for (std::size_t j = 0; j < keys.size() && !below_key; ++j) {
        below_key =
            key_sizes[j] > names.size() &&
            std::all_of(names.begin(), names.end(), [&](std::uint32_t a) {
              return mask_test(keys[j].data(), a);
            });
      }
      if (below_key) record(2, NormalForm::kSecond, lowest_nonprime);
      continue;
    }
    if (search.isolated(less) && !mask_none(x)) {
      // A key less a name nothing gives nor needs.
      if (!search.closed_whole()) break;
      c = whole;
      mask_reset(c.data(), less);
    } else if (!search.closed_inside(x, &c)) {
      break;
    }
    if (c == whole) continue;
    for (std::size_t j = 0; j < l.words; ++j) extra[j] = c[j] & ~x[j];
    record(0, NormalForm::kBoyceCodd, lowest_inside(extra, l.width));
    if (!primes_known || (found[1] && found[2])) continue;
    for (std::size_t j = 0; j < l.words; ++j) {
      nonprime[j] = extra[j] & ~prime[j];
    }
    const std::size_t lowest_nonprime = lowest_inside(nonprime, l.width);
    record(1, NormalForm::kThird, lowest_nonprime);
    if (found[2]) continue;
    const bool below_key =
        std::any_of(keys.begin(), keys.end(),
                    [&](const Mask& k) { return mask_within(x, k) && x != k; });
    if (below_key) record(2, NormalForm::kSecond, lowest_nonprime);
  }
  std::sort(forms.violations.begin(), forms.violations.end(),
            [](const FormViolation& a, const FormViolation& b) {
              return a.form > b.form;
            });
  forms.decided = false;
  if (done != tried.count()) return forms;
  // With every key known and every key less a name tried, 2NF is settled:
  // a non-prime A in closure(X) - X for X a proper part of a key K lies in
  // closure(K - b) - (K - b) for a name b of K outside X.
  if (primes_known && found[2]) {
    forms.decided = true;
    forms.form = NormalForm::kFirst;
  } else if (primes_known && found[1]) {
    forms.decided = true;
    forms.form = NormalForm::kSecond;
  } else if (l.inside && tried.lefts() <= done) {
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
