#include "fdpreserve/dependency_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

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

}  // namespace
