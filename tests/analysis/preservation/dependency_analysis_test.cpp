#include "fdpreserve/dependency_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

struct Case {
  std::string input;
  std::vector<bool> preserved;  // per dependency, in input order
};

// Each case runs through the fast analysis and the textbook one.
TEST(DependencyAnalysis, PreservedDependencies) {
  const Case cases[] = {
      // C -> A is reached only in the second pass over the components.
      {"A,B\nB,C\n\nC->B\nB->A\nC->A\n", {true, true, true}},
      // D -> A needs three passes.
      {"A,B\nB,C\nC,D\n\nD->C\nC->B\nB->A\nD->A\n", {true, true, true, true}},
      {"A,B\nA,C\n\nA->B\nB->C\n", {true, false}},
      {"A\nB\n\nA->B\n", {false}},
      // One component holding everything: only an empty left side fails.
      {"A,B,C\n\nA->B\nB->C\nA,B->C\n->C\nA->\n",
       {true, true, true, false, true}},
      {"A,B\n\nA->B\n->B\n", {true, false}},
      // An empty left side fires inside every non-empty closure.
      {"A,C\nC,D\n\n->C\nC->D\nA->D\n", {false, true, true}},
      // Both sides empty (the empty line), and right sides inside left ones.
      {"A\n\n\nA->A\n", {true, true}},
      // No components: only right sides inside left sides survive.
      {"\nA->A\nA,B->A\nA->B\n->\n", {true, true, false, true}},
      // Duplicates are tested and counted one by one.
      {"A\nB\n\nA->B\nA->B\nA->A\n", {false, false, true}},
      // Shared and unused names; an empty name is a name like any other.
      {"A,B,X\nB,,Y\n\nA->B\nB->\nA->\nA,B->Y\n", {true, true, true, false}},
      // C -> A goes round through both components and back.
      {"A,B\nB,C\n\nA->B\nB->C\nC->A\nA->C\n", {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SchemaInput schema = read_text(c.input);
    ASSERT_EQ(dependency_count(schema.dependencies), c.preserved.size())
        << show(c.input);
    auto ref_components =
        reference::from_lists(schema.names, schema.decomposition);
    auto ref_list = reference::from_lists(schema.names, schema.dependencies);
    Analysis analysis(schema.decomposition, schema.dependencies);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < c.preserved.size(); ++i) {
      Dependency d = dependency_at(schema.dependencies, i);
      EXPECT_EQ(analysis.preserves(i), c.preserved[i])
          << show(c.input) << " dependency " << i;
      EXPECT_EQ(preserves(d, schema.decomposition, schema.dependencies),
                c.preserved[i])
          << show(c.input) << " dependency " << i;
      EXPECT_EQ(reference::preserves(ref_list[i], ref_components, ref_list),
                c.preserved[i])
          << show(c.input) << " dependency " << i;
      if (c.preserved[i]) ++expected;
    }
    EXPECT_EQ(count_preserved(schema.decomposition, schema.dependencies),
              expected)
        << show(c.input);
    std::size_t leading = 0;
    while (leading < c.preserved.size() && c.preserved[leading]) ++leading;
    EXPECT_EQ(leading_preserved(schema.decomposition, schema.dependencies),
              leading)
        << show(c.input);
  }
}

// A long chain of components a_i,a_(i+1),x_i (no name saturates, so every
// far dependency closes many components) with its link at 150 missing:
// copies of far dependencies, lost and preserved, interleaved with others
// over the same names, get the answers that a test of their own gives.
TEST(DependencyAnalysis, CopiesOfCostlyDependencies) {
  std::string text, links;
  for (int i = 0; i < 200; ++i) {
    const std::string a = "a" + std::to_string(i);
    const std::string next = "a" + std::to_string(i + 1);
    text += a + "," + next + ",x" + std::to_string(i) + "\n";
    if (i != 150) links += a + "->" + next + "\n";
  }
  std::string far;
  for (int copy = 0; copy < 3; ++copy) {
    far += "a0->a199\na0->a100\na0,x3->a120\na120->a0\na0->a100,x7\n";
  }
  const SchemaInput schema = read_text(text + "\n" + links + far);
  const std::size_t n = dependency_count(schema.dependencies);
  std::vector<std::size_t> lost;
  for (std::size_t i = 0; i < n; ++i) {
    const bool expected = preserves(dependency_at(schema.dependencies, i),
                                    schema.decomposition, schema.dependencies);
    if (!expected) lost.push_back(i);
  }
  ASSERT_EQ(lost.size(), 3u);  // the copies of a0->a199, past the gap
  for (std::size_t threads : {1, 3}) {
    AnalysisOptions options;
    options.threads = threads;
    Analysis analysis(schema.decomposition, schema.dependencies, options);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(analysis.preserves(i),
                !std::binary_search(lost.begin(), lost.end(), i))
          << "dependency " << i;
    }
    EXPECT_EQ(
        Analysis(schema.decomposition, schema.dependencies, options).lost(),
        lost);
    EXPECT_EQ(count_preserved(schema.decomposition, schema.dependencies),
              n - lost.size());
  }
}

