// key_search.cpp: budgeted closures, shrinking, and the exchange of keys.
#include "analysis/forms/key_search.h"

#include <algorithm>

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// Indexes the givers of every local name, those past R's width included, since a chain back to a
// name of R may pass through them. whole_work_ adds up the list's size as a measure of one full
// closure.
FormSearch::FormSearch(const LocalLists& l, const NormalFormLimits& limits)
    : l_(l), limits_(limits), closer_(l.dependencies), whole_(l.words, 0) {
  for (std::size_t i = 0; i < l.width; ++i) mask_set(whole_.data(), i);
  const LocalDependencies& d = l.dependencies;
  const std::size_t names = l.ids.size();
  whole_work_ = d.count() + 1;
  giver_starts_.assign(names + 1, 0);
  for (std::size_t k = 0; k < d.count(); ++k) {
    whole_work_ += d.left(k).size() + d.right(k).size();
    for (std::uint32_t a : d.right(k)) ++giver_starts_[a + 1];
  }
  for (std::size_t a = 0; a < names; ++a) {
    giver_starts_[a + 1] += giver_starts_[a];
  }
  givers_.resize(giver_starts_[names]);
  std::vector<std::uint32_t> next(giver_starts_.begin(),
                                  giver_starts_.end() - 1);
  for (std::size_t k = 0; k < d.count(); ++k) {
    for (std::uint32_t a : d.right(k)) {
      givers_[next[a]++] = static_cast<std::uint32_t>(k);
    }
  }
  seen_.assign(names, 0);
}

// Looks backward from `name` for a dependency whose left side lies in x, going on only through
// left sides of one name. With A -> B and B -> C, x = {A} and name C, it goes from C to B and
// finds A -> B. True is proof; false means only that no such chain was found within the steps.
bool FormSearch::given(const Mask& x, std::size_t name, std::size_t steps) {
  const LocalDependencies& d = l_.dependencies;
  next_stamp(&stamp_, {&seen_});
  queue_.assign(1, static_cast<std::uint32_t>(name));
  seen_[name] = stamp_;
  for (std::size_t head = 0; head < queue_.size(); ++head) {
    const std::uint32_t b = queue_[head];
    for (std::uint32_t g = giver_starts_[b]; g < giver_starts_[b + 1]; ++g) {
      const LocalRun left = d.left(givers_[g]);
      // Checked before subtracting, as steps is unsigned.
      if (steps < left.size() + 1) return false;
      steps -= left.size() + 1;
      // x is not empty: a dependency of empty left side fires from it.
      if (std::all_of(left.begin(), left.end(), [&](std::uint32_t a) {
            return mask_test(x.data(), a);
          })) {
        return true;
      }
      if (left.size() == 1 && seen_[*left.first] != stamp_) {
        seen_[*left.first] = stamp_;
        queue_.push_back(*left.first);
      }
    }
  }
  return false;
}

// Needs rest with i added to be a superkey; then rest is one exactly when it gives i. The return
// value tells whether the search may go on, and *is holds the answer. An empty rest takes the full
// closure because given() counts on a non-empty set.
bool FormSearch::superkey_without(const Mask& rest, std::size_t i, bool* is) {
  if (mask_none(rest)) return superkey(rest, is);
  if (isolated(i)) {
    *is = false;
    return closed_whole();
  }
  // The quick try may cost about a quarter of a full closure, which bounds the loss when it fails
  // and the closure is needed after all.
  if (!spent() && given(rest, i, whole_work_ / 4)) {
    *is = true;
    return closed_whole();
  }
  return superkey(rest, is);
}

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

// Counts afresh, for each dependency, the left names in s and the right names missing from it.
// `open` is the number of dependencies with their left side in s and some right name outside, so s
// is closed exactly when it is 0.
void FormSearch::hold_all(const Mask& s) {
  const LocalDependencies& d = l_.dependencies;
  held_.left_in.assign(d.count(), 0);
  held_.right_out.assign(d.count(), 0);
  held_.uses = held_.rights = held_.open = 0;
  for (std::size_t k = 0; k < d.count(); ++k) {
    for (std::uint32_t a : d.left(k)) {
      if (mask_test(s.data(), a)) ++held_.left_in[k];
    }
    for (std::uint32_t a : d.right(k)) {
      if (!mask_test(s.data(), a)) ++held_.right_out[k];
    }
    if (held_.left_in[k] == d.left_size(k)) {
      held_.rights += d.right(k).size();
      held_.open += held_.right_out[k] != 0;
    }
  }
  for (std::size_t w = 0; w < s.size(); ++w) {
    for_each_bit(s[w], w, [&](std::size_t a) {
      held_.uses += d.uses_of(static_cast<std::uint32_t>(a));
    });
  }
}

