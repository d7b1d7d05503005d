// exercise_draft.h: a draft of the input --exercise prints, over the names
// A to Z as bits of a word: its components and its dependencies, how a
// fresh one is drawn, guided by what is asked, and how one is changed a
// little.
//
// A well-formed draft has components that are non-empty, distinct and
// hold every name between them, and dependencies that are distinct, each
// with a non-empty left side and a non-empty right side outside it.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_DRAFT_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_DRAFT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "explain/exercise/exercise_ask.h"
#include "explain/exercise/exercise_rng.h"

namespace fdpreserve::internal {

// Name i (A is 0) is bit i.
using NameMask = std::uint32_t;

struct DraftDependency {
  NameMask left = 0;
  NameMask right = 0;
};

struct Draft {
  std::size_t names = 0;
  std::vector<NameMask> components;
  std::vector<DraftDependency> dependencies;
};

struct DraftSizes {
  std::size_t names = 0;
  std::size_t dependencies = 0;
  std::size_t components = 0;
};

// How many distinct dependencies of the shape above `names` names allow,
// and how many distinct components.
std::uint64_t most_dependencies(std::size_t names);
std::uint64_t most_components(std::size_t names);

// The sizes asked, and the free ones drawn: a few more names, dependencies
// and components than the rest of the ask needs.
DraftSizes draw_sizes(const ExerciseAsk& ask, ExerciseRng* rng);

// A fresh draft of `sizes`: its dependencies drawn, its components made
// of the names of some of them (those the ask wants preserved), with a
// key of all the names in one when the join is to be lossless. False when
// it came out not well-formed.
bool draw_draft(const ExerciseAsk& ask, const DraftSizes& sizes,
                ExerciseRng* rng, Draft* draft);

// One small change to *draft (a dependency or a component drawn anew, a
// name added or taken away), its sizes kept. False when the change made
// it not well-formed.
bool change_draft(ExerciseRng* rng, Draft* draft);

bool well_formed(const Draft& draft);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_DRAFT_H_