TEST(DependencyAnalysis, EmptyListCountsAsAllPreserved) {
  SchemaInput schema = read_text("A,B\n\n");
  EXPECT_EQ(count_preserved(schema.decomposition, schema.dependencies), 0u);
  EXPECT_EQ(leading_preserved(schema.decomposition, schema.dependencies), 0u);
}

TEST(DependencyAnalysis, Closure) {
  const std::pair<std::string, reference::AttributeSet> cases[] = {
      {"A->B\nB->C\n", {"A", "B", "C"}},
      {"B->C\nC->D\n", {"A"}},
      {"->B\nB,A->C\n", {"A", "B", "C"}},
      {"A,X->Y\n", {"A"}},
      {"\nA->\n", {"A"}},
  };
  for (const auto& [deps, expected] : cases) {
    SchemaInput schema = read_text("A\n\n" + deps);
    AttributeSet a = component_at(schema.decomposition, 0);
    std::vector<AttributeId> c = closure(a, schema.dependencies);
    EXPECT_EQ(
        reference::names_of(schema.names, {c.data(), c.data() + c.size()}),
        expected)
        << show(deps);
    auto ref = reference::from_lists(schema.names, schema.dependencies);
    EXPECT_EQ(reference::closure({"A"}, ref), expected) << show(deps);
  }
  // The closure of the empty set is empty, even with an empty left side.
  SchemaInput schema = read_text("A\n\n->A\n");
  EXPECT_TRUE(closure({}, schema.dependencies).empty());
  EXPECT_TRUE(reference::closure(
                  {}, reference::from_lists(schema.names, schema.dependencies))
                  .empty());
}

// Long lists of wide left sides, most out of reach of a closure that
// starts small and grows link by link, some in reach only once it has
// grown: the closure holds what the textbook one holds, whatever part of
// each list it put off and took up again.
TEST(DependencyAnalysis, ClosureThroughLongListsOfWideLeftSides) {
  random_inputs::Rng rng(13);
  for (int i = 0; i < 40; ++i) {
    const std::size_t n = random_inputs::pick(rng, 40, 80);
    auto name = [](std::size_t k) { return "a" + std::to_string(k); };
    std::string text = "a0\n\n";
    const std::size_t links = random_inputs::pick(rng, 0, n - 1);
    for (std::size_t k = 0; k < links; ++k) {
      text += name(k) + "->" + name(k + 1) + "\n";
    }
    for (std::size_t d = random_inputs::pick(rng, 80, 200); d > 0; --d) {
      // Left sides of 10 to 40 names, a0 among them, most from the first
      // names, so that a grown closure can hold them.
      const std::size_t width = random_inputs::pick(rng, 10, 40);
      const std::size_t reach = random_inputs::pick(rng, width, n - 1);
      std::string left = "a0";
      for (std::size_t k = 1; k < width; ++k) {
        left += "," + name(random_inputs::pick(rng, 1, reach));
      }
      text += left + "->" + name(random_inputs::pick(rng, 0, n - 1)) + "\n";
    }
    SchemaInput schema = read_text(text);
    const std::vector<AttributeId> c =
        closure(component_at(schema.decomposition, 0), schema.dependencies);
    EXPECT_EQ(
        reference::names_of(schema.names, {c.data(), c.data() + c.size()}),
        reference::closure(
            {"a0"}, reference::from_lists(schema.names, schema.dependencies)))
        << show(text);
  }
}

// closure_holds() answers by whole closures of words over up to 64 names
// and by counting past them: both as the textbook closure, asked of random
// parts of the names and goals of one to three names.
TEST(DependencyAnalysis, ClosureHoldsOverFewNamesAndMany) {
  random_inputs::Rng rng(17);
  int held = 0, not_held = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string text = i % 2 == 0 ? random_inputs::small_input(rng)
                                        : random_inputs::wide_input(rng);
    SchemaInput schema = read_text(text);
    const std::size_t n = schema.names.count();
    if (n == 0) continue;
    Analysis analysis(schema.decomposition, schema.dependencies,
                      AnalysisOptions());
    const auto list = reference::from_lists(schema.names, schema.dependencies);
    for (int ask = 0; ask < 20; ++ask) {
      std::vector<AttributeId> set, goal;
      for (AttributeId id = 0; id < n; ++id) {
        if (random_inputs::pick(rng, 0, 3) == 0) set.push_back(id);
      }
      for (std::size_t k = random_inputs::pick(rng, 1, 3); k > 0; --k) {
        goal.push_back(
            static_cast<AttributeId>(random_inputs::pick(rng, 0, n - 1)));
      }
      std::sort(goal.begin(), goal.end());
      goal.erase(std::unique(goal.begin(), goal.end()), goal.end());
      const reference::AttributeSet want = reference::closure(
          reference::names_of(schema.names,
                              {set.data(), set.data() + set.size()}),
          list);
      const reference::AttributeSet goal_names = reference::names_of(
          schema.names, {goal.data(), goal.data() + goal.size()});
      const bool expected = std::includes(want.begin(), want.end(),
                                          goal_names.begin(), goal_names.end());
      EXPECT_EQ(analysis.closure_holds(set, goal), expected)
          << show(text) << " set of " << set.size() << " names";
      (expected ? held : not_held) += 1;
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(held, 500);
  EXPECT_GT(not_held, 500);
}

}  // namespace

}  // namespace fdpreserve::internal
