// The chase: textbook cases, and the fast chase held to the literal one on
// the random inputs of the differential test.
#include "fdpreserve/lossless_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/chase/lossless_join_internal.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// The fast chase's verdict must be the literal one's, and for a lossy join
// its whole final tableau too, column by column; a lossless join's tableau
// is not kept.
void expect_same_chase(const std::string& text) {
  SchemaInput schema = read_text(text);
  JoinTableau tableau;
  LosslessJoin join =
      chase_lossless_join(schema.decomposition, schema.dependencies, &tableau);
  reference::Chase expected = reference::chase(
      reference::from_lists(schema.names, schema.decomposition),
      reference::from_lists(schema.names, schema.dependencies));
  ASSERT_EQ(join.lossless, expected.lossless) << show(text);
  if (join.lossless) {
    EXPECT_EQ(join.row, expected.row) << show(text);
    EXPECT_TRUE(tableau.columns.empty() && tableau.symbols.empty())
        << show(text);
    return;
  }
  ASSERT_EQ(tableau.columns.size(), expected.symbols.size()) << show(text);
  const std::size_t rows = component_count(schema.decomposition);
  ASSERT_EQ(tableau.symbols.size(), rows * tableau.columns.size());
  for (std::size_t j = 0; j < tableau.columns.size(); ++j) {
    const std::string name(schema.names.name(tableau.columns[j]));
    ASSERT_EQ(expected.symbols.count(name), 1u) << show(text) << show(name);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint32_t symbol =
          tableau.symbols[r * tableau.columns.size() + j];
      const int want = expected.symbols[name][r];
      EXPECT_EQ(
          symbol == JoinTableau::kDistinguished ? -1 : static_cast<int>(symbol),
          want)
          << show(text) << " row " << r << " column " << show(name);
    }
  }
}

TEST(LosslessJoin, TextbookCases) {
  struct Case {
    std::string input;
    bool lossless;
    std::size_t row;
  };
  const Case cases[] = {
      {"A,B\nA,C\n\nA->B\n", true, 1},
      {"A,B\nB,C\n\nA->B\n", false, 0},
      {"A,B\nB,C\n\nB->C\n", true, 0},
      // Only through X, which no component holds.
      {"A,B\nA,C\n\nA->X\nX->B\n", true, 1},
      {"A,B\nA,C\n\nA->X\n", false, 0},
      // Three components, and C -> D must be visited again after B -> C.
      {"A,B\nB,C\nC,D\n\nC->D\nB->C\n", true, 0},
      // An empty left side makes all rows agree.
      {"A,B\nC,D\n\n->C\n->D\n", true, 0},
      {"A,B\nC,D\n\n->A\n->C\n", false, 0},
      // One component holds everything; none is not lossless.
      {"A,B\n\nA->C\n", true, 0},
      {"\nA->B\n", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SchemaInput schema = read_text(c.input);
    LosslessJoin join =
        chase_lossless_join(schema.decomposition, schema.dependencies, nullptr);
    EXPECT_EQ(join.lossless, c.lossless) << show(c.input);
    if (c.lossless) {
      EXPECT_EQ(join.row, c.row) << show(c.input);
    }
    expect_same_chase(c.input);
  }
}

TEST(LosslessJoin, AgreesWithTheLiteralChase) {
  random_inputs::Rng rng(21);
  int lossless = 0, lossy = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = i % 4 == 0   ? random_inputs::chain_input(rng)
                       : i % 4 == 1 ? random_inputs::small_input(rng)
                       : i % 4 == 2 ? random_inputs::join_input(rng)
                                    : random_inputs::hostile_input(rng);
    expect_same_chase(text);
    if (testing::Test::HasFatalFailure()) return;
    SchemaInput schema = read_text(text);
    if (chase_lossless_join(schema.decomposition, schema.dependencies, nullptr)
            .lossless) {
      ++lossless;
    } else {
      ++lossy;
    }
  }
  // Both answers are exercised.
  EXPECT_GT(lossless, 300);
  EXPECT_GT(lossy, 300);
}

