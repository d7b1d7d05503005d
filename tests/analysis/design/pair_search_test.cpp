// The pair search and the split of one relation, one closure at a time
// and by halves: on every part of the schema of seeded small inputs, the
// pair found (or none) is the same both ways and is the first there is by
// the literal closure; and a relation splits into the same parts both
// ways, each without a pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/design/design_internal.h"
#include "fdpreserve/built_lists.h"
#include "reference_analysis.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// A first pair by the definition: the first A of `y` (in id order) that
// the rest gives, with the first B whose leaving out still leaves A
// given.
bool literal_pair(const std::vector<AttributeId>& y, const SchemaInput& input,
                  const reference::DependencyList& list, NamePair* pair) {
  auto names = [&input](const std::vector<AttributeId>& ids) {
    return reference::names_of(input.names,
                               {ids.data(), ids.data() + ids.size()});
  };
  for (AttributeId a : y) {
    const std::string name(input.names.name(a));
    for (AttributeId b : y) {
      if (b == a) continue;
      std::vector<AttributeId> rest;
      for (AttributeId c : y) {
        if (c != a && c != b) rest.push_back(c);
      }
      if (reference::closure(names(rest), list).count(name) != 0) {
        pair->a = a;
        pair->b = b;
        return true;
      }
    }
  }
  return false;
}

std::vector<AttributeId> part(std::uint32_t mask, std::size_t names) {
  std::vector<AttributeId> ids;
  for (std::size_t i = 0; i < names; ++i) {
    if ((mask >> i & 1) != 0) ids.push_back(static_cast<AttributeId>(i));
  }
  return ids;
}

TEST(PairSearch, OneByOneAndByHalvesFindTheFirstPair) {
  random_inputs::Rng rng(36);
  for (int i = 0; i < 400; ++i) {
    const std::string text = i % 2 ? random_inputs::small_input(rng)
                                   : random_inputs::join_input(rng);
    const SchemaInput input = read_text(text);
    const std::size_t names = input.names.count();
    if (names > 7) continue;
    const reference::DependencyList list =
        reference::from_lists(input.names, input.dependencies);
    std::vector<AttributeId> schema = part((1u << names) - 1, names);
    std::vector<std::size_t> never;
    const PairList pairs = schema_cover(schema, input.dependencies, &never);
    PairClosures closures(pairs, static_cast<AttributeId>(names));
    DependencyList cover;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      append_dependency(ids_of(pairs.left(k)), {pairs.right(k)}, &cover);
    }
    PairSearch one(&closures, cover, names, 1000);
    PairSearch halves(&closures, cover, names, 0);
    for (std::uint32_t mask = 0; mask < (1u << names); ++mask) {
      const std::vector<AttributeId> y = part(mask, names);
      NamePair want, by_one, by_halves;
      std::vector<AttributeId> dead_one, dead_halves;
      const bool has = literal_pair(y, input, list, &want);
      ASSERT_EQ(one.find(y, &dead_one, &by_one), has) << show(text) << mask;
      ASSERT_EQ(halves.find(y, &dead_halves, &by_halves), has)
          << show(text) << mask;
      if (has) {
        EXPECT_EQ(by_one.a, want.a) << show(text) << mask;
        EXPECT_EQ(by_one.b, want.b) << show(text) << mask;
        EXPECT_EQ(by_halves.a, want.a) << show(text) << mask;
        EXPECT_EQ(by_halves.b, want.b) << show(text) << mask;
      }
      EXPECT_EQ(dead_one, dead_halves) << show(text) << mask;
      const std::vector<std::vector<AttributeId>> split_one =
          split_into_bcnf(y, &one);
      EXPECT_EQ(split_into_bcnf(y, &halves), split_one) << show(text) << mask;
      for (const std::vector<AttributeId>& p : split_one) {
        std::vector<AttributeId> dead;
        EXPECT_FALSE(literal_pair(p, input, list, &want)) << show(text) << mask;
      }
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
