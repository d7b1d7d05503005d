// Seeded random inputs through the fast analysis and the textbook one: both
// must find the same dependencies preserved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/index/analysis_index_internal.h"
#include "analysis/preservation/dependency_analysis_internal.h"
#include "fdpreserve/dependency_analysis.h"
#include "reordered_lists.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using random_inputs::chain_input;
using random_inputs::hostile_input;
using random_inputs::long_left_input;
using random_inputs::Rng;
using random_inputs::small_input;
using random_inputs::wide_input;

// Replays the derivation of dependency `i` under the textbook closure: each
// step must add exactly the names closure(Z & R) & R adds to Z, none may add
// nothing, and the steps must stop as soon as Z holds the right side (for
// a lost dependency, at the whole of Z).
void expect_derivation_replays(const std::string& text, Analysis* analysis,
                               const SchemaInput& schema, std::size_t i) {
  auto components = reference::from_lists(schema.names, schema.decomposition);
  auto list = reference::from_lists(schema.names, schema.dependencies);
  const reference::Dependency& d = list[i];
  auto holds_right = [&](const reference::AttributeSet& z) {
    return std::includes(z.begin(), z.end(), d.right.begin(), d.right.end());
  };
  reference::AttributeSet z = d.left;
  for (const DerivationStep& step : analysis->derivation(i)) {
    ASSERT_FALSE(holds_right(z)) << show(text) << " dependency " << i;
    ASSERT_LT(step.component, components.size()) << show(text);
    const reference::AttributeSet& r = components[step.component];
    reference::AttributeSet part, added;
    std::set_intersection(z.begin(), z.end(), r.begin(), r.end(),
                          std::inserter(part, part.end()));
    for (const std::string& name : reference::closure(part, list)) {
      if (r.count(name) != 0 && z.count(name) == 0) added.insert(name);
    }
    ASSERT_FALSE(added.empty()) << show(text) << " dependency " << i;
    ASSERT_EQ(reference::names_of(
                  schema.names,
                  {step.adds.data(), step.adds.data() + step.adds.size()}),
              added)
        << show(text) << " dependency " << i;
    z.insert(added.begin(), added.end());
  }
  if (reference::preserves(d, components, list)) {
    EXPECT_TRUE(holds_right(z)) << show(text) << " dependency " << i;
    // No step is there for nothing: each adds a name of the right side or
    // of the component of a later step.
    const std::vector<DerivationStep> steps = analysis->derivation(i);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      reference::AttributeSet used = d.right;
      for (std::size_t j = k + 1; j < steps.size(); ++j) {
        const reference::AttributeSet& r = components[steps[j].component];
        used.insert(r.begin(), r.end());
      }
      const reference::AttributeSet adds = reference::names_of(
          schema.names,
          {steps[k].adds.data(), steps[k].adds.data() + steps[k].adds.size()});
      EXPECT_TRUE(
          std::any_of(adds.begin(), adds.end(),
                      [&](const auto& a) { return used.count(a) != 0; }))
          << show(text) << " dependency " << i << " step " << k;
    }
  } else {
    EXPECT_EQ(z, reference::reach(d, components, list))
        << show(text) << " dependency " << i;
  }
}

// Compares every dependency's verdict and the count on one input.
void expect_agreement(const std::string& text, Analysis* analysis,
                      const SchemaInput& schema) {
  auto ref_components =
      reference::from_lists(schema.names, schema.decomposition);
  auto ref_list = reference::from_lists(schema.names, schema.dependencies);
  std::size_t n = ref_list.size();
  std::size_t count = 0;
  std::size_t leading = n;
  for (std::size_t i = 0; i < n; ++i) {
    bool expected = reference::preserves(ref_list[i], ref_components, ref_list);
    ASSERT_EQ(analysis->preserves(i), expected)
        << show(text) << " dependency " << i;
    // The whole of Z, as the explanations report it.
    const std::vector<AttributeId> z = analysis->reach(i);
    ASSERT_TRUE(std::is_sorted(z.begin(), z.end())) << show(text) << " " << i;
    ASSERT_EQ(
        reference::names_of(schema.names, {z.data(), z.data() + z.size()}),
        reference::reach(ref_list[i], ref_components, ref_list))
        << show(text) << " dependency " << i;
    expect_derivation_replays(text, analysis, schema, i);
    if (testing::Test::HasFatalFailure()) return;
    if (expected) ++count;
    if (!expected && leading == n) leading = i;
  }
  EXPECT_EQ(reference::count_preserved(ref_components, ref_list), count);
  EXPECT_EQ(count_preserved(schema.decomposition, schema.dependencies), count)
      << show(text);
  EXPECT_EQ(leading_preserved(schema.decomposition, schema.dependencies),
            leading)
      << show(text);
}

