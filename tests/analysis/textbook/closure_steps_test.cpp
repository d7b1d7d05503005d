// Closures with their steps: textbook cases with their exact steps, then
// seeded random inputs, every step replayed against the reference.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fdpreserve/textbook.h"
#include "textbook_cases.h"

namespace fdpreserve::internal {

namespace {

// Two ways of checking closure_steps share this file. Inputs with a known answer compare ids and
// steps exactly, in order; generated ones go through expect_steps, which turns the ids into names
// and has the reference replay the steps from the starting set to the claimed closure. The checks
// in expect_steps do not stop the test, so the loops over generated inputs look at HasFailure
// themselves and return once something has failed.
std::vector<reference::Step> reference_steps(const SchemaInput& schema,
                                             const ClosureSteps& got) {
  std::vector<reference::Step> steps;
  for (const ClosureStep& step : got.steps) {
    // The dependency number carries over unchanged, because reference::from_lists keeps the
    // dependencies in the order of the list.
    steps.push_back({step.dependency, names_of(schema, step.adds)});
  }
  return steps;
}

// The closure of `of` holds by the reference, with sorted names and steps
// that replay to it.
void expect_steps(const SmallCase& c, const std::vector<AttributeId>& of) {
  const ClosureSteps got =
      closure_steps({of.data(), of.data() + of.size()}, c.schema.dependencies);
  // Order is checked on the ids here, because the replay below works on sets of names, where the
  // order of the ids is lost.
  EXPECT_TRUE(std::is_sorted(got.names.begin(), got.names.end()))
      << show(c.text);
  for (const ClosureStep& step : got.steps) {
    EXPECT_TRUE(std::is_sorted(step.adds.begin(), step.adds.end()))
        << show(c.text);
  }
  // check_steps answers with a text that is empty when the replay succeeds, so a failure prints
  // its own reason beside the input and the set being closed.
  const std::string failed = reference::check_steps(
      names_of(c.schema, of), names_of(c.schema, got.names),
      reference_steps(c.schema, got),
      reference::from_lists(c.schema.names, c.schema.dependencies));
  EXPECT_EQ(failed, "") << show(c.text) << " closing "
                        << ::testing::PrintToString(names_of(c.schema, of));
}

// Each case lists its steps in the order they fire, not in list order. In the chain, dependency 2
// (A->B) fires first, then 1 (B->C), then 0 (C->D). A step holds just the names that are new: from
// A, B->A,C adds only C. The empty set stays empty even with ->B in the list, while from A the
// same kind of dependency fires.
TEST(ClosureSteps, TextbookCases) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> of;
    std::vector<std::string> names;
    std::vector<std::pair<std::size_t, std::vector<std::string>>> steps;
  };
  const Case kCases[] = {
      {"a chain",
       "A,B,C,D\n\nC->D\nB->C\nA->B\n",
       {"A"},
       {"A", "B", "C", "D"},
       {{2, {"B"}}, {1, {"C"}}, {0, {"D"}}}},
      {"a left side of two names waits for both",
       "A,B,C,D\n\nA,C->D\nA->B\nB->C\n",
       {"A"},
       {"A", "B", "C", "D"},
       {{1, {"B"}}, {2, {"C"}}, {0, {"D"}}}},
      {"a right side partly reached adds the rest",
       "A,B,C\n\nA->B\nB->A,C\n",
       {"A"},
       {"A", "B", "C"},
       {{0, {"B"}}, {1, {"C"}}}},
      {"a dependency that adds nothing is no step",
       "A,B\n\nA->A\nB->\nA->B\nA->B\nB->A\n",
       {"A"},
       {"A", "B"},
       {{2, {"B"}}}},
      {"an empty left side fires on any non-empty set",
       "A,B,C\n\nB->C\n->B\n",
       {"A"},
       {"A", "B", "C"},
       {{1, {"B"}}, {0, {"C"}}}},
      {"the empty set closes to itself", "A,B\n\n->B\nA->B\n", {}, {}, {}},
      {"a name no list holds",
       "A,B\n\n->B\nA->B\n",
       {"<fresh>"},
       {"B", "<fresh>"},
       {{0, {"B"}}}},
      {"empty names",
       ",A\n\n,->A\nA->B\n",
       {""},
       {"", "A", "B"},
       {{0, {"A"}}, {1, {"B"}}}},
  };
  for (const Case& c : kCases) {
    // Names the case in the message of a failure inside this iteration, since the assertions below
    // print only values and step numbers.
    SCOPED_TRACE(c.name);
    const SchemaInput schema = read_text(c.input);
    const std::vector<AttributeId> of = ids_named(schema, c.of);
    const ClosureSteps got =
        closure_steps({of.data(), of.data() + of.size()}, schema.dependencies);
    EXPECT_EQ(got.names, ids_named(schema, c.names));
    // Fatal on purpose: the loop below indexes got.steps by the expected count, and a shorter
    // result would be read past its end.
    ASSERT_EQ(got.steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(got.steps[i].dependency, c.steps[i].first) << "step " << i;
      EXPECT_EQ(got.steps[i].adds, ids_named(schema, c.steps[i].second))
          << "step " << i;
    }
  }
}

// Every single name, every left side and component, every name at once
// and a name no list holds beside a listed one.
TEST(ClosureSteps, AgreeWithTheReferenceOnRandomInputs) {
  for (const SmallCase& c : small_cases(3000)) {
    const SchemaInput& schema = c.schema;
    // The empty set is included because it is a case of its own: a dependency with an empty left
    // side does not fire on it.
    std::vector<std::vector<AttributeId>> sets = {{}, every_id(schema)};
    for (AttributeId id : every_id(schema)) sets.push_back({id});
    for (std::size_t i = 0; i < dependency_count(schema.dependencies); ++i) {
      sets.push_back(ids_of(dependency_at(schema.dependencies, i).left));
    }
    for (std::size_t i = 0; i < component_count(schema.decomposition); ++i) {
      sets.push_back(ids_of(component_at(schema.decomposition, i)));
    }
    // Id 0 exists only when the table has a name. The other id lies past the table's end: with 4
    // names it is 9, so the closure has to cope with an id that no list mentions and keep it in
    // the result.
    if (schema.names.count() > 0) {
      sets.push_back({0, static_cast<AttributeId>(schema.names.count() + 5)});
    }
    for (const std::vector<AttributeId>& of : sets) {
      expect_steps(c, of);
      // Leaves at the first failing set, so that one fault is not reported again for thousands of
      // sets.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Wide lists and left sides of hundreds of names, each left side and
// component closed, every step replayed.
TEST(ClosureSteps, ReplayOnWideListsAndLongLeftSides) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    // A fresh generator per seed makes each input depend on its seed alone. Even seeds give wide
    // lists and odd ones long left sides, 30 of each.
    random_inputs::Rng rng(seed);
    std::string text = seed % 2 == 0 ? random_inputs::wide_input(rng)
                                     : random_inputs::long_left_input(rng);
    SmallCase c{text, read_text(text)};
    const SchemaInput& schema = c.schema;
    for (std::size_t i = 0; i < dependency_count(schema.dependencies); ++i) {
      expect_steps(c, ids_of(dependency_at(schema.dependencies, i).left));
    }
    for (std::size_t i = 0; i < component_count(schema.decomposition); ++i) {
      expect_steps(c, ids_of(component_at(schema.decomposition, i)));
    }
    // Looked at once per input, so the sets of one input are all tried before the test gives up.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
