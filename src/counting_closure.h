// counting_closure.h: the raw closure of a set under the whole dependency
// list, by counting.
//
// Each dependency waits for its left side: a counter per dependency holds
// how many of its left-side attributes are not yet in the closure, and a
// queue of attributes newly in the closure counts them down along the
// attribute's list of dependencies (smallest left sides first). A
// dependency whose counter reaches zero fires and adds its right side. A
// dependency with an empty left side fires at once for every non-empty
// seed; the closure of the empty set is empty.
//
// The closure is always asked for inside one target set of attributes (a
// component, or every attribute): it takes and gives masks over the
// target's positions, and stops as soon as the whole target is reached.
// It can be held to a budget of list entries walked, and then gives up.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_COUNTING_CLOSURE_H_
#define FDPRESERVE_COUNTING_CLOSURE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis_index.h"
#include "attributes.h"
#include "bit_mask.h"

class CountingClosure {
 public:
  static constexpr std::size_t kNoBudget = static_cast<std::size_t>(-1);

  // Scratch for the lists of `index`, which it must not outlive; its stamps
  // start after `first_stamp`.
  CountingClosure(const AnalysisIndex& index, std::uint32_t first_stamp);

  // Closes `seed`, a non-empty mask over the positions of `target`, under
  // the whole list, and sets *result to the part of the closure inside
  // `target`, as a mask over its positions. Returns false, with *result
  // unspecified, once it has walked `budget` entries of the attributes'
  // lists without finishing.
  bool raw_closure(AttributeSet target, const Mask& seed, std::size_t budget,
                   Mask* result);

  // Closes the attribute at `position` of `target` alone, as above, and
  // sets *all to whether its closure holds all of `target`; costs no more
  // than the closure itself however wide the target.
  bool covers(AttributeSet target, std::size_t position, std::size_t budget,
              bool* all);

 private:
  // Both of the above: the seed is `seed`, or when that is null the
  // attribute at `position`; *result, when not null, receives the part of
  // the closure inside the target, and *covered its size.
  bool close(AttributeSet target, const Mask* seed, std::size_t position,
             std::size_t budget, Mask* result, std::size_t* covered);

  // Per live dependency (see AnalysisIndex), side by side for the inner loop:
  // the stamp of the closure that last counted it, the number of its left
  // side's attributes not yet in that closure, and its right side when that
  // is one attribute (kManyRight when it is not). Twelve bytes: the size of
  // the left side, needed only when a closure first meets the dependency,
  // is kept apart, one byte per live dependency (left_sizes_).
  struct Cell {
    std::uint32_t stamp;
    std::uint32_t missing;
    std::uint32_t right;
  };
  static constexpr std::uint32_t kManyRight = 0xFFFFFFFFu;
  // Targets of at most this many names are marked name by name.
  static constexpr std::size_t kMarkedTarget = 256;

  // Sizes the scratch arrays, on the first closure: a run that needs none
  // (no dependencies to test) never takes their room.
  void allocate();

  const AnalysisIndex& index_;
  std::uint32_t stamp_;
  bool allocated_ = false;
  std::vector<std::uint32_t> in_closure_;  // per attribute
  std::vector<std::uint32_t> in_target_;   // per attribute
  std::vector<std::uint32_t> position_;    // per attribute, in the target
  std::vector<Cell> cells_;
  // Per live dependency, the size of its left side as the list's
  // left_sizes give it (kLongLeft for a long one): the list's own array
  // when every dependency is live, else live_left_sizes_.
  const std::uint8_t* left_sizes_ = nullptr;
  std::vector<std::uint8_t> live_left_sizes_;
  std::vector<AttributeId> queue_;
};

#endif  // FDPRESERVE_COUNTING_CLOSURE_H_