using Generator = std::string (*)(Rng&);

// An analysis that indexes and tests in slices of one dependency, on three
// threads, gives the answers of the one-thread analysis: the same
// dependencies lost, the same Z for each, and the same leading count.
void expect_same_in_slices(const std::string& text, const SchemaInput& schema,
                           Analysis* analysis) {
  const IndexLayout whole = index_layout(
      schema.decomposition, schema.dependencies, 1, std::size_t{1} << 15);
  const IndexLayout sliced =
      index_layout(schema.decomposition, schema.dependencies, 3, 1);
  ASSERT_EQ(sliced.attribute_count, whole.attribute_count) << show(text);
  EXPECT_EQ(sliced.adding_dependency, whole.adding_dependency) << show(text);
  EXPECT_EQ(sliced.single_right, whole.single_right) << show(text);
  EXPECT_EQ(sliced.left_size, whole.left_size) << show(text);
  EXPECT_EQ(sliced.empty_left, whole.empty_left) << show(text);
  EXPECT_EQ(sliced.components_of, whole.components_of) << show(text);
  EXPECT_EQ(sliced.dependencies_led_by, whole.dependencies_led_by)
      << show(text);
  AnalysisOptions options;
  options.threads = 3;
  AnalysisTuning tuning;
  tuning.min_dependencies_per_slice = 1;
  tuning.min_dependencies_per_test_thread = 1;
  Analysis in_slices = AnalysisInternal::tuned(
      schema.decomposition, schema.dependencies, options, tuning);
  std::vector<std::size_t> lost;
  for (std::size_t i = 0; i < dependency_count(schema.dependencies); ++i) {
    if (!analysis->preserves(i)) lost.push_back(i);
    ASSERT_EQ(in_slices.reach(i), analysis->reach(i))
        << show(text) << " dependency " << i;
  }
  EXPECT_EQ(in_slices.lost(), lost) << show(text);
  EXPECT_EQ(in_slices.leading_preserved(),
            lost.empty() ? dependency_count(schema.dependencies) : lost[0])
      << show(text);
}

