// normal_forms.cpp: keys and normal forms, by closing every part of a
// narrow relation, and by searches that keep only what is certain past it.
#include "fdpreserve/normal_forms.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "fdpreserve/dependency_analysis.h"

namespace {

using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;

// The dependencies that can fire from parts of R (their left side lies in
// closure(R)), over local numbers: R's names are 0 to width - 1 in id
// order, the rest of closure(R) come after. A set is `words` words.
struct LocalLists {
  std::size_t width = 0;
  std::size_t words = 1;
  std::vector<AttributeId> ids;  // local number -> id
  std::vector<Word> lefts;       // dependency k: words [k * words, ...)
  std::vector<Word> rights;
  // For the closure by counting: each dependency's left-side size and
  // right side, and the dependencies each name is on the left of.
  std::vector<std::uint32_t> left_sizes;
  std::vector<std::uint32_t> right_starts{0}, right_names;
  std::vector<std::uint32_t> use_starts, uses;
  std::vector<std::uint32_t> empty_lefts;
  std::size_t count = 0;
  std::size_t size = 0;  // names on both sides, summed
  // Every dependency that can fire names only names of R and has a left
  // side: the closures inside R are those of these dependencies alone.
  bool inside = true;
};

using Set = std::vector<Word>;

bool test(const Set& s, std::size_t i) {
  return (s[i / kWordBits] >> (i % kWordBits)) & 1;
}
void put(Set* s, std::size_t i) {
  (*s)[i / kWordBits] |= Word{1} << (i % kWordBits);
}
void drop(Set* s, std::size_t i) {
  (*s)[i / kWordBits] &= ~(Word{1} << (i % kWordBits));
}

LocalLists local_lists(const std::vector<AttributeId>& relation,
                       const DependencyList& dependencies) {
  LocalLists l;
  l.width = relation.size();
  const AttributeSet r{relation.data(), relation.data() + relation.size()};
  std::vector<AttributeId> reach = closure(r, dependencies);
  std::unordered_map<AttributeId, std::size_t> local;
  l.ids = relation;
  for (std::size_t i = 0; i < relation.size(); ++i) local[relation[i]] = i;
  for (AttributeId id : reach) {
    if (local.emplace(id, l.ids.size()).second) l.ids.push_back(id);
  }
  l.words =
      std::max<std::size_t>(1, (l.ids.size() + kWordBits - 1) / kWordBits);
  std::vector<std::uint32_t> left_names;  // the left sides, back to back
  for (std::size_t k = 0; k < dependency_count(dependencies); ++k) {
    const Dependency d = dependency_at(dependencies, k);
    const bool fires =
        std::all_of(d.left.begin(), d.left.end(),
                    [&](AttributeId a) { return local.count(a); });
    if (!fires) continue;
    Set left(l.words, 0), right(l.words, 0);
    for (AttributeId a : d.left) {
      put(&left, local[a]);
      left_names.push_back(static_cast<std::uint32_t>(local[a]));
      l.inside = l.inside && local[a] < l.width;
    }
    for (AttributeId a : d.right) {
      auto it = local.find(a);
      if (it == local.end()) continue;  // never reached: R is empty
      put(&right, it->second);
      l.right_names.push_back(static_cast<std::uint32_t>(it->second));
      l.inside = l.inside && it->second < l.width;
    }
    l.right_starts.push_back(static_cast<std::uint32_t>(l.right_names.size()));
    l.left_sizes.push_back(static_cast<std::uint32_t>(d.left.size()));
    if (d.left.empty())
      l.empty_lefts.push_back(static_cast<std::uint32_t>(l.count));
    l.inside = l.inside && !d.left.empty();
    l.lefts.insert(l.lefts.end(), left.begin(), left.end());
    l.rights.insert(l.rights.end(), right.begin(), right.end());
    l.size += d.left.size() + d.right.size();
    ++l.count;
  }
  // The dependencies by the names of their left sides.
  l.use_starts.assign(l.ids.size() + 1, 0);
  for (std::uint32_t a : left_names) ++l.use_starts[a + 1];
  for (std::size_t i = 0; i < l.ids.size(); ++i) {
    l.use_starts[i + 1] += l.use_starts[i];
  }
  l.uses.resize(left_names.size());
  std::vector<std::uint32_t> next(l.use_starts.begin(), l.use_starts.end() - 1);
  std::size_t at = 0;
  for (std::size_t k = 0; k < l.count; ++k) {
    for (std::uint32_t n = 0; n < l.left_sizes[k]; ++n) {
      l.uses[next[left_names[at++]]++] = static_cast<std::uint32_t>(k);
    }
  }
  return l;
}

// Closes sets under the lists by counting (the empty set stays empty):
// each dependency fires once the names of its left side are all in. Its
// cost, in names visited, is added to `work`.
class Closer {
 public:
  explicit Closer(const LocalLists& l) : l_(l) {}