// Past the cells kept in plain arrays, a column that every row comes to
// agree on is kept as one symbol: components H,A_i with ->H and H -> A_i
// make the columns of H and every A_i distinguished in every row, while
// X,Y and Z,W keep the join lossy.
TEST(LosslessJoin, EveryRowAgreesPastThePlainArrays) {
  constexpr int kRows = 2100;  // rows * columns cells, past 2^22
  std::string components, dependencies = "->H\n";
  for (int i = 0; i < kRows; ++i) {
    components += "H,A" + std::to_string(i) + "\n";
    dependencies += "H->A" + std::to_string(i) + "\n";
  }
  SchemaInput schema = read_text(components + "X,Y\nZ,W\n\n" + dependencies);
  JoinTableau tableau;
  LosslessJoin join =
      chase_lossless_join(schema.decomposition, schema.dependencies, &tableau);
  EXPECT_FALSE(join.lossless);
  const std::size_t width = tableau.columns.size();
  ASSERT_EQ(width, std::size_t{kRows} + 5);
  ASSERT_EQ(tableau.symbols.size(), (std::size_t{kRows} + 2) * width);
  for (std::size_t j = 0; j < width; ++j) {
    const std::string name(schema.names.name(tableau.columns[j]));
    for (std::size_t r = 0; r < kRows + 2; ++r) {
      const std::uint32_t symbol = tableau.symbols[r * width + j];
      // X and Y belong to row kRows alone, Z and W to the last row.
      const bool own = name == "X" || name == "Y"   ? r == kRows
                       : name == "Z" || name == "W" ? r == kRows + 1
                                                    : true;
      const std::uint32_t want =
          own ? JoinTableau::kDistinguished : static_cast<std::uint32_t>(r);
      ASSERT_EQ(symbol, want) << name << " row " << r;
    }
  }
}

// The random chases again with every other way of keeping the tableau,
// the dependencies visited even where every left side has one name at
// most: plain arrays, hashed cells, classes kept as bit sets from two,
// three or eight rows on (the default keeps them from eight or a 32nd of
// the rows), and rows grouped by their symbols one by one: the same
// verdicts and tableaux.
TEST(LosslessJoin, EveryWayOfKeepingTheTableau) {
  struct Way {
    const char* name;
    ChaseTuning tuning;
  };
  const std::size_t plain = ChaseTuning().plain_cells;
  const Way ways[] = {
      {"plain arrays", {plain, 0, true, 0, false}},
      {"hashed cells", {0, 0, true, 0, false}},
      {"classes of 2 as bits", {plain, 2, true, 0, false}},
      {"classes of 3 as bits", {plain, 3, true, 0, false}},
      {"classes of 8 as bits", {plain, 8, true, 0, false}},
      {"symbols not packed", {plain, 0, false, 0, false}},
      {"hashed, symbols not packed", {0, 0, false, 0, false}},
  };
  random_inputs::Rng rng(23);
  for (int i = 0; i < 900; ++i) {
    const std::string text = i % 3 == 0   ? random_inputs::join_input(rng)
                             : i % 3 == 1 ? random_inputs::hostile_input(rng)
                                          : random_inputs::near_input(rng);
    if (i % 9 == 2) expect_same_chase(text);
    SchemaInput schema = read_text(text);
    JoinTableau want;
    const LosslessJoin expected = chase_lossless_join(
        schema.decomposition, schema.dependencies, &want, KeepTableau::kAlways);
    for (const Way& way : ways) {
      JoinTableau got;
      const LosslessJoin join =
          chase_tuned(schema.decomposition, schema.dependencies, &got,
                      KeepTableau::kAlways, way.tuning);
      ASSERT_EQ(join.lossless, expected.lossless) << way.name << show(text);
      EXPECT_EQ(join.row, expected.row) << way.name << show(text);
      EXPECT_EQ(got.columns, want.columns) << way.name << show(text);
      EXPECT_EQ(got.symbols, want.symbols) << way.name << show(text);
    }
    if (HasFailure()) return;
  }
}

// A visit by classes stamps the rows it has looked at. From a first stamp
// just short of 2^32 the stamps wrap around within these small chases,
// after one, two or seven visits: the same verdicts and tableaux as from 0.
TEST(LosslessJoin, StampsWrapAround) {
  random_inputs::Rng rng(29);
  for (int i = 0; i < 600; ++i) {
    const std::string text = i % 3 == 0   ? random_inputs::join_input(rng)
                             : i % 3 == 1 ? random_inputs::hostile_input(rng)
                                          : random_inputs::near_input(rng);
    SchemaInput schema = read_text(text);
    JoinTableau want;
    const LosslessJoin expected = chase_lossless_join(
        schema.decomposition, schema.dependencies, &want, KeepTableau::kAlways);
    for (std::uint32_t visits : {1u, 2u, 7u}) {
      ChaseTuning tuning;
      tuning.first_stamp = 0u - visits;
      tuning.sweep_classes = false;
      JoinTableau got;
      const LosslessJoin join =
          chase_tuned(schema.decomposition, schema.dependencies, &got,
                      KeepTableau::kAlways, tuning);
      ASSERT_EQ(join.lossless, expected.lossless) << visits << show(text);
      EXPECT_EQ(join.row, expected.row) << visits << show(text);
      EXPECT_EQ(got.symbols, want.symbols) << visits << show(text);
    }
    if (HasFailure()) return;
  }
}

