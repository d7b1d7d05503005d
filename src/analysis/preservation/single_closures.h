// single_closures.h: the closure of every name of the components alone,
// found together, 256 names a pass.
//
// The saturation probes close one attribute at a time, which costs a walk
// of the list for each attribute whose closure is long; when many such
// closures are needed (each name of a long chain of components reaching
// far up and down the list), one walk per name makes the test quadratic.
// Here bit i of a 256-bit word per attribute says that the attribute lies
// in the closure of the i-th name of a batch, and one pass over the list
// carries the bits of a whole batch:
//   - the graph has an edge from each name of a dependency's left side to
//     each name of its right side; its strongly connected components are
//     taken in order, sources first, and each dependency is tested once
//     the last component of its left side is reached, when every name of
//     its left side outside that component has its final bits;
//   - a strongly connected component whose inner edges all come from
//     dependencies with one name on the left holds names that all reach
//     each other through those dependencies alone: their closures are one,
//     and so are their bits, gathered once; any other component is closed
//     by testing its dependencies again whenever a bit of a name of it
//     changes.
// A dependency with an empty left side adds its right side to every
// closure of a non-empty set, so to each name's. The result, per name of
// each component: in a component of at most 64 names the positions its
// closure holds, and in any component whether its closure holds all of it.
// Costs one pass over the list per 256 names of the components (more only
// for components of the second kind), and 32 bytes per attribute besides.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// Per place in the decomposition's list of names (component c's name at
// position p is at place first_place(c) + p).
struct SingleClosures {
  // For a component of at most 64 names: the positions the closure of
  // the name at that place holds; 0 in wider ones.
  std::vector<MaskWord> held;
  // 1 when the closure of the name at that place holds its whole
  // component.
  std::vector<std::uint8_t> fills;
};

// What the closures are found with: the strongly connected groups of the
// graph from left-side names to right-side names, in order, sources
// first; which are simple; the group each dependency is tested at; and
// the names to close, one standing for each simple group.
struct SingleClosurePlan {
  std::vector<std::uint32_t> group_of;    // per attribute
  std::vector<AttributeId> members;       // back to back, by group
  std::vector<std::size_t> group_starts;  // group g: [starts[g], [g + 1])
  std::vector<std::uint8_t> simple;       // per group
  std::vector<std::uint32_t> stage;       // per adding number
  std::vector<AttributeId> seeds;         // ascending
  std::vector<AttributeId> stand_in;      // per attribute, or none
  std::size_t entries = 0;                // of the lists, summed

  // What finding the closures by this plan costs, in entries of the lists:
  // one pass over them for each 256 seeds.
  std::size_t cost() const;
};

// Makes the plan for `index`'s lists: a pass over them.
void plan_single_closures(const AnalysisIndex& index, SingleClosurePlan* plan);

// Finds the closure of every name of the components of `index`'s lists,
// by `plan`, made for them.
void find_single_closures(const AnalysisIndex& index,
                          const SingleClosurePlan& plan, SingleClosures* found);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
