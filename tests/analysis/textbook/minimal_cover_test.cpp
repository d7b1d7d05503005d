// Minimal covers: textbook cases with their exact covers; seeded random
// inputs, each cover held to the reference (the list's closures for every
// set of names, nothing to drop, its sources and order); and wide lists
// and long left sides, held by single closures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/closure/closure_internal.h"
#include "fdpreserve/textbook.h"
#include "textbook_cases.h"

namespace fdpreserve::internal {

namespace {

TEST(MinimalCover, TextbookCases) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> cover;
  };
  const Case kCases[] = {
      {"a transitive dependency goes",
       "A,B,C\n\nA->B\nB->C\nA->C\n",
       {"A->B@0", "B->C@1"}},
      {"right sides split, implied pairs and repeats go",
       "A,B,C\n\nA->B,C\nB->C\nA->B\nA,B->C\n",
       {"A->B@0", "B->C@1"}},
      {"a name of a left side that is not needed goes",
       "A,B,C\n\nA->B\nA,B->C\n",
       {"A->B@0", "A->C@1"}},
      {"over names A and B, A->B stays", "A,B\n\nA->B\n", {"A->B@0"}},
      {"a left side empties when every non-empty set reaches the name",
       "A,B\n\n->A\nA->B\n",
       {"->A@0", "->B@1"}},
      {"an empty left side makes others implied",
       "A,B\n\nA->B\n->B\n",
       {"->B@1"}},
      {"trivial dependencies and empty sides go",
       "A,B\n\nA,B->A\nA->A,B\n->\nA->\n",
       {"A->B@1"}},
      {"a cycle keeps every link",
       "A,B,C\n\nA->B\nB->C\nC->A\nA->C\n",
       {"A->B@0", "B->C@1", "C->A@2"}},
      {"the first of two equal dependencies stays",
       "A,B\n\nA->B\nB->A\nA->B\n",
       {"A->B@0", "B->A@1"}},
      {"the empty name", ",A\n\n,->A\nA->\n", {"->A@0"}},
      {"no dependency", "A\n\n", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SchemaInput schema = read_text(c.input);
    EXPECT_EQ(written(schema, minimal_cover(schema.dependencies)), c.cover);
  }
}

TEST(MinimalCover, AgreesWithTheReferenceOnRandomInputs) {
  for (const SmallCase& c : small_cases(3000)) {
    const std::vector<CoverDependency> cover =
        minimal_cover(c.schema.dependencies);
    EXPECT_EQ(order_broken(cover, false), "") << show(c.text);
    EXPECT_EQ(reference::check_cover(
                  reference_cover(c.schema, cover),
                  reference::from_lists(c.schema.names, c.schema.dependencies)),
              "")
        << show(c.text);
    if (::testing::Test::HasFailure()) return;
  }
}

// What `list` gives a left side: its closure, or for an empty one that of
// an id no list holds, less that id.
std::vector<AttributeId> gives(const std::vector<AttributeId>& left,
                               const DependencyList& list, AttributeId fresh) {
  if (!left.empty()) {
    return list_closure({left.data(), left.data() + left.size()}, list);
  }
  std::vector<AttributeId> reached = list_closure({&fresh, &fresh + 1}, list);
  reached.erase(std::find(reached.begin(), reached.end(), fresh));
  return reached;
}

bool implies(const DependencyList& list, const std::vector<AttributeId>& left,
             const std::vector<AttributeId>& right, AttributeId fresh) {
  const std::vector<AttributeId> reached = gives(left, list, fresh);
  return std::includes(reached.begin(), reached.end(), right.begin(),
                       right.end());
}

DependencyList list_without(const std::vector<CoverDependency>& cover,
                            std::size_t skip) {
  std::vector<reference::IdDependency> sets;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    if (k != skip) sets.push_back({cover[k].left, {cover[k].right}});
  }
  return reference::list_of(sets);
}

// Past what the reference can go through: more than 64 names, left sides
// of hundreds. The cover and the list imply each other's dependencies,
// and no dependency of the cover, nor name of a left side, can go.
TEST(MinimalCover, HoldsOnWideListsAndLongLeftSides) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    random_inputs::Rng rng(seed);
    const std::string text = seed % 2 == 0
                                 ? random_inputs::wide_input(rng)
                                 : random_inputs::long_left_input(rng);
    const SchemaInput schema = read_text(text);
    const DependencyList& list = schema.dependencies;
    const auto fresh = static_cast<AttributeId>(schema.names.count());
    const std::vector<CoverDependency> cover = minimal_cover(list);
    EXPECT_EQ(order_broken(cover, false), "") << show(text);
    const DependencyList as_list = list_without(cover, cover.size());
    for (std::size_t i = 0; i < dependency_count(list); ++i) {
      const Dependency d = dependency_at(list, i);
      EXPECT_TRUE(implies(as_list, ids_of(d.left), ids_of(d.right), fresh))
          << show(text) << " dependency " << i;
    }
    for (std::size_t k = 0; k < cover.size(); ++k) {
      const CoverDependency& d = cover[k];
      EXPECT_TRUE(implies(list, d.left, {d.right}, fresh)) << show(text);
      EXPECT_FALSE(implies(list_without(cover, k), d.left, {d.right}, fresh))
          << show(text) << " cover dependency " << k;
      for (std::size_t b = 0; b < d.left.size(); ++b) {
        std::vector<AttributeId> smaller = d.left;
        smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(b));
        EXPECT_FALSE(implies(as_list, smaller, {d.right}, fresh))
            << show(text) << " cover dependency " << k << " name " << b;
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
