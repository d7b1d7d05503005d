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
#include "test_support.h"

namespace {

using Rng = std::mt19937_64;

std::size_t pick(Rng& rng, std::size_t lo, std::size_t hi) {
  return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
}

std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    out += names[i];
  }
  return out;
}

std::vector<std::string> some(Rng& rng, const std::vector<std::string>& pool,
                              std::size_t lo, std::size_t hi) {
  std::vector<std::string> out(pick(rng, lo, hi));
  for (std::string& name : out) name = pool[pick(rng, 0, pool.size() - 1)];
  return out;  // duplicates stay: the reader drops them
}

std::string component_line(const std::vector<std::string>& names) {
  std::string line = join(names);
  return line.empty() ? "," : line;  // an empty line would end the section
}

// Small schemas with every kind of oddity: empty names and sides,
// duplicates, unused names, no components at all.
std::string small_input(Rng& rng) {
  static const std::vector<std::string> kAll = {"A", "B", "C", "D", "E",
                                                "F", "G", "",  " ", "\xFF"};
  std::vector<std::string> pool(kAll.begin(),
                                kAll.begin() + pick(rng, 1, kAll.size()));
  std::string text;
  std::size_t components = pick(rng, 0, 5);
  for (std::size_t i = 0; i < components; ++i) {
    text += component_line(some(rng, pool, 1, 4)) + "\n";
  }
  text += "\n";
  std::vector<std::string> lines;
  std::size_t deps = pick(rng, 0, 10);
  for (std::size_t i = 0; i < deps; ++i) {
    if (!lines.empty() && pick(rng, 0, 5) == 0) {
      lines.push_back(lines[pick(rng, 0, lines.size() - 1)]);
    } else {
      lines.push_back(join(some(rng, pool, 0, 3)) + "->" +
                      join(some(rng, pool, 0, 2)));
    }
  }
  for (const std::string& line : lines) text += line + "\n";
  if (!lines.empty() && pick(rng, 0, 3) == 0) text.pop_back();
  return text;
}

// A chain of two-attribute components with its links in random order,
// now and then one link missing or one extra component.
std::string chain_input(Rng& rng) {
  std::size_t k = pick(rng, 1, 12);
  auto name = [](std::size_t i) { return "a" + std::to_string(i); };
  std::string text;
  for (std::size_t i = 0; i < k; ++i) {
    text += name(i) + "," + name(i + 1) + "\n";
  }
  if (pick(rng, 0, 3) == 0) text += name(pick(rng, 0, k)) + ",x\n";
  text += "\n";
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < k; ++i) {
    if (pick(rng, 0, 6) != 0) lines.push_back(name(i + 1) + "->" + name(i));
  }
  lines.push_back(name(k) + "->" + name(0));
  lines.push_back(name(k) + "->x");
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Components wider than one 64-bit mask word.
std::string wide_input(Rng& rng) {
  std::vector<std::string> pool;
  std::size_t names = pick(rng, 70, 150);
  for (std::size_t i = 0; i < names; ++i)
    pool.push_back("n" + std::to_string(i));
  std::string text;
  std::size_t components = pick(rng, 1, 3);
  for (std::size_t i = 0; i < components; ++i) {
    std::size_t first = pick(rng, 0, names / 3);
    std::size_t last = pick(rng, std::min(names - 1, first + 64), names - 1);
    std::vector<std::string> part(pool.begin() + first,
                                  pool.begin() + last + 1);
    text += join(part) + "\n";
  }
  text += "\n";
  std::size_t deps = pick(rng, 1, 20);
  for (std::size_t i = 0; i < deps; ++i) {
    text +=
        join(some(rng, pool, 0, 2)) + "->" + join(some(rng, pool, 0, 2)) + "\n";
  }
  return text;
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
    ASSERT_EQ(preserves_at(analysis, i), expected)
        << show(text) << " dependency " << i;
    // The whole of Z, as the explanations report it.
    Dependency d = dependency(schema.dependencies, i);
    ASSERT_EQ(reach_all(analysis, d), expected) << show(text) << " " << i;
    const std::vector<AttributeId>& z = analysis->reached;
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
    Analysis analysis =
        make_analysis(schema.decomposition, schema.dependencies);
    expect_agreement(text, &analysis, schema);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(Differential, SmallSchemas) { run_seeds(small_input, 1, 4000); }
TEST(Differential, Chains) { run_seeds(chain_input, 2, 400); }
TEST(Differential, WideComponents) { run_seeds(wide_input, 3, 200); }

// The same inputs with the memo dropped after nearly every entry, the
// stamps about to wrap around, and probes that give up at once or soon.
TEST(Differential, MemoLimitsAndStampWrapAround) {
  Rng rng(4);
  for (int i = 0; i < 500; ++i) {
    std::string text = i % 2 ? small_input(rng) : chain_input(rng);
    SchemaInput schema = read_text(text);
    Analysis analysis =
        make_analysis(schema.decomposition, schema.dependencies);
    analysis.memo.word_limit = 3;
    analysis.probe_budget = static_cast<std::size_t>(i % 3);
    analysis.closure_stamp = std::numeric_limits<std::uint32_t>::max() - 2;
    analysis.reach_stamp = std::numeric_limits<std::uint32_t>::max() - 1;
    for (int round = 0; round < 3; ++round) {
      expect_agreement(text, &analysis, schema);
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
