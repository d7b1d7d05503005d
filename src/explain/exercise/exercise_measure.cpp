// exercise_measure.cpp: the properties of an --exercise ask, found by the
// analysis' doors, and their distance from what was asked.
#include "explain/exercise/exercise_measure.h"

#include <algorithm>

#include "fdpreserve/built_lists.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/lossless_join.h"

namespace fdpreserve::internal {

namespace {

// Walks the mask from its lowest bit, so the ids come out ascending: 0b101 gives 0 and 2, and an
// empty mask gives an empty list.
std::vector<AttributeId> ids_of_mask(NameMask set) {
  std::vector<AttributeId> ids;
  for (AttributeId id = 0; set != 0; ++id, set >>= 1) {
    if ((set & 1) != 0) ids.push_back(id);
  }
  return ids;
}

// BCNF 4, 3NF 3, 2NF 2, 1NF 1; a form not decided 0.
std::size_t rank_of(const std::optional<NormalForm>& form) {
  if (!form.has_value()) return 0;
  switch (*form) {
    case NormalForm::kBoyceCodd:
      return 4;
    case NormalForm::kThird:
      return 3;
    case NormalForm::kSecond:
      return 2;
    case NormalForm::kFirst:
      break;
  }
  return 1;
}

// The sizes are unsigned, so the smaller is taken from the larger; a plain a - b would wrap when b
// is larger.
std::size_t gap(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

// The parts of the distance, as distance_to() sums them.
std::size_t lost_distance(const ExerciseAsk& ask, std::size_t lost) {
  // Too many and too few count alike: with 2 asked, finding 5 gives 3 and finding 0 gives 2.
  return ask.lost.has_value() ? gap(lost, *ask.lost) : 0;
}

// A wrong join weighs 1, as much as one dependency lost too many or too few.
std::size_t join_distance(const ExerciseAsk& ask, bool lossless) {
  return ask.join != ExerciseJoin::kFree &&
                 lossless != (ask.join == ExerciseJoin::kLossless)
             ? 1
             : 0;
}

std::size_t form_distance(const ExerciseAsk& ask,
                          const std::vector<std::optional<NormalForm>>& forms) {
  if (!ask.form.has_value()) return 0;
  // Each component below the form counts by how far; when none is below
  // it, the nearest one above counts, for one must be in it exactly.
  const std::size_t asked = rank_of(*ask.form);
  std::size_t below = 0;
  // More than any real gap above the form, which is at most 4 - 1 = 3, and so never 0 when there
  // are no components at all.
  std::size_t nearest_above = 4;
  for (const std::optional<NormalForm>& form : forms) {
    const std::size_t rank = rank_of(form);
    if (rank < asked) {
      // An undecided form adds 4, more than the 3 a decided one can fall short by. With 3NF asked,
      // a 1NF component and an undecided one give 2 + 4 = 6.
      below += rank == 0 ? 4 : asked - rank;
    } else {
      nearest_above = std::min(nearest_above, rank - asked);
    }
  }
  // With 3NF asked, BCNF components alone give 1, a 3NF one beside them gives 0, and a 2NF one
  // among them gives 1 whatever the others are.
  return below > 0 ? below : nearest_above;
}

std::size_t measure_lost(const Decomposition& decomposition,
                         const DependencyList& list) {
  Analysis analysis(decomposition, list);
  return analysis.lost().size();
}

bool measure_join(const Decomposition& decomposition,
                  const DependencyList& list) {
  return chase_lossless_join(decomposition, list, nullptr).lossless;
}

std::optional<NormalForm> measure_form(const std::vector<AttributeId>& relation,
                                       const DependencyList& list) {
  // The form is read only when it was decided; otherwise the empty result ranks 0 in rank_of().
  const RelationForms forms = normal_form(relation, list);
  return forms.decided ? std::optional(forms.form) : std::nullopt;
}

}  // namespace

// What the ask leaves free is not measured, and distance_to() ignores those defaults only when it
// is given the same ask.
ExerciseMeasure measure_lists(const ExerciseAsk& ask,
                              const Decomposition& decomposition,
                              const DependencyList& list) {
  ExerciseMeasure found;
  if (ask.lost.has_value()) found.lost = measure_lost(decomposition, list);
  if (ask.join != ExerciseJoin::kFree) {
    found.lossless = measure_join(decomposition, list);
  }
  if (ask.form.has_value()) {
    for (std::size_t c = 0; c < component_count(decomposition); ++c) {
      found.forms.push_back(
          measure_form(ids_of(component_at(decomposition, c)), list));
    }
  }
  return found;
}

// Slot 0 holds the list used last and slot 1 the one before it. The pointer returned is into slot
// 0, which the next call may swap or clear, so it is to be used before then.
std::unordered_map<NameMask, std::optional<NormalForm>>* FormMemo::forms_under(
    const std::vector<DraftDependency>& list) {
  // At most this many forms a list: past it, the list's start afresh.
  constexpr std::size_t kMostKept = 1 << 14;
  for (int i = 0; i < 2; ++i) {
    // Lists are compared in order: the same dependencies in another order count as a new list,
    // which costs a fresh measuring but never a wrong form.
    if (used_[i] && kept_[i].list.size() == list.size() &&
        std::equal(list.begin(), list.end(), kept_[i].list.begin(),
                   [](const DraftDependency& a, const DraftDependency& b) {
                     return a.left == b.left && a.right == b.right;
                   })) {
      if (i == 1) {
        std::swap(kept_[0], kept_[1]);
        std::swap(used_[0], used_[1]);
      }
      if (kept_[0].forms.size() > kMostKept) kept_[0].forms.clear();
      return &kept_[0].forms;
    }
  }
  // The older list moves to slot 0 to be overwritten and the latest is kept in slot 1: from A, B a
  // call for C leaves C, A.
  std::swap(kept_[0], kept_[1]);
  std::swap(used_[0], used_[1]);
  kept_[0].list = list;
  kept_[0].forms.clear();
  used_[0] = true;
  return &kept_[0].forms;
}

std::size_t draft_distance(const ExerciseAsk& ask, const Draft& draft,
                           std::size_t limit, FormMemo* memo) {
  std::vector<std::vector<AttributeId>> components;
  for (const NameMask c : draft.components) {
    components.push_back(ids_of_mask(c));
  }
  const Decomposition decomposition = make_decomposition(components);
  DependencyList list;
  for (const DraftDependency& d : draft.dependencies) {
    append_dependency(ids_of_mask(d.left), ids_of_mask(d.right), &list);
  }
  std::size_t distance = 0;
  if (ask.join != ExerciseJoin::kFree) {
    distance += join_distance(ask, measure_join(decomposition, list));
  }
  if (ask.lost.has_value()) {
    distance += lost_distance(ask, measure_lost(decomposition, list));
  }
  // No part is negative, so a sum already past the limit can only grow. A sum equal to the limit
  // still goes on to the forms, since the search accepts a draft that is no farther.
  if (!ask.form.has_value() || distance > limit) return distance;
  std::unordered_map<NameMask, std::optional<NormalForm>>& known =
      *memo->forms_under(draft.dependencies);
  std::vector<std::optional<NormalForm>> forms;
  for (std::size_t c = 0; c < components.size(); ++c) {
    const auto [at, added] = known.try_emplace(draft.components[c]);
    // The flag tells a new entry from a known one whose form was undecided: both hold an empty
    // optional, so testing the value would measure undecided components again each time.
    if (added) at->second = measure_form(components[c], list);
    forms.push_back(at->second);
  }
  return distance + form_distance(ask, forms);
}

// Each part is 0 or more, so the sum is 0 only when all three are met.
std::size_t distance_to(const ExerciseAsk& ask, const ExerciseMeasure& found) {
  return lost_distance(ask, found.lost) + join_distance(ask, found.lossless) +
         form_distance(ask, found.forms);
}

}  // namespace fdpreserve::internal
