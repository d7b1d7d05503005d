// Cutting left sides: the closure that grows and is taken back, held to
// fresh closures along random walks of adds and undos; and the cut in
// halves held to the cut name by name, on small inputs and on long left
// sides, with and without cutting to the empty set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/closure/closure_internal.h"
#include "analysis/textbook/textbook_internal.h"
#include "textbook_cases.h"

namespace fdpreserve::internal {

namespace {

std::vector<std::string> cut_pairs(const SchemaInput& schema, LeftCut how,
                                   bool to_empty) {
  ListClosures closures(schema.dependencies, schema.names.count());
  return written(schema, reduced_lefts(split_pairs(schema.dependencies),
                                       &closures, to_empty, how)
                             .dependencies());
}

TEST(UndoClosure, HoldsTheClosureOfWhatIsInAlongAWalk) {
  for (const SmallCase& c : small_cases(600, 17)) {
    const DependencyList& list = c.schema.dependencies;
    const auto fresh = static_cast<AttributeId>(c.schema.names.count());
    ListClosures closures(list, fresh);
    UndoClosure closure(closures.index());
    random_inputs::Rng rng(c.text.size());
    // The target is the fresh id, which no dependency gives: nothing stops.
    closure.start(fresh);
    std::vector<AttributeId> in;
    std::vector<std::pair<UndoClosure::Mark, std::size_t>> marks;
    for (int step = 0; step < 12; ++step) {
      if (!marks.empty() && random_inputs::pick(rng, 0, 2) == 0) {
        closure.undo(marks.back().first);
        in.resize(marks.back().second);
        marks.pop_back();
      } else if (fresh != 0) {
        marks.push_back({closure.mark(), in.size()});
        const auto a =
            static_cast<AttributeId>(random_inputs::pick(rng, 0, fresh - 1));
        closure.add(a);
        in.push_back(a);
      }
      std::vector<AttributeId> seed = in;
      std::sort(seed.begin(), seed.end());
      seed.erase(std::unique(seed.begin(), seed.end()), seed.end());
      std::vector<AttributeId> want;
      if (!seed.empty()) {
        want = list_closure({seed.data(), seed.data() + seed.size()}, list);
      }
      EXPECT_EQ(closure.empty(), want.empty()) << show(c.text);
      for (AttributeId a = 0; a <= fresh; ++a) {
        EXPECT_EQ(closure.holds(a),
                  std::binary_search(want.begin(), want.end(), a))
            << show(c.text) << " step " << step << " id " << a;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(LeftCut, InHalvesCutsAsNameByName) {
  std::vector<std::string> texts;
  for (const SmallCase& c : small_cases(3000, 5)) texts.push_back(c.text);
  for (unsigned seed = 0; seed < 20; ++seed) {
    random_inputs::Rng rng(seed);
    texts.push_back(random_inputs::long_left_input(rng));
  }
  for (const std::string& text : texts) {
    const SchemaInput schema = read_text(text);
    for (bool to_empty : {false, true}) {
      EXPECT_EQ(cut_pairs(schema, LeftCut::kInHalves, to_empty),
                cut_pairs(schema, LeftCut::kByName, to_empty))
          << show(text) << (to_empty ? " to the empty set" : "");
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