  void close(Set* s) {
    if (std::all_of(s->begin(), s->end(), [](Word w) { return w == 0; })) {
      return;
    }
    counters_.assign(l_.left_sizes.begin(), l_.left_sizes.end());
    work += l_.count + 1;
    queue_.clear();
    for (std::size_t i = 0; i < l_.ids.size(); ++i) {
      if (test(*s, i)) queue_.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t k : l_.empty_lefts) fire(k, s);
    while (!queue_.empty()) {
      const std::uint32_t a = queue_.back();
      queue_.pop_back();
      for (std::uint32_t u = l_.use_starts[a]; u < l_.use_starts[a + 1]; ++u) {
        ++work;
        if (--counters_[l_.uses[u]] == 0) fire(l_.uses[u], s);
      }
    }
  }

  std::size_t work = 0;

 private:
  void fire(std::uint32_t k, Set* s) {
    for (std::uint32_t r = l_.right_starts[k]; r < l_.right_starts[k + 1];
         ++r) {
      const std::uint32_t b = l_.right_names[r];
      ++work;
      if (test(*s, b)) continue;
      put(s, b);
      queue_.push_back(b);
    }
  }

  const LocalLists& l_;
  std::vector<std::uint32_t> counters_;
  std::vector<std::uint32_t> queue_;
};

std::vector<AttributeId> ids_of_set(const LocalLists& l, const Set& s,
                                    std::size_t upto) {
  std::vector<AttributeId> ids;
  for (std::size_t i = 0; i < upto; ++i) {
    if (test(s, i)) ids.push_back(l.ids[i]);
  }
  return ids;
}

void sort_keys(RelationForms* forms) {
  std::sort(
      forms->keys.begin(), forms->keys.end(),
      [](const std::vector<AttributeId>& a, const std::vector<AttributeId>& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
      });
}

// Every part of R closed once: R has at most 30 names.
RelationForms exact_forms(const LocalLists& l, const NormalFormLimits& limits) {
  using Mask = std::uint32_t;
  const std::size_t w = l.width;
  const Mask all = static_cast<Mask>((std::uint64_t{1} << w) - 1);
  const std::size_t parts = std::size_t{1} << w;
  std::vector<Mask> inside(parts, 0);  // closure(X) & R
  Set s(l.words);
  Closer closer(l);
  for (std::size_t x = 1; x < parts; ++x) {
    std::size_t top = 0;
    while ((x >> (top + 1)) != 0) ++top;
    std::fill(s.begin(), s.end(), 0);
    s[0] = static_cast<Word>(x) | inside[x ^ (std::size_t{1} << top)];
    closer.close(&s);
    inside[x] = static_cast<Mask>(s[0]) & all;
  }
  auto superkey = [&](std::size_t x) { return inside[x] == all; };
  std::vector<char> key(parts, 0), below_key(parts, 0);
  Mask prime = 0;
  RelationForms forms;
  for (std::size_t x = 0; x < parts; ++x) {
    if (!superkey(x)) continue;
    bool minimal = true;
    for (std::size_t a = 0; a < w && minimal; ++a) {
      if ((x >> a) & 1) minimal = !superkey(x ^ (std::size_t{1} << a));
    }
    if (!minimal) continue;
    key[x] = 1;
    prime |= static_cast<Mask>(x);
    if (forms.keys.size() < limits.max_keys) {
      Set k(l.words, 0);
      k[0] = x;
      forms.keys.push_back(ids_of_set(l, k, w));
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
  auto record = [&](int f, NormalForm form, std::size_t x, Mask names) {
    if (found[f] != nullptr) return;
    Set left(l.words, 0);
    left[0] = x;
    std::size_t a = 0;
    while (((names >> a) & 1) == 0) ++a;
    violation[f] = {form, ids_of_set(l, left, w), l.ids[a]};
    found[f] = &violation[f];
  };
  for (std::size_t size = 1; size <= w && found[2] == nullptr; ++size) {
    // The parts of `size` names, ascending (Gosper's hack).
    for (std::size_t x = (std::size_t{1} << size) - 1; x < parts;) {
      const Mask extra = inside[x] & ~static_cast<Mask>(x);
      if (extra != 0 && !superkey(x)) {
        record(0, NormalForm::kBoyceCodd, x, extra);
        const Mask nonprime = extra & ~prime;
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
  sort_keys(&forms);
  return forms;
}

// The searches past the exact width, the work of each closure counted
// against the budget.
class Search {
 public:
  Search(const LocalLists& l, const NormalFormLimits& limits)
      : l_(l), limits_(limits), closer_(l) {}

  bool spent() const { return closer_.work > limits_.search_work; }
  // Counts `work` done besides closures; false once the budget is spent.
  bool charge(std::size_t work) {
    closer_.work += work;
    return !spent();
  }

  // Sets *out to closure(x) & R; false once the budget is spent.
  bool closed_inside(const Set& x, Set* out) {
    if (spent()) return false;
    *out = x;
    closer_.close(out);
    keep_inside(out);
    return true;
  }

  bool superkey(const Set& x, bool* is) {
    Set c;
    if (!closed_inside(x, &c)) return false;
    *is = c == whole();
    return true;
  }

  Set whole() const {
    Set r(l_.words, 0);
    for (std::size_t i = 0; i < l_.width; ++i) put(&r, i);
    return r;
  }

  void keep_inside(Set* s) const {
    for (std::size_t i = l_.width; i < l_.words * kWordBits; ++i) drop(s, i);
  }

  // A key within the superkey *s, name by name; false once out of budget.
  bool shrink(Set* s) {
    for (std::size_t i = 0; i < l_.width; ++i) {
      if (!test(*s, i)) continue;
      drop(s, i);
      bool is = false;
      if (!superkey(*s, &is)) return false;
      if (!is) put(s, i);
    }
    return true;
  }

 private:
  const LocalLists& l_;
  const NormalFormLimits& limits_;
  Closer closer_;
};

bool part_of(const Set& a, const Set& b) {
  for (std::size_t j = 0; j < a.size(); ++j) {
    if ((a[j] & ~b[j]) != 0) return false;
  }
  return true;
}

// Keys by shrinking, and the exchange of Lucchesi and Osborn: from a key K
// and a dependency X -> Y, the part (X | (K - Y)) & R, when it holds no key
// found yet and is a superkey, shrinks to a new key. When the dependencies
// that can fire stay inside R, that finds every key.
std::vector<Set> search_keys(const LocalLists& l,
                             const NormalFormLimits& limits, Search* search,
                             bool* complete) {
  std::vector<Set> keys;
  Set first = search->whole();
  *complete = false;
  if (!search->shrink(&first)) return keys;
  keys.push_back(first);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t k = 0; k < l.count; ++k) {
      if (l.left_sizes[k] == 0) continue;
      Set s = keys[i];
      for (std::size_t j = 0; j < l.words; ++j) {
        s[j] = (s[j] & ~l.rights[k * l.words + j]) | l.lefts[k * l.words + j];
      }
      search->keep_inside(&s);
      if (!search->charge(l.words * (keys.size() + 1))) return keys;
      const bool known =
          std::any_of(keys.begin(), keys.end(),
                      [&](const Set& key) { return part_of(key, s); });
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

RelationForms searched_forms(const LocalLists& l,
                             const NormalFormLimits& limits) {
  Search search(l, limits);
  RelationForms forms;
  forms.exact = false;
  // When every name alone is a superkey, so is every part but the empty
  // one: the names alone are the keys, and R is in BCNF.
  bool every_name = l.width > 0 && l.width <= limits.max_keys;
  for (std::size_t i = 0; i < l.width && every_name; ++i) {
    Set x(l.words, 0);
    put(&x, i);
    bool is = false;
    every_name = search.superkey(x, &is) && is;
  }
  if (every_name) {
    for (AttributeId id :
         std::vector<AttributeId>(l.ids.data(), l.ids.data() + l.width)) {
      forms.keys.push_back({id});
    }
    return forms;
  }
  std::vector<Set> keys = search_keys(l, limits, &search, &forms.keys_complete);
  Set prime(l.words, 0);
  for (const Set& k : keys) {
    for (std::size_t j = 0; j < l.words; ++j) prime[j] |= k[j];
    forms.keys.push_back(ids_of_set(l, k, l.width));
  }
  sort_keys(&forms);
  const bool primes_known = forms.keys_complete;

  // The parts tried: the left sides of the dependencies inside R (all of
  // them, for the theorems below), every name alone, and with the keys
  // known, every key less one name (for 2NF).
  std::vector<Set> tried;
  for (std::size_t k = 0; k < l.count; ++k) {
    Set x(l.lefts.data() + k * l.words, l.lefts.data() + (k + 1) * l.words);
    Set in = x;
    search.keep_inside(&in);
    if (l.left_sizes[k] != 0 && in == x) tried.push_back(x);
  }
  const std::size_t lefts = tried.size();
  for (std::size_t i = 0; i < l.width; ++i) {
    Set x(l.words, 0);
    put(&x, i);
    tried.push_back(x);
  }
  if (primes_known) {
    for (const Set& k : keys) {
      for (std::size_t i = 0; i < l.width; ++i) {
        if (!test(k, i)) continue;
        Set x = k;
        drop(&x, i);
        tried.push_back(x);
      }
    }
  }
  bool found[3] = {false, false, false};
  std::size_t done = 0;
  const Set whole = search.whole();
  for (; done < tried.size(); ++done) {
    const Set& x = tried[done];
    Set c;
    if (!search.closed_inside(x, &c)) break;
    if (c == whole) continue;
    Set extra(l.words);
    for (std::size_t j = 0; j < l.words; ++j) extra[j] = c[j] & ~x[j];
    auto record = [&](int f, NormalForm form, const Set& names) {
      if (found[f]) return;
      for (std::size_t i = 0; i < l.width; ++i) {
        if (!test(names, i)) continue;
        forms.violations.push_back({form, ids_of_set(l, x, l.width), l.ids[i]});
        found[f] = true;
        return;
      }
    };
    record(0, NormalForm::kBoyceCodd, extra);
    if (!primes_known) continue;
    Set nonprime(l.words);
    for (std::size_t j = 0; j < l.words; ++j)
      nonprime[j] = extra[j] & ~prime[j];
    record(1, NormalForm::kThird, nonprime);
    const bool below_key =
        std::any_of(keys.begin(), keys.end(),
                    [&](const Set& k) { return part_of(x, k) && x != k; });
    if (below_key) record(2, NormalForm::kSecond, nonprime);
  }
  std::sort(forms.violations.begin(), forms.violations.end(),
            [](const FormViolation& a, const FormViolation& b) {
              return a.form > b.form;
            });
  const bool all_tried = done == tried.size();
  forms.decided = false;
  if (!all_tried) return forms;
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

}  // namespace

RelationForms normal_form(const std::vector<AttributeId>& relation,
                          const DependencyList& dependencies,
                          const NormalFormLimits& limits) {
  const LocalLists l = local_lists(relation, dependencies);
  const std::size_t width = std::min<std::size_t>(limits.exact_width, 30);
  if (l.width <= width &&
      (std::size_t{1} << l.width) <=
          limits.exact_work / std::max<std::size_t>(l.size, 1)) {
    return exact_forms(l, limits);
  }
  return searched_forms(l, limits);
}
