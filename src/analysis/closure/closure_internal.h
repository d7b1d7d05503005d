// closure_internal.h: the closures of this room, for tests: the closure
// of one set and the local closer (list_closure.h, local_closure.h), and
// the two closures the door picks between, each alone.
//
// Over at most 64 ids the door closes sets a word at a time (see
// word_closure.h), past that by counting (counting_closure.h): both must
// give the same sets. ClosureSeam holds both for one list, with an index
// of its own, and closes sets either way.
#ifndef FDPRESERVE_ANALYSIS_CLOSURE_CLOSURE_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_CLOSURE_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/closure/list_closure.h"
#include "analysis/closure/local_closure.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class ClosureSeam {
 public:
  static constexpr std::size_t kNoBudget = static_cast<std::size_t>(-1);

  // For `dependencies`, which it must not outlive, covering at least
  // `attribute_count` ids; the counting closure's stamps start after
  // `first_stamp`.
  ClosureSeam(const DependencyList& dependencies, std::size_t attribute_count,
              std::uint32_t first_stamp);
  ~ClosureSeam();
  ClosureSeam(const ClosureSeam&) = delete;
  ClosureSeam& operator=(const ClosureSeam&) = delete;

  // True when every id covered is below 64, so that by_words() may be
  // asked.
  bool fits() const;

  // The closure of `set` under the list, by the word closure; both as
  // sorted ids.
  std::vector<AttributeId> by_words(const std::vector<AttributeId>& set) const;

  // The part inside `target` of the closure of `seed`, by counting: all
  // three sorted ids, `seed` not empty and inside `target`. False, with
  // *closed unspecified, when it gives up past `budget` list entries.
  bool by_counting(const std::vector<AttributeId>& target,
                   const std::vector<AttributeId>& seed, std::size_t budget,
                   std::vector<AttributeId>* closed);

  // Sets *all to whether the closure of target[position] alone holds all
  // of `target`, by counting; false when it gives up past `budget`.
  bool reaches_whole(const std::vector<AttributeId>& target,
                     std::size_t position, std::size_t budget, bool* all);

 private:
  struct Rep;
  std::unique_ptr<Rep> rep_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CLOSURE_CLOSURE_INTERNAL_H_
