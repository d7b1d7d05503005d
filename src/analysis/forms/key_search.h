// key_search.h: the closures of the searches past the exact width, under
// one budget, and the keys they find.
//
// Every closure's work (see local_closure.h), and the work charged besides
// it, counts against `search_work`; once that is spent, every call gives
// up and returns false. The lists are all that can fire from R (see
// local_lists.h), so the closure of a superkey reaches every local name:
// its work is known without walking it, and a superkey found otherwise is
// charged that work as though closed. Shrinking asks of a superkey less a
// name whether that name is still given, and walks back from it before it
// closes anything. Sets are masks over the local numbers of the lists
// (see local_lists.h); "inside" is inside R, the first `width` of them.
#ifndef FDPRESERVE_ANALYSIS_KEY_SEARCH_H_
#define FDPRESERVE_ANALYSIS_KEY_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"
#include "analysis/forms/local_lists.h"
#include "fdpreserve/normal_forms.h"

namespace fdpreserve::internal {

class FormSearch {
 public:
  // Searches of `l` within `limits`, which it must not outlive.
  FormSearch(const LocalLists& l, const NormalFormLimits& limits);

  bool spent() const { return closer_.work > limits_.search_work; }
  // Counts `work` done besides closures; false once the budget is spent.
  bool charge(std::size_t work) {
    closer_.work += work;
    return !spent();
  }

  // Sets *out to closure(x) & R.
  bool closed_inside(const Mask& x, Mask* out);
  // Sets *is to whether x is a superkey of R.
  bool superkey(const Mask& x, bool* is);
  // Sets *is to whether `rest` is a superkey, `rest` with the name i of R
  // added being one.
  bool superkey_without(const Mask& rest, std::size_t i, bool* is);
  // Shrinks the superkey *s to a key within it, name by name.
  bool shrink(Mask* s);
  // The work done so far, and the same work again for a closure asked
  // before, counted as closed_inside() would.
  std::size_t work() const { return closer_.work; }
  bool closed_again(std::size_t work) {
    if (spent()) return false;
    closer_.work += work;
    return true;
  }
  // True when no dependency gives the local name i nor holds it on its
  // left: the closure of a superkey less i is every local name but i.
  bool isolated(std::size_t i) const {
    return giver_starts_[i] == giver_starts_[i + 1] &&
           l_.dependencies.uses_of(static_cast<std::uint32_t>(i)) == 0;
  }
  // Sets *names to the closure of the local names `seed` (all of them,
  // not cut to R), walking only what it reaches: the work and the answer
  // of closed_inside() on the same set.
  bool closed_names(const std::vector<std::uint32_t>& seed,
                    std::vector<std::uint32_t>* names);
  // Counts, as closed_inside() would, the closure of a superkey that is
  // not empty.
  bool closed_whole() {
    if (spent()) return false;
    closer_.work += whole_work_;
    return true;
  }

  // R, all of it.
  const Mask& whole() const { return whole_; }
  // Clears the names of *s outside R.
  void keep_inside(Mask* s) const { mask_clear_from(s, l_.width); }

 private:
  // True when the dependencies give `name` to every set holding `x`,
  // found by following back from `name` the dependencies of one left name
  // that give it, within `steps` of them.
  bool given(const Mask& x, std::size_t name, std::size_t steps);

  const LocalLists& l_;
  const NormalFormLimits& limits_;
  LocalClosure closer_;
  Mask whole_;
  // What a closure costs whose set is a superkey: it reaches every local
  // name and fires every dependency.
  std::size_t whole_work_ = 0;
  // The dependencies that give each local name (on their right side).
  std::vector<std::uint32_t> giver_starts_, givers_;
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> seen_, queue_;
  // For closed_names(): a name is reached, and a dependency's count in
  // counters_ is current, when it holds names_stamp_.
  std::uint32_t names_stamp_ = 0;
  std::vector<std::uint32_t> named_, met_, counters_;

  // What shrink() keeps of the set s it shrinks, name by name: per
  // dependency, the names of its left side in s and of its right side out
  // of it; and the uses of s's names, the right sides of the dependencies
  // whose left side s holds, and how many of those add a name out of s.
  // When none does, s is closed, and its closure's work is known.
  struct Held {
    std::vector<std::uint32_t> left_in, right_out;
    std::size_t uses = 0, rights = 0, open = 0;
  };
  void hold_all(const Mask& s);
  void held_change(std::uint32_t name, bool in);
  Held held_;
};

// Keys by shrinking, and the exchange of Lucchesi and Osborn: from a key K
// and a dependency X -> Y, the part (X | (K - Y)) & R, when it holds no key
// found yet and is a superkey, shrinks to a new key. When the dependencies
// that can fire stay inside R, that finds every key: *complete is set when
// they do and the search ran to its end, within the budget and
// `max_keys`. The keys in the order found.
std::vector<Mask> search_keys(const LocalLists& l,
                              const NormalFormLimits& limits,
                              FormSearch* search, bool* complete);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_KEY_SEARCH_H_
