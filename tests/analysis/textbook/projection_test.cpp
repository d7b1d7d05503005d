// Projections: textbook cases with their exact covers, complete and past
// the limits; seeded random inputs, each cover held to the reference on
// every part of the relation, every dependency and source checked, and
// past the limits each one still holding.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fdpreserve/textbook.h"
#include "textbook_cases.h"

namespace fdpreserve::internal {

namespace {

// A cover by ids, with the sources.
std::string by_ids(const std::vector<CoverDependency>& cover) {
  std::string out;
  for (const CoverDependency& d : cover) {
    out += ::testing::PrintToString(d.left) + "->" + std::to_string(d.right) +
           "@" + std::to_string(d.source) + " ";
  }
  return out;
}

// Every part closed only for relations of at most `width` names.
ProjectionLimits width_limit(std::size_t width) {
  ProjectionLimits limits;
  limits.exact_width = width;
  return limits;
}

TEST(Projection, TextbookCases) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> relation;
    ProjectionLimits limits;
    std::vector<std::string> cover;
    bool complete;
  };
  const Case kCases[] = {
      {"through a name outside",
       "A,B,C\n\nA->B\nB->C\n",
       {"A", "C"},
       {},
       {"A->C@1"},
       true},
      {"a cycle through names outside",
       "A,B,C,D\n\nA->B\nB->C\nC->D\nD->A\n",
       {"A", "C"},
       {},
       {"A->C@1", "C->A@3"},
       true},
      {"the same past the limits",
       "A,B,C,D\n\nA->B\nB->C\nC->D\nD->A\n",
       {"A", "C"},
       width_limit(1),
       {"A->C@1", "C->A@3"},
       false},
      {"a left side of two names",
       "A,B,C,D\n\nA,B->C\nC->D\n",
       {"A", "B", "D"},
       {},
       {"A,B->D@1"},
       true},
      {"an empty left side keeps a left side",
       "A,B\n\n->B\n",
       {"A", "B"},
       {},
       {"A->B@0"},
       true},
      {"nothing to keep", "A,B,C\n\nA->C\nB->C\n", {"A", "B"}, {}, {}, true},
      {"the whole schema is its cover",
       "A,B,C\n\nA->B,C\nB->C\n",
       {"A", "B", "C"},
       {},
       {"A->B@0", "B->C@1"},
       true},
      {"a cover inside the relation is complete past the limits",
       "A,B,C\n\nA->B,C\nB->C\n",
       {"A", "B", "C"},
       width_limit(1),
       {"A->B@0", "B->C@1"},
       true},
      {"a name no list holds",
       "A,B\n\nA->B\n",
       {"A", "B", "<fresh>"},
       {},
       {"A->B@0"},
       true},
      {"the empty relation", "A,B\n\nA->B\n", {}, {}, {}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SchemaInput schema = read_text(c.input);
    const Projection got = projection(ids_named(schema, c.relation),
                                      schema.dependencies, c.limits);
    EXPECT_EQ(got.complete, c.complete);
    EXPECT_EQ(written(schema, got.cover), c.cover);
  }
}

// Each component, all the names, and all of them with one no list holds,
// exactly and past the limits (by width, and by the work of every part).
TEST(Projection, AgreesWithTheReferenceOnRandomInputs) {
  ProjectionLimits little_work;
  little_work.exact_work = 16;
  const ProjectionLimits kLimits[] = {ProjectionLimits(), width_limit(0),
                                      width_limit(2), little_work};
  std::size_t past = 0, tried = 0;
  for (const SmallCase& c : small_cases(1500, 1)) {
    const SchemaInput& schema = c.schema;
    const reference::DependencyList list =
        reference::from_lists(schema.names, schema.dependencies);
    std::vector<std::vector<AttributeId>> relations = {every_id(schema)};
    for (std::size_t i = 0; i < component_count(schema.decomposition); ++i) {
      relations.push_back(ids_of(component_at(schema.decomposition, i)));
    }
    relations.push_back(relations.front());
    relations.back().pop_back();
    for (const std::vector<AttributeId>& relation : relations) {
      // The answers of one relation already held to the reference.
      std::set<std::pair<bool, std::string>> checked;
      for (const ProjectionLimits& limits : kLimits) {
        const Projection got =
            projection(relation, schema.dependencies, limits);
        if (&limits == &kLimits[0]) {
          EXPECT_TRUE(got.complete) << show(c.text);
        }
        past += !got.complete;
        ++tried;
        EXPECT_EQ(order_broken(got.cover, true), "") << show(c.text);
        std::string answer;
        for (const CoverDependency& d : got.cover) {
          answer += ::testing::PrintToString(d.left) + std::to_string(d.right) +
                    "@" + std::to_string(d.source) + " ";
        }
        if (!checked.emplace(got.complete, answer).second) continue;
        EXPECT_EQ(reference::check_projection(
                      reference_cover(schema, got.cover), got.complete,
                      names_of(schema, relation), list),
                  "")
            << show(c.text) << " onto "
            << ::testing::PrintToString(names_of(schema, relation));
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  EXPECT_GT(past, tried / 8);  // the limits are met
}

// Many relations at once give each one's own projection, whatever they
// share: the same relation twice, relations of the same closure, an
// empty one, and one with a name no dependency holds.
TEST(Projection, ManyAtOnceAgreeWithOneByOne) {
  ProjectionLimits little_work;
  little_work.exact_work = 16;
  const ProjectionLimits kLimits[] = {ProjectionLimits(), width_limit(2),
                                      little_work};
  for (const SmallCase& c : small_cases(400, 2)) {
    const SchemaInput& schema = c.schema;
    std::vector<std::vector<AttributeId>> relations = {every_id(schema), {}};
    for (std::size_t i = 0; i < component_count(schema.decomposition); ++i) {
      relations.push_back(ids_of(component_at(schema.decomposition, i)));
      relations.push_back(relations.back());
      std::reverse(relations.back().begin(), relations.back().end());
    }
    relations.push_back(relations.front());
    relations.back().pop_back();
    for (const ProjectionLimits& limits : kLimits) {
      const std::vector<Projection> all =
          projections(relations, schema.dependencies, limits);
      ASSERT_EQ(all.size(), relations.size());
      for (std::size_t r = 0; r < relations.size(); ++r) {
        const Projection one =
            projection(relations[r], schema.dependencies, limits);
        EXPECT_EQ(all[r].complete, one.complete) << show(c.text);
        EXPECT_EQ(by_ids(all[r].cover), by_ids(one.cover))
            << show(c.text) << " relation " << r;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Relations of a few names whose closure runs along a chain of 100: the
// closures of every part are taken over more names than a word holds.
TEST(Projection, ClosuresPastOneWord) {
  std::size_t wide = 0;
  for (unsigned seed = 0; seed < 80; ++seed) {
    random_inputs::Rng rng(seed);
    auto name = [](std::size_t i) { return "n" + std::to_string(i); };
    std::string text = name(0);
    for (std::size_t i = 1; i < 100; ++i) text += "," + name(i);
    text += "\n\n";
    for (std::size_t i = 0; i + 1 < 100; ++i) {
      if (random_inputs::pick(rng, 0, 49) != 0) {
        text += name(i) + "->" + name(i + 1) + "\n";
      }
    }
    for (int k = 0; k < 12; ++k) {
      text += name(random_inputs::pick(rng, 0, 99)) +
              (random_inputs::pick(rng, 0, 1)
                   ? "," + name(random_inputs::pick(rng, 0, 99))
                   : "") +
              "->" + name(random_inputs::pick(rng, 0, 99)) + "\n";
    }
    const SchemaInput schema = read_text(text);
    std::vector<AttributeId> relation;
    for (int k = 0; k < 7; ++k) {
      relation.push_back(
          static_cast<AttributeId>(random_inputs::pick(rng, 0, 99)));
    }
    std::sort(relation.begin(), relation.end());
    relation.erase(std::unique(relation.begin(), relation.end()),
                   relation.end());
    const Projection got = projection(relation, schema.dependencies);
    const reference::DependencyList list =
        reference::from_lists(schema.names, schema.dependencies);
    EXPECT_TRUE(got.complete) << show(text);
    EXPECT_EQ(reference::check_projection(reference_cover(schema, got.cover),
                                          got.complete,
                                          names_of(schema, relation), list),
              "")
        << show(text);
    wide += reference::closure_of(names_of(schema, relation), list).size() > 64;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(wide, 40u);
}

}  // namespace

}  // namespace fdpreserve::internal