// Decompositions of up to 300 rows under dependencies with one name on the
// left at most, which the chase sweeps bundle by bundle: a few names held
// by many components (classes kept as bit sets, several joined through
// small listed ones), names of few (listed classes), names no component
// holds, cycles that bundle columns, empty left sides, and a name every
// component holds. The verdict and tableau, kept always, when lossy and
// not at all, are those of the dependencies visited; so is the tableau
// made as it is read, in blocks of rows of any size from any row.
std::string single_left_input(random_inputs::Rng& rng) {
  using random_inputs::pick;
  const std::size_t rows = pick(rng, 1, 300);
  const std::size_t names = pick(rng, 2, 40);
  const std::size_t hubs = pick(rng, 0, 3);
  auto name = [](std::size_t i) { return "n" + std::to_string(i); };
  std::string text;
  const bool everywhere = pick(rng, 0, 9) == 0;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line = everywhere ? "all," : "";
    for (std::size_t k = pick(rng, 1, 3); k > 0; --k) {
      // A hub in about every fourth component.
      const std::size_t i = hubs > 0 && pick(rng, 0, 3) == 0
                                ? pick(rng, 0, hubs - 1)
                                : pick(rng, 0, names - 1);
      line += name(i) + ",";
    }
    line.pop_back();
    text += line + "\n";
  }
  text += "\n";
  for (std::size_t d = pick(rng, 0, 2 * names); d > 0; --d) {
    // A name beyond `names` is held by no component.
    const std::size_t left = pick(rng, 0, names + 2);
    std::string line = pick(rng, 0, 19) == 0 ? "" : name(left);
    line += "->";
    for (std::size_t k = pick(rng, 1, 3); k > 0; --k) {
      line += name(pick(rng, 0, names + 2)) + ",";
    }
    line.pop_back();
    text += line + "\n";
  }
  return text;
}

TEST(LosslessJoin, SweptClassesAgreeWithTheVisits) {
  random_inputs::Rng rng(31);
  ChaseTuning visited;
  visited.sweep_classes = false;
  int lossless = 0, lossy = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string text = single_left_input(rng);
    SchemaInput schema = read_text(text);
    ASSERT_TRUE(single_left_sides(schema.dependencies)) << show(text);
    if (component_count(schema.decomposition) <= 40 && i % 5 == 0) {
      expect_same_chase(text);
    }
    for (KeepTableau keep : {KeepTableau::kAlways, KeepTableau::kWhenLossy}) {
      JoinTableau want, got;
      const LosslessJoin expected = chase_tuned(
          schema.decomposition, schema.dependencies, &want, keep, visited);
      const LosslessJoin join = chase_lossless_join(
          schema.decomposition, schema.dependencies, &got, keep);
      ASSERT_EQ(join.lossless, expected.lossless) << show(text);
      EXPECT_EQ(join.row, expected.row) << show(text);
      EXPECT_EQ(got.columns, want.columns) << show(text);
      EXPECT_EQ(got.symbols, want.symbols) << show(text);
      const LosslessJoin alone = chase_lossless_join(
          schema.decomposition, schema.dependencies, nullptr, keep);
      EXPECT_EQ(alone.lossless, expected.lossless) << show(text);
      EXPECT_EQ(alone.row, expected.row) << show(text);
      if (keep == KeepTableau::kAlways) ++(join.lossless ? lossless : lossy);
      JoinTableau made;
      chase_lossless_join(schema.decomposition, schema.dependencies, &made,
                          keep, TableauForm::kMadeAsRead);
      EXPECT_TRUE(made.symbols.empty()) << show(text);
      EXPECT_EQ(made.columns, want.columns) << show(text);
      if (want.columns.empty()) {
        EXPECT_EQ(made.made, nullptr) << show(text);
        continue;
      }
      ASSERT_NE(made.made, nullptr) << show(text);
      const std::size_t rows = component_count(schema.decomposition);
      const std::size_t width = want.columns.size();
      // Each block read between rows of a symbol no row has, which it
      // must leave as they are.
      constexpr std::uint32_t kUntouched = 0xFFFFFFF0u;
      std::vector<std::uint32_t> read;
      for (std::size_t first = 0; first < rows;) {
        const std::size_t count =
            std::min(rows - first, random_inputs::pick(rng, 1, 150));
        std::vector<std::uint32_t> block((count + 128) * width, kUntouched);
        made.rows(first, count, block.data() + 64 * width);
        read.insert(read.end(), block.begin() + 64 * width,
                    block.begin() + (64 + count) * width);
        block.erase(block.begin() + 64 * width,
                    block.begin() + (64 + count) * width);
        EXPECT_EQ(std::count(block.begin(), block.end(), kUntouched),
                  128 * width)
            << show(text) << " rows " << first << " to " << first + count;
        first += count;
      }
      EXPECT_EQ(read, want.symbols) << show(text);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(lossless, 100);
  EXPECT_GT(lossy, 100);
}

}  // namespace

}  // namespace fdpreserve::internal
