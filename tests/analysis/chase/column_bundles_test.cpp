// The column bundles: their numbering, which decides the tableau's
// symbols, and the merges carried between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/chase/lossless_join_internal.h"
#include "analysis/index/analysis_index_internal.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

TEST(ColumnBundles, SinksFirstAndCarriedOnce) {
  struct Case {
    std::string input;
    // Bundle by bundle, its names in id order.
    std::vector<std::string> bundles;
    // Bundle by bundle, those it carries its merges to.
    std::vector<std::vector<std::uint32_t>> carried;
  };
  const Case cases[] = {
      // A and B lead to each other; C, where they lead, is finished first.
      {"A,B\nC\n\nA->B\nB->A\nB->C\n", {"C", "AB"}, {{}, {0}}},
      // A's merges reach C through B: A -> C is not carried twice.
      {"A\n\nA->B\nA->C\nB->C\n", {"C", "B", "A"}, {{}, {0}, {1}}},
      // A cycle entered from A, with a way out of it to D.
      {"A\n\nA->B\nB->C\nC->B\nC->D\n", {"D", "BC", "A"}, {{}, {0}, {1}}},
      // Copies and A -> A carry once, and only one name on the left
      // carries at all.
      {"A,B\n\nA->A\nA->C\nA->C\nA,B->D\n",
       {"C", "A", "B", "D"},
       {{}, {0}, {}, {}}},
  };
  for (const Case& c : cases) {
    SchemaInput schema = read_text(c.input);
    const AnalysisIndex index(schema.decomposition, schema.dependencies);
    const ColumnBundles bundles = bundle_columns(index, schema.dependencies);
    std::vector<std::string> names(bundles.count);
    for (std::size_t a = 0; a < bundles.bundle_of.size(); ++a) {
      names[bundles.bundle_of[a]] +=
          std::string(schema.names.name(static_cast<AttributeId>(a)));
    }
    EXPECT_EQ(names, c.bundles) << show(c.input);
    std::vector<std::vector<std::uint32_t>> carried(bundles.count);
    for (std::size_t b = 0; b < bundles.count; ++b) {
      carried[b].assign(
          bundles.carried.begin() +
              static_cast<std::ptrdiff_t>(bundles.carry_starts[b]),
          bundles.carried.begin() +
              static_cast<std::ptrdiff_t>(bundles.carry_starts[b + 1]));
    }
    EXPECT_EQ(carried, c.carried) << show(c.input);
  }
}

}  // namespace

}  // namespace fdpreserve::internal
