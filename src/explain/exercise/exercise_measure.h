// exercise_measure.h: what the tool's own analysis finds of an input, as
// far as an --exercise ask needs it (how many dependencies are lost, the
// join, the form of every component), and how far that is from the ask.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_MEASURE_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_MEASURE_H_

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "explain/exercise/exercise_ask.h"
#include "explain/exercise/exercise_draft.h"
#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// Only what the ask names is found; the rest keeps its default.
struct ExerciseMeasure {
  std::size_t lost = 0;
  bool lossless = false;
  // A component's form, or nothing when it is not decided.
  std::vector<std::optional<NormalForm>> forms;
};

// By the doors: Analysis::lost(), chase_lossless_join() and normal_form().
ExerciseMeasure measure_lists(const ExerciseAsk& ask,
                              const Decomposition& decomposition,
                              const DependencyList& list);

// 0 exactly when the measure is what was asked; else larger the more
// dependencies are lost or kept too many, the join is wrong, and the
// components fall below the form asked or none is in it (a form not
// decided is as far as can be).
std::size_t distance_to(const ExerciseAsk& ask, const ExerciseMeasure& found);

// The forms of components found under the last two dependency lists
// measured: a search changes a component or a dependency at a time, and
// goes back to the list before when a change of a dependency is not kept.
class FormMemo {
 public:
  // The forms under `list`, made the latest.
  std::unordered_map<NameMask, std::optional<NormalForm>>* forms_under(
      const std::vector<DraftDependency>& list);

 private:
  struct Kept {
    std::vector<DraftDependency> list;
    std::unordered_map<NameMask, std::optional<NormalForm>> forms;
  };
  Kept kept_[2];
  bool used_[2] = {false, false};
};

// The distance of the draft's lists (built by fdpreserve/built_lists.h,
// name i as id i), measured as above, the forms through *memo; or, once
// the join and the lost dependencies alone put it past `limit`, a distance
// past `limit` without the forms, the dearest part.
std::size_t draft_distance(const ExerciseAsk& ask, const Draft& draft,
                           std::size_t limit, FormMemo* memo);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_MEASURE_H_
