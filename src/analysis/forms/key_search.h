// key_search.h: the closures of the searches past the exact width, under
// one budget, and the keys they find.
//
// Every closure's work (see local_closure.h), and the work charged besides
// it, counts against `search_work`; once that is spent, every call gives
// up and returns false. Sets are masks over the local numbers of the lists
// (see local_lists.h); "inside" is inside R, the first `width` of them.
#ifndef FDPRESERVE_ANALYSIS_KEY_SEARCH_H_
#define FDPRESERVE_ANALYSIS_KEY_SEARCH_H_

#include <cstddef>
#include <vector>

#include "analysis/closure/local_closure.h"
#include "analysis/forms/local_lists.h"
#include "fdpreserve/normal_forms.h"

namespace fdpreserve::internal {

class FormSearch {
 public:
  // Searches of `l` within `limits`, which it must not outlive.
  FormSearch(const LocalLists& l, const NormalFormLimits& limits)
      : l_(l), limits_(limits), closer_(l.dependencies), whole_(l.words, 0) {
    for (std::size_t i = 0; i < l.width; ++i) mask_set(whole_.data(), i);
  }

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
  // Shrinks the superkey *s to a key within it, name by name.
  bool shrink(Mask* s);

  // R, all of it.
  const Mask& whole() const { return whole_; }
  // Clears the names of *s outside R.
  void keep_inside(Mask* s) const { mask_clear_from(s, l_.width); }

 private:
  const LocalLists& l_;
  const NormalFormLimits& limits_;
  LocalClosure closer_;
  Mask whole_;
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
