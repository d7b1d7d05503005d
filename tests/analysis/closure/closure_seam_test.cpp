// The word closure and the counting closure, the two the analysis picks
// between at 64 ids, on random lists of up to 64 names: the same closure
// of every set, and the same part of it inside any target, both as the
// textbook closure gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/closure/closure_internal.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using Rng = std::mt19937_64;

std::size_t pick(Rng& rng, std::size_t lo, std::size_t hi) {
  return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
}

// A random subset of the ids below n, of lo to hi ids, sorted.
std::vector<AttributeId> subset(Rng& rng, std::size_t n, std::size_t lo,
                                std::size_t hi) {
  std::vector<AttributeId> ids(n);
  for (std::size_t i = 0; i < n; ++i) ids[i] = static_cast<AttributeId>(i);
  std::shuffle(ids.begin(), ids.end(), rng);
  ids.resize(std::min(n, pick(rng, lo, hi)));
  std::sort(ids.begin(), ids.end());
  return ids;
}

// An input over names n0 to n{count - 1}, all named by the component line
// so that their ids are 0 to count - 1: dependencies with left sides of
// none to a few names (sometimes most of them), right sides of none to a
// few, and chains that make closures long.
std::string random_input(Rng& rng, std::size_t count) {
  auto name = [](std::size_t i) { return "n" + std::to_string(i); };
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + name(i);
  text += "\n\n";
  const std::size_t deps = pick(rng, 0, 3 * count);
  for (std::size_t k = 0; k < deps; ++k) {
    std::vector<AttributeId> left, right;
    switch (pick(rng, 0, 5)) {
      case 0:  // a link of a chain
      {
        const std::size_t from = pick(rng, 0, count - 1);
        left = {static_cast<AttributeId>(from)};
        right = {static_cast<AttributeId>((from + 1) % count)};
        break;
      }
      case 1:  // a long left side
        left = subset(rng, count, count / 2, count);
        right = subset(rng, count, 1, 3);
        break;
      default:
        left = subset(rng, count, 0, 3);
        right = subset(rng, count, 0, 4);
    }
    std::string line;
    for (std::size_t i = 0; i < left.size(); ++i) {
      line += (i ? "," : "") + name(left[i]);
    }
    line += "->";
    for (std::size_t i = 0; i < right.size(); ++i) {
      line += (i ? "," : "") + name(right[i]);
    }
    text += line + "\n";
  }
  return text;
}

std::vector<AttributeId> inside(const std::vector<AttributeId>& set,
                                const std::vector<AttributeId>& target) {
  std::vector<AttributeId> both;
  std::set_intersection(set.begin(), set.end(), target.begin(), target.end(),
                        std::back_inserter(both));
  return both;
}

TEST(ClosureSeam, WordsAndCountingAgreeUpTo64Names) {
  Rng rng(21);
  for (int i = 0; i < 600; ++i) {
    // Every size, and the sizes at the seam more often.
    const std::size_t count = i % 3 == 0 ? pick(rng, 1, 64) : pick(rng, 60, 64);
    const std::string text = random_input(rng, count);
    const SchemaInput schema = read_text(text);
    ASSERT_EQ(schema.names.count(), count) << show(text);
    const auto list = reference::from_lists(schema.names, schema.dependencies);
    // The counting closure's stamps wrap around in some runs.
    const std::uint32_t first_stamp =
        i % 5 == 0 ? std::numeric_limits<std::uint32_t>::max() - 2 : 0;
    ClosureSeam seam(schema.dependencies, count, first_stamp);
    ASSERT_TRUE(seam.fits());
    const std::vector<AttributeId> all = subset(rng, count, count, count);
    EXPECT_TRUE(seam.by_words({}).empty()) << show(text);
    for (int q = 0; q < 40; ++q) {
      const std::vector<AttributeId> seed = subset(rng, count, 1, 6);
      const std::vector<AttributeId> words = seam.by_words(seed);
      // The textbook closure is slow: a few seeds an input.
      if (q < 2) {
        ASSERT_EQ(
            reference::names_of(schema.names,
                                {words.data(), words.data() + words.size()}),
            reference::closure(
                reference::names_of(schema.names,
                                    {seed.data(), seed.data() + seed.size()}),
                list))
            << show(text);
      }
      std::vector<AttributeId> counted;
      ASSERT_TRUE(seam.by_counting(all, seed, ClosureSeam::kNoBudget, &counted))
          << show(text);
      ASSERT_EQ(counted, words) << show(text);

      // Inside a target holding the seed, within a budget or without.
      std::vector<AttributeId> target = subset(rng, count, 0, count);
      target.insert(target.end(), seed.begin(), seed.end());
      std::sort(target.begin(), target.end());
      target.erase(std::unique(target.begin(), target.end()), target.end());
      const std::size_t budget =
          q % 2 == 0 ? ClosureSeam::kNoBudget : pick(rng, 0, 4 * count);
      if (seam.by_counting(target, seed, budget, &counted)) {
        ASSERT_EQ(counted, inside(words, target)) << show(text);
      } else {
        ASSERT_NE(budget, ClosureSeam::kNoBudget) << show(text);
      }

      // Whether one name alone reaches all of the target.
      const std::size_t position = pick(rng, 0, target.size() - 1);
      const std::vector<AttributeId> alone = seam.by_words({target[position]});
      bool whole = false;
      if (seam.reaches_whole(target, position, budget, &whole)) {
        EXPECT_EQ(whole, inside(alone, target) == target) << show(text);
      } else {
        ASSERT_NE(budget, ClosureSeam::kNoBudget) << show(text);
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