// Brings the counts up to date after the caller has changed the mask itself. Each touched
// dependency is taken out under its old numbers and put back under the new, so one with `name` on
// both sides comes out right after the two loops.
void FormSearch::held_change(std::uint32_t name, bool in) {
  const LocalDependencies& d = l_.dependencies;
  // Takes k out of the counts, or puts it back, when s holds its left side.
  auto count = [&](std::uint32_t k, bool add) {
    if (held_.left_in[k] != d.left_size(k)) return;
    const std::size_t right = d.right(k).size();
    const std::size_t open = held_.right_out[k] != 0;
    if (add) {
      held_.rights += right;
      held_.open += open;
    } else {
      held_.rights -= right;
      held_.open -= open;
    }
  };
  const std::size_t uses = d.uses_of(name);
  held_.uses = in ? held_.uses + uses : held_.uses - uses;
  for (std::uint32_t g = giver_starts_[name]; g < giver_starts_[name + 1];
       ++g) {
    const std::uint32_t k = givers_[g];
    count(k, false);
    held_.right_out[k] = in ? held_.right_out[k] - 1 : held_.right_out[k] + 1;
    count(k, true);
  }
  for (std::uint32_t k : d.uses_list(name)) {
    count(k, false);
    held_.left_in[k] = in ? held_.left_in[k] + 1 : held_.left_in[k] - 1;
    count(k, true);
  }
}

// *s must be a superkey on entry. One pass is enough: a name that a larger set could not spare
// cannot be spared by a smaller one. On false the budget ran out and *s may be neither minimal nor
// a superkey.
bool FormSearch::shrink(Mask* s) {
  hold_all(*s);
  const std::size_t fixed = l_.dependencies.count() + 1;
  for (std::size_t i = 0; i < l_.width; ++i) {
    if (!mask_test(s->data(), i)) continue;
    mask_reset(s->data(), i);
    held_change(static_cast<std::uint32_t>(i), false);
    bool is = false;
    if (held_.open == 0 && !mask_none(*s)) {
      // s less i is closed, and without i: no superkey.
      if (!closed_again(fixed + held_.uses + held_.rights)) return false;
    } else if (!superkey_without(*s, i, &is)) {
      return false;
    }
    // i was needed, so the mask and the counts both go back to where they were.
    if (!is) {
      mask_set(s->data(), i);
      held_change(static_cast<std::uint32_t>(i), true);
    }
  }
  return true;
}

// Closure as a list of names, seed first, including names outside R. *names serves as the queue
// too, so it is read by index while it grows. An empty seed gives an empty list, even with empty
// left sides about.
bool FormSearch::closed_names(const std::vector<std::uint32_t>& seed,
                              std::vector<std::uint32_t>* names) {
  if (spent()) return false;
  names->clear();
  if (seed.empty()) return true;
  const LocalDependencies& d = l_.dependencies;
  if (named_.empty()) {
    named_.assign(l_.ids.size(), 0);
    met_.assign(d.count(), 0);
    counters_.assign(d.count(), 0);
  }
  next_stamp(&names_stamp_, {&named_, &met_});
  // Counted in the closer's own total, so these closures draw on the same budget.
  std::size_t& work = closer_.work;
  work += d.count() + 1;
  auto hold = [&](std::uint32_t a) {
    if (named_[a] == names_stamp_) return;
    named_[a] = names_stamp_;
    names->push_back(a);
  };
  auto fire = [&](std::uint32_t k) {
    for (std::uint32_t b : d.right(k)) {
      ++work;
      hold(b);
    }
  };
  for (std::uint32_t a : seed) hold(a);
  for (std::uint32_t k : d.empty_lefts()) fire(k);
  for (std::size_t head = 0; head < names->size(); ++head) {
    for (std::uint32_t k : d.uses_list((*names)[head])) {
      ++work;
      if (met_[k] != names_stamp_) {
        met_[k] = names_stamp_;
        counters_[k] = static_cast<std::uint32_t>(d.left_size(k));
      }
      if (--counters_[k] == 0) fire(k);
    }
  }
  return true;
}

// Starts from one key and exchanges: for key K and X -> Y, the set (K less Y) with X holds a key,
// which is new if no known key lies in it. New keys join the list being walked, and when no
// exchange adds one the search has ended. Each early return leaves *complete false with the keys
// found so far.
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
      // Without a left side the exchange could only take names away from a key, which gives that
      // key again or no superkey.
      if (l.dependencies.left_size(k) == 0) continue;
      Mask s = keys[i];
      // Y goes out before X comes in, so a name on both sides stays. Key {A, B} with C -> B gives
      // {A, C}.
      for (std::uint32_t a : l.dependencies.right(k)) mask_reset(s.data(), a);
      for (std::uint32_t a : l.dependencies.left(k)) mask_set(s.data(), a);
      search->keep_inside(&s);
      if (!search->charge(l.words * (keys.size() + 1))) return keys;
      const bool known =
          std::any_of(keys.begin(), keys.end(),
                      [&](const Mask& key) { return mask_within(key, s); });
      if (known) continue;
      // With X inside R, s holds X and so Y, and the key: a superkey.
      const LocalRun left = l.dependencies.left(k);
      const bool holds_left =
          std::all_of(left.begin(), left.end(),
                      [&](std::uint32_t a) { return a < l.width; });
      bool is = true;
      if (holds_left ? !search->closed_whole() : !search->superkey(s, &is)) {
        return keys;
      }
      if (!is) continue;
      if (!search->shrink(&s)) return keys;
      // Tested only once a further key is in hand, so a relation with exactly max_keys keys can
      // still be complete.
      if (keys.size() == limits.max_keys) return keys;
      keys.push_back(s);
    }
  }
  *complete = l.inside;
  return keys;
}

}  // namespace fdpreserve::internal
