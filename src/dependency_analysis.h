// dependency_analysis.h: decides which dependencies a decomposition
// preserves.
//
// X -> Y is preserved when Y lies inside Z, the least set that holds X and
// is closed under Z := Z | (closure(Z & R) & R) for every component R.
// Closures are taken under the whole dependency list; the closure of the
// empty set is empty, and a dependency with an empty left side adds its
// right side to the closure of every non-empty set. So a dependency with an
// empty right side is always preserved, and one with an empty left side and
// a non-empty right side never is.
//
// The lists are only read. An `Analysis` holds the indexes and scratch space
// built once for a pair of lists; it must not outlive them. Nothing here
// fails except by running out of memory.
#ifndef FDPRESERVE_DEPENDENCY_ANALYSIS_H_
#define FDPRESERVE_DEPENDENCY_ANALYSIS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "attributes.h"

// Closure results already computed, keyed by a component and the part of Z
// inside it. Both are bit masks over the component's positions.
struct ClosureMemo {
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t offset = kEmpty;  // key words, then as many value words
    std::uint32_t component = 0;
  };
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  std::vector<Slot> slots;
  std::vector<std::uint64_t> words;
  std::size_t entries = 0;
  // Past this many words the memo is dropped and started afresh.
  std::size_t word_limit = std::size_t{1} << 20;
};

struct Analysis {
  const Decomposition* decomposition = nullptr;
  const DependencyList* dependencies = nullptr;
  std::size_t attribute_count = 0;  // one more than the largest id used

  // The components holding attribute a, ascending:
  // component_ids[component_starts[a], component_starts[a + 1]).
  std::vector<std::size_t> component_starts;
  std::vector<std::uint32_t> component_ids;
  // The dependencies whose left side holds attribute a, likewise.
  std::vector<std::size_t> left_starts;
  std::vector<std::uint32_t> left_ids;
  std::vector<std::uint32_t> empty_left;  // dependencies with no left side
  // Bit c of the `component_words` words at component_bits[a * words] is
  // set when component c holds attribute a; empty when that would be big.
  std::size_t component_words = 0;
  std::vector<std::uint64_t> component_bits;

  // Per component, masks over its positions at mask_starts[c]: `probed`
  // marks the attributes whose own closure has been looked at, `saturating`
  // those whose closure holds the whole component, so that any part of Z
  // holding one of them reaches all of it.
  std::vector<std::size_t> mask_starts;
  std::vector<std::uint64_t> probed;
  std::vector<std::uint64_t> saturating;

  // Per attribute a, `attribute_words` words at one_step[a * words]: a and
  // the components that a saturates, once one_step_known[a] is set. Empty
  // when that would be big.
  std::size_t attribute_words = 0;
  std::vector<std::uint64_t> one_step;
  std::vector<std::uint8_t> one_step_known;
  // Likewise in `saturation`: all that a reaches through saturating
  // attributes alone, once saturation_known[a] is set.
  std::vector<std::uint64_t> saturation;
  std::vector<std::uint8_t> saturation_known;
  std::vector<std::uint64_t> saturation_union;
  std::vector<std::uint64_t> saturation_done;
  // The probes made for the one-step masks give up past this many list
  // entries for each attribute of the component and one more, so that an
  // attribute whose closure is long but never holds its component costs
  // little; the worklist still probes it in full when it needs to.
  std::size_t probe_budget = 32;

  // Scratch of one closure: entries equal to `closure_stamp` are current.
  std::uint32_t closure_stamp = 0;
  std::vector<std::uint32_t> in_closure;  // per attribute
  std::vector<std::uint32_t> in_target;   // per attribute
  std::vector<std::uint32_t> target_bit;  // per attribute
  // Per dependency, side by side for the closure's inner loop: the stamp,
  // the number of its left side's attributes not yet in the closure, the
  // size of its left side, and its right side when that is one attribute
  // (kManyRight when it is not).
  struct DependencyCell {
    std::uint32_t stamp;
    std::uint32_t missing;
    std::uint32_t left_size;
    std::uint32_t right;
  };
  static constexpr std::uint32_t kManyRight = 0xFFFFFFFFu;
  std::vector<DependencyCell> cells;
  std::vector<AttributeId> closure_queue;

  // Scratch of one preservation test, likewise.
  std::uint32_t reach_stamp = 0;
  std::vector<std::uint32_t> in_reach;  // per attribute: in Z
  std::vector<std::uint32_t> in_right;  // per attribute: in Y
  std::vector<std::uint8_t> queued;     // per component
  std::vector<std::uint32_t> worklist;
  std::vector<AttributeId> reached;  // Z, in the order reached
  std::vector<std::uint64_t> seed_mask;
  std::vector<std::uint64_t> probe_mask;
  std::vector<std::uint64_t> result_mask;

  ClosureMemo memo;
};

// Builds the indexes for `decomposition` and `dependencies`.
Analysis make_analysis(const Decomposition& decomposition,
                       const DependencyList& dependencies);

// The closure of `set` under `dependencies`, as sorted ids.
std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies);

// True when `dependency` is preserved by `decomposition`.
bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& dependencies);

// The same test with the indexes of `analysis`, for dependency `index` of
// its list.
bool preserves_at(Analysis* analysis, std::size_t index);

// Computes the whole of Z for `dependency` into analysis->reached (in the
// order reached) and returns whether the dependency is preserved.
bool reach_all(Analysis* analysis, const Dependency& dependency);

// How many entries of `dependencies` are preserved, duplicates counted
// separately: 0 to dependency_count(dependencies).
std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& dependencies);

// How many dependencies are preserved before the first one that is not: it
// equals dependency_count(dependencies) exactly when every one is preserved,
// and stops testing at the first one lost.
std::size_t leading_preserved(const Decomposition& decomposition,
                              const DependencyList& dependencies);

#endif  // FDPRESERVE_DEPENDENCY_ANALYSIS_H_