void run_seeds(Generator generate, std::uint64_t seed, int inputs) {
  Rng rng(seed);
  for (int i = 0; i < inputs; ++i) {
    std::string text = generate(rng);
    SchemaInput schema = read_text(text);
    Analysis analysis(schema.decomposition, schema.dependencies);
    expect_agreement(text, &analysis, schema);
    if (testing::Test::HasFatalFailure()) return;
    expect_same_in_slices(text, schema, &analysis);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(Differential, SmallSchemas) { run_seeds(small_input, 1, 4000); }
TEST(Differential, Chains) { run_seeds(chain_input, 2, 400); }
TEST(Differential, WideComponents) { run_seeds(wide_input, 3, 200); }
TEST(Differential, HostileShapes) { run_seeds(hostile_input, 5, 300); }
TEST(Differential, LongLeftSides) { run_seeds(long_left_input, 6, 60); }
TEST(Differential, Hubs) { run_seeds(random_inputs::hub_input, 7, 150); }
TEST(Differential, Grids) { run_seeds(random_inputs::grid_input, 8, 60); }
TEST(Differential, FarChains) {
  run_seeds(random_inputs::far_chain_input, 10, 400);
}
TEST(Differential, Dags) { run_seeds(random_inputs::dag_input, 12, 100); }
TEST(Differential, Rings) { run_seeds(random_inputs::ring_input, 15, 200); }

// Every shape with the closures of all names found together at the first
// probe, 256 names a pass, instead of one closure at a time; and a few
// names a pass, so that a small input takes many passes, each visiting
// only what its names reach and clearing it for the next.
TEST(Differential, ClosuresOfEveryNameTogether) {
  const Generator generators[] = {small_input,
                                  chain_input,
                                  wide_input,
                                  hostile_input,
                                  long_left_input,
                                  random_inputs::hub_input,
                                  random_inputs::grid_input,
                                  random_inputs::far_chain_input,
                                  random_inputs::dag_input,
                                  random_inputs::ring_input};
  constexpr int kGenerators = static_cast<int>(std::size(generators));
  Rng rng(14);
  for (int i = 0; i < 600; ++i) {
    const std::string text = generators[i % kGenerators](rng);
    SchemaInput schema = read_text(text);
    AnalysisTuning tuning;
    tuning.single_closures_after = 0;
    if (i % 2 == 1) tuning.saturation_run_limit = 3;
    if (i % 4 >= 2) tuning.single_closure_batch = 1 + (i / 4) % 5;
    Analysis analysis = AnalysisInternal::tuned(
        schema.decomposition, schema.dependencies, AnalysisOptions(), tuning);
    expect_agreement(text, &analysis, schema);
    if (HasFatalFailure()) return;
  }
}

// The same lists with their lines and names in a random order, with the
// saturation runs as kept by default and spent after a few: every
// dependency keeps its verdict and its Z, the names renamed.
TEST(Differential, ReorderedLinesAndNames) {
  const Generator generators[] = {small_input,
                                  chain_input,
                                  hostile_input,
                                  random_inputs::hub_input,
                                  random_inputs::grid_input,
                                  random_inputs::far_chain_input,
                                  random_inputs::ring_input};
  Rng rng(9);
  for (int i = 0; i < 1400; ++i) {
    const std::string text = generators[i % 7](rng);
    SchemaInput schema = read_text(text);
    Analysis analysis(schema.decomposition, schema.dependencies);
    const ReorderedLists other =
        reorder(schema.decomposition, schema.dependencies, schema.names.count(),
                static_cast<std::uint64_t>(i));
    AnalysisTuning tuning;
    if (i % 2 == 1) tuning.saturation_run_limit = 3;
    Analysis reordered = AnalysisInternal::tuned(
        other.decomposition, other.dependencies, AnalysisOptions(), tuning);
    const std::size_t n = dependency_count(schema.dependencies);
    std::vector<std::size_t> lost;
    for (std::size_t d = 0; d < n; ++d) {
      const std::size_t at = other.dependency_at[d];
      ASSERT_EQ(reordered.preserves(at), analysis.preserves(d))
          << show(text) << " dependency " << d;
      std::vector<AttributeId> z;
      for (AttributeId a : analysis.reach(d)) z.push_back(other.id_of[a]);
      std::sort(z.begin(), z.end());
      ASSERT_EQ(reordered.reach(at), z) << show(text) << " dependency " << d;
      if (!analysis.preserves(d)) lost.push_back(at);
    }
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ(reordered.lost(), lost) << show(text);
  }
}

// The same inputs with the memo dropped after nearly every entry, the
// stamps about to wrap around, probes that give up at once or soon, and
// with few probes per closure or the saturation runs spent or off.
TEST(Differential, MemoLimitsAndStampWrapAround) {
  Rng rng(4);
  for (int i = 0; i < 500; ++i) {
    std::string text = i % 4 == 0   ? small_input(rng)
                       : i % 4 == 1 ? chain_input(rng)
                       : i % 4 == 2 ? hostile_input(rng)
                                    : random_inputs::far_chain_input(rng);
    SchemaInput schema = read_text(text);
    AnalysisTuning tuning;
    tuning.memo_word_limit = 3;
    tuning.probe_budget = static_cast<std::size_t>(i % 3);
    // The paths taken when probing stops early or the saturation runs are
    // spent.
    if (i % 4 == 1) tuning.probes_per_closure = i % 8 == 1 ? 0 : 1;
    if (i % 4 == 2) tuning.saturation_run_limit = i % 8 == 2 ? 0 : 3;
    tuning.first_stamp = std::numeric_limits<std::uint32_t>::max() - 2;
    Analysis analysis = AnalysisInternal::tuned(
        schema.decomposition, schema.dependencies, AnalysisOptions(), tuning);
    for (int round = 0; round < 3; ++round) {
      expect_agreement(text, &analysis, schema);
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
