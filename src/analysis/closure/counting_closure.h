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
#ifndef FDPRESERVE_ANALYSIS_COUNTING_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_COUNTING_CLOSURE_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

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

  // How many list entries the last closure walked.
  std::size_t last_walked() const { return last_walked_; }

  // Closes the attribute at `position` of `target` alone, as above, and
  // sets *all to whether its closure holds all of `target`; costs no more
  // than the closure itself however wide the target.
  bool reaches_whole(AttributeSet target, std::size_t position,
                     std::size_t budget, bool* all);

  // One firing that added names: the adding number of the dependency, and
  // where its names end in reached() (they begin where those of the firing
  // before end, or past the seed).
  struct Firing {
    std::uint32_t adding;
    std::uint32_t end;
  };
  // While `firings` is not null, each closure lists in it (cleared first)
  // its firings that add a name, in the order they fire.
  void record_firings(std::vector<Firing>* firings) { firings_ = firings; }
  // Every name the last closure reached, inside its target or not, in the
  // order reached: the seed's first, in id order. A closure that stops
  // once it holds its whole target has reached no more.
  const std::vector<AttributeId>& reached() const { return queue_; }

 private:
  // Both of the above: the seed is `seed`, or when that is null the
  // attribute at `position`; *result, when not null, receives the part of
  // the closure inside the target, and *covered its size.
  bool close(AttributeSet target, const Mask* seed, std::size_t position,
             std::size_t budget, Mask* result, std::size_t* covered);

  // Per adding dependency (see AnalysisIndex), one byte: 0 while the current
  // closure has not met it (or once it fired), else how many of its left
  // side's attributes are not yet in the closure, or kLongMissing for a left
  // side too long for a byte, whose count is in long_missing_. One byte and
  // no stamp, so that every thread can keep a closure of its own: the
  // entries met are listed in touched_ and cleared by the next closure.
  static constexpr std::uint8_t kLongMissing = 0xFF;
  // Past this many entries met, the next closure clears them all at once.
  std::size_t touched_limit() const { return missing_size_ / 8; }
  // Targets of at most this many names are marked name by name.
  static constexpr std::size_t kMarkedTarget = 256;

  // Sizes the scratch arrays, on the first closure: a run that needs none
  // (no dependencies to test) never takes their room.
  void allocate();
  // Clears what the last closure left in missing_.
  void clear_missing();
  // Counts down adding dependency `d`, met once more by a name the closure
  // holds: true when that was the last name of its left side missing, so
  // that it fires. A left side of one name fires at once, with no count
  // kept (so that its byte, and perhaps its page, is never touched).
  bool counts_down(std::uint32_t d, const std::uint8_t* left_sizes,
                   std::size_t touched_limit);
  // Marks the names of a small target, with their positions in it, under
  // the current stamp; gives how many of them some dependency can add.
  std::size_t mark_target(AttributeSet target);
  // Lists the firing of adding dependency `d`, which has just added names.
  void note_firing(std::uint32_t d);
  // The count of a long left side, kept apart at its place among the
  // list's long left sides; set from the left side's size when first met.
  std::uint32_t& long_count(std::uint32_t d);

  const AnalysisIndex& index_;
  std::uint32_t stamp_;
  bool allocated_ = false;
  std::vector<std::uint32_t> in_closure_;  // per attribute
  std::vector<std::uint32_t> in_target_;   // per attribute
  std::vector<std::uint32_t> position_;    // per attribute, in the target
  // From calloc(), whose large blocks come as pages the system zeroes:
  // only the pages a closure writes are ever touched.
  struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<std::uint8_t[], FreeBytes> missing_;
  std::size_t missing_size_ = 0;
  std::vector<std::uint32_t> touched_;
  bool touched_all_ = false;  // touched_ overflowed: clear every entry
  // Per long left side of the list (sized when first needed), how many of
  // its attributes are not yet in the closure, 0 when not met; and the
  // ones met.
  std::vector<std::uint32_t> long_missing_;
  std::vector<std::uint32_t> long_touched_;
  std::vector<AttributeId> queue_;
  // The rests of lists that wait for the closure to hold `size` names, as
  // a heap, the least first; only rests of at least kLongRest entries wait.
  // and only for left sides more than kWaitGap names longer than the
  // closure.
  static constexpr std::size_t kLongRest = 64;
  static constexpr std::size_t kWaitGap = 8;
  struct Rest {
    std::size_t size;
    AttributeId id;
    std::uint32_t from;
  };
  std::vector<Rest> deferred_;
  std::size_t last_walked_ = 0;
  std::vector<Firing>* firings_ = nullptr;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_COUNTING_CLOSURE_H_
