// exercise_search.cpp: drafts drawn, changed and measured until one has
// what is asked.
#include "explain/exercise/exercise_search.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "explain/exercise/exercise_draft.h"
#include "explain/exercise/exercise_measure.h"
#include "explain/exercise/exercise_rng.h"
#include "explain/exercise/exercise_text.h"

namespace fdpreserve::internal {

namespace {

// One component holds every name: it preserves every dependency and its
// join is lossless.
bool cannot_be_met(const ExerciseAsk& ask) {
  if (ask.lost.has_value() && ask.dependencies.has_value() &&
      *ask.lost > *ask.dependencies) {
    return true;
  }
  if (ask.components == std::optional<std::size_t>(1) &&
      (ask.lost.value_or(0) > 0 || ask.join == ExerciseJoin::kLossy)) {
    return true;
  }
  if (ask.names.has_value()) {
    if (ask.components.value_or(1) > most_components(*ask.names) ||
        std::max(ask.dependencies.value_or(0), ask.lost.value_or(0)) >
            most_dependencies(*ask.names)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool search_exercise(const ExerciseAsk& ask, ExerciseFound* found) {
  if (cannot_be_met(ask)) return false;
  constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max();
  ExerciseRng rng(ask.seed);
  Draft current;
  std::size_t current_distance = kFar;
  std::size_t stale = 0;
  FormMemo memo;
  for (std::size_t tries = 1; tries <= kExerciseBudget; ++tries) {
    const bool fresh = current_distance == kFar || stale >= kExerciseStale;
    Draft draft;
    if (fresh) {
      current_distance = kFar;
      stale = 0;
      if (!draw_draft(ask, draw_sizes(ask, &rng), &rng, &draft)) continue;
    } else {
      draft = current;
      if (!change_draft(&rng, &draft)) {
        ++stale;
        continue;
      }
    }
    // Farther than the current draft is as good as anything farther.
    std::size_t distance = draft_distance(ask, draft, current_distance, &memo);
    if (distance == 0) {
      found->text = draft_text(draft);
      if (text_has_asked(ask, draft, found->text, &found->input)) {
        found->tries = tries;
        return true;
      }
      distance = 1;  // not taken: as near as can be
    }
    if (distance < current_distance) {
      stale = 0;
    } else {
      ++stale;
    }
    if (distance <= current_distance) {
      current = std::move(draft);
      current_distance = distance;
    }
  }
  return false;
}

}  // namespace fdpreserve::internal
