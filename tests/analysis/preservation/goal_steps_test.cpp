// Derivations found from their goal: the steps kept are those of the full
// run of the worklist, whichever way the search ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/preservation/derivation_steps_internal.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// A derivation's steps as values gtest compares: component, names added.
using Steps = std::vector<std::pair<std::size_t, std::vector<AttributeId>>>;

// One input's index, checker and search, and the kept steps three ways.
struct Searched {
  explicit Searched(const std::string& text)
      : schema(read_text(text)),
        index(schema.decomposition, schema.dependencies),
        checker(index, AnalysisTuning()),
        goal(index, &checker.saturation(), 0),
        added_by(index.attribute_count(), 0) {}

  Dependency dependency(std::size_t i) const {
    return dependency_at(schema.dependencies, i);
  }
  Steps kept(std::size_t i) {
    Steps steps;
    for (DerivationStep& step :
         needed_steps(schema.decomposition, dependency(i), traced, &added_by,
                      &kept_scratch)) {
      steps.emplace_back(step.component, std::move(step.adds));
    }
    return steps;
  }
  // The steps the full run keeps.
  Steps full(std::size_t i) {
    checker.trace(i, false, nullptr, &traced);
    return kept(i);
  }
  // The steps found from the goal; *reached, whether the right side was.
  Steps found(std::size_t i, bool back_first, bool* reached = nullptr) {
    const bool got = goal.trace(dependency(i), &traced, back_first);
    if (reached != nullptr) *reached = got;
    return kept(i);
  }

  SchemaInput schema;
  AnalysisIndex index;
  PreservationChecker checker;
  GoalSteps goal;
  TracedSteps traced;
  std::vector<std::uint32_t> added_by;
  std::vector<char> kept_scratch;
};

TEST(GoalSteps, KeepTheStepsOfTheFullRunOnRandomInputs) {
  using random_inputs::Rng;
  using Generator = std::string (*)(Rng&);
  const Generator generators[] = {
      random_inputs::small_input,     random_inputs::chain_input,
      random_inputs::wide_input,      random_inputs::hostile_input,
      random_inputs::long_left_input, random_inputs::hub_input,
      random_inputs::grid_input,      random_inputs::far_chain_input,
      random_inputs::dag_input,       random_inputs::near_input};
  Rng rng(31);
  std::size_t went_back = 0, preserved = 0;
  for (int k = 0; k < 900; ++k) {
    const std::string text = generators[k % 10](rng);
    Searched s(text);
    for (std::size_t i = 0; i < dependency_count(s.schema.dependencies); ++i) {
      const Steps full = s.full(i);
      const bool holds = s.checker.preserves(i);
      bool reached = false;
      ASSERT_EQ(s.found(i, true, &reached), full)
          << show(text) << " dependency " << i << ", gone back first";
      ASSERT_EQ(reached, holds) << show(text) << " dependency " << i;
      // Gone back whenever the right side is reached and not in the left.
      const Dependency d = s.dependency(i);
      const bool on_left = std::includes(d.left.begin(), d.left.end(),
                                         d.right.begin(), d.right.end());
      ASSERT_EQ(s.goal.last_went_back(), holds && !on_left && !d.left.empty())
          << show(text) << " dependency " << i;
      ASSERT_EQ(s.found(i, false, &reached), full)
          << show(text) << " dependency " << i << ", in turns";
      ASSERT_EQ(reached, holds) << show(text) << " dependency " << i;
      went_back += s.goal.last_went_back();
      preserved += holds && !on_left;
    }
  }
  // In turns, going back often ends first.
  EXPECT_GT(went_back, preserved / 4);
}

TEST(GoalSteps, CloseOnlyTheComponentsThatMayAddWhatMatters) {
  // {x,c} holds c but cannot add it (x alone does not reach c), so neither
  // it nor {a,x}, which adds x, matters for a->d; nor does {c,y}, which
  // adds y; the full run closes them all, and takes three steps more.
  Searched s(
      "a,b\na,x\nb,c\nx,c\nc,y\nc,d\n\n"
      "a->b\nb->c\nc->d\na->x\nc->y\na->d\n");
  const std::size_t i = 5;
  const Steps full = s.full(i);
  EXPECT_EQ(s.traced.size(), 5u);
  EXPECT_EQ(s.found(i, true), full);
  EXPECT_TRUE(s.goal.last_went_back());
  EXPECT_EQ(s.traced.size(), 3u);
  EXPECT_EQ(full.size(), 3u);
}

TEST(GoalSteps, EndBeforeTheFullRunOnAHub) {
  // Every component holds A: the full run closes one after another until
  // the one of B7, going back finds it alone.
  std::string text, dependencies;
  for (int k = 0; k < 8; ++k) {
    const std::string n = std::to_string(k);
    text += "A,B" + n + ",X" + n + "\n";
    dependencies += "A->B" + n + "\n";
  }
  Searched s(text + "\n" + dependencies);
  const Steps full = s.full(7);
  EXPECT_EQ(s.traced.size(), 8u);
  EXPECT_EQ(s.found(7, false), full);
  EXPECT_TRUE(s.goal.last_went_back());
  EXPECT_EQ(s.traced.size(), 1u);
}

TEST(GoalSteps, GiveALostDependencyTheWholeRun) {
  // a->e is lost: the run over what matters misses e, and the steps are
  // those of the whole of Z.
  Searched s("a,b\nb,c\nc,e,f\n\na->b\nb->c\nc,f->e\na->e\n");
  const std::size_t i = 3;
  const Steps full = s.full(i);
  ASSERT_EQ(full.size(), 2u);
  bool reached = true;
  EXPECT_EQ(s.found(i, true, &reached), full);
  EXPECT_FALSE(reached);
  EXPECT_FALSE(s.goal.last_went_back());
}

}  // namespace

}  // namespace fdpreserve::internal
