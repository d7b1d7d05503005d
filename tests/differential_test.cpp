// Seeded random inputs through the fast analysis and the textbook one: both
// must find the same dependencies preserved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dependency_analysis.h"
#include "random_inputs.h"
#include "test_support.h"

namespace {

using random_inputs::chain_input;
using random_inputs::Rng;
using random_inputs::small_input;
using random_inputs::wide_input;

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

void run_seeds(Generator generate, std::uint64_t seed, int inputs) {
  Rng rng(seed);
  for (int i = 0; i < inputs; ++i) {
    std::string text = generate(rng);
    SchemaInput schema = read_text(text);
    Analysis analysis(schema.decomposition, schema.dependencies);
    expect_agreement(text, &analysis, schema);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(Differential, SmallSchemas) { run_seeds(small_input, 1, 4000); }
TEST(Differential, Chains) { run_seeds(chain_input, 2, 400); }
TEST(Differential, WideComponents) { run_seeds(wide_input, 3, 200); }

// The same inputs with the memo dropped after nearly every entry, the
// stamps about to wrap around, probes that give up at once or soon, and
// without the per-attribute masks.
TEST(Differential, MemoLimitsAndStampWrapAround) {
  Rng rng(4);
  for (int i = 0; i < 500; ++i) {
    std::string text = i % 2 ? small_input(rng) : chain_input(rng);
    SchemaInput schema = read_text(text);
    AnalysisOptions options;
    options.memo_word_limit = 3;
    options.probe_budget = static_cast<std::size_t>(i % 3);
    // The paths taken when the per-attribute masks would be too big.
    if (i % 4 == 1) options.component_mask_word_limit = 0;
    if (i % 4 == 2) options.attribute_mask_word_limit = 0;
    options.first_stamp = std::numeric_limits<std::uint32_t>::max() - 2;
    Analysis analysis(schema.decomposition, schema.dependencies, options);
    for (int round = 0; round < 3; ++round) {
      expect_agreement(text, &analysis, schema);
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
