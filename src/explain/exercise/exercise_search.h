// exercise_search.h: the search for an input with the properties an
// --exercise ask names, within a budget of drafts.
//
// From the seed alone, so that the same ask gives the same input
// everywhere: fresh drafts drawn with the ask in mind (exercise_draft.h),
// each changed a little at a time, a change kept when it comes no farther
// from the ask (exercise_measure.h), and a fresh draft drawn when
// kExerciseStale changes in a row have brought it no nearer. A draft at no
// distance is written, read back and checked (exercise_text.h) before it
// is taken.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_SEARCH_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_SEARCH_H_

#include <cstddef>
#include <string>

#include "explain/exercise/exercise_ask.h"
#include "explain/input/explain_input.h"

namespace fdpreserve::internal {

// Drafts measured, at most, fresh and changed ones alike.
constexpr std::size_t kExerciseBudget = 20000;
constexpr std::size_t kExerciseStale = 1000;

struct ExerciseFound {
  std::string text;       // the input
  std::size_t tries = 0;  // the drafts it took, this one included
  ExplainInput input;     // the text read back
};

// False when no draft within the budget has what is asked, or when the ask
// can be seen not to be met by any input at all (more lost dependencies
// than dependencies, one component losing one or making the join lossy,
// more distinct components or dependencies than the names allow).
bool search_exercise(const ExerciseAsk& ask, ExerciseFound* found);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_SEARCH_H_
