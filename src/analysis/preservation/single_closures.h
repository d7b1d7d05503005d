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
//   - within a strongly connected component, the dependencies with one
//     name on the left split the names into classes that all reach each
//     other through those dependencies alone: the closures of a class are
//     one, and one name of it is closed for all of them. A component that
//     is one class (whatever else its dependencies with longer left sides
//     do inside it) is simple: its names share one row of bits, and its
//     dependencies are tested once. Any other component is closed by
//     testing the dependencies led by its names with bits, and again
//     whenever a bit of a name of it changes;
//   - a pass visits only the components its bits reach, in order, and
//     clears only the rows it wrote: a batch of names whose closures are
//     short costs what they reach, not a pass over the whole list.
// A dependency with an empty left side adds its right side to every
// closure of a non-empty set, so to each name's. The result, per name of
// each component: in a component of at most 64 names the positions its
// closure holds, and in any component whether its closure holds all of it.
// Costs at most one pass over the list per 256 classes holding names of
// the components (more only for components that are not simple), and 32
// bytes per attribute besides.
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
// first; which are simple; the group each dependency is tested at, and
// the dependencies by that group; the names to close, one standing for
// each class; and a bound on what the passes cost.
struct SingleClosurePlan {
  std::vector<std::uint32_t> group_of;      // per attribute
  std::vector<AttributeId> members;         // back to back, by group
  std::vector<std::uint32_t> group_starts;  // group g: [starts[g], [g + 1])
  std::vector<std::uint8_t> simple;         // per group
  std::vector<std::uint32_t> stage;         // per adding number
  // The adding numbers by the group each is tested at, group g's from
  // stage_starts[g]; and those with an empty left side.
  std::vector<std::uint32_t> stage_starts;
  std::vector<std::uint32_t> staged;
  std::vector<std::uint32_t> empty_left;
  std::vector<AttributeId> seeds;     // ascending
  std::vector<AttributeId> stand_in;  // per attribute, or none
  std::size_t batch = 256;            // seeds a pass, at most 256
  std::size_t entries = 0;            // of the lists, summed
  std::size_t pass_cost = 0;          // of all the passes, bounded

  // What finding the closures by this plan costs, in entries of the lists:
  // for each pass, what the groups its seeds reach hold, at most the whole
  // list.
  std::size_t cost() const { return pass_cost; }
};

// Makes the plan for `index`'s lists, closing `batch` names a pass (from 1
// to 256; tests take fewer to reach many passes with few names): a few
// passes over the lists.
void plan_single_closures(const AnalysisIndex& index, std::size_t batch,
                          SingleClosurePlan* plan);

// Finds the closure of every name of the components of `index`'s lists,
// by `plan`, made for them.
void find_single_closures(const AnalysisIndex& index,
                          const SingleClosurePlan& plan, SingleClosures* found);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
