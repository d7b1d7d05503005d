// Grouping rows by their keys, packed into words or compared one by one,
// held to a plain grouping by map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/chase/lossless_join_internal.h"

namespace fdpreserve::internal {

namespace {

using Groups = std::vector<std::vector<std::uint32_t>>;

// The candidates of each key that two or more share, keys ascending; the
// rows of a group sorted, since a grouping gives them in no set order.
Groups plain_groups(const std::vector<std::uint32_t>& candidates,
                    const std::vector<std::uint32_t>& keys, std::size_t width) {
  std::map<std::vector<std::uint32_t>, std::vector<std::uint32_t>> by_key;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(c * width);
    by_key[std::vector<std::uint32_t>(
               first, first + static_cast<std::ptrdiff_t>(width))]
        .push_back(candidates[c]);
  }
  Groups groups;
  for (auto& entry : by_key) {
    if (entry.second.size() < 2) continue;
    std::sort(entry.second.begin(), entry.second.end());
    groups.push_back(entry.second);
  }
  return groups;
}

Groups found(const RowGroups& groups) {
  Groups out;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::uint32_t> rows(groups.group(g),
                                    groups.group(g) + groups.group_size(g));
    std::sort(rows.begin(), rows.end());
    out.push_back(rows);
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<std::uint32_t> candidates;
  std::size_t width;
  std::size_t symbol_bits;
  std::vector<std::uint32_t> keys;  // width a candidate
};

TEST(RowGrouping, MatchesThePlainGrouping) {
  const std::uint32_t top30 = (1u << 30) - 1;
  const Case cases[] = {
      {"no candidates", {}, 1, 4, {}},
      {"one candidate", {7}, 1, 4, {3}},
      {"all alike", {0, 1, 2, 3}, 2, 3, {5, 1, 5, 1, 5, 1, 5, 1}},
      {"all apart", {0, 1, 2, 3}, 1, 3, {4, 2, 7, 0}},
      {"apart in the last bundle only",
       {3, 4, 5, 6},
       3,
       4,
       {9, 9, 1, 9, 9, 2, 9, 9, 1, 9, 9, 2}},
      // The high bits of one bundle must not run into the next.
      {"keys at the top of their bits",
       {10, 20, 30, 40, 50},
       2,
       3,
       {7, 0, 3, 4, 7, 0, 3, 4, 0, 7}},
      {"rows out of order", {9, 2, 5, 0, 8}, 1, 2, {1, 0, 1, 0, 2}},
      // 2 * 30 bits of key and 3 of place fill a word: packed.
      {"a word exactly",
       {1, 2, 3, 4},
       2,
       30,
       {top30, 0, top30, 0, 0, top30, top30, 1}},
      // 3 * 30 bits do not fit: compared one by one.
      {"too wide to pack",
       {1, 2, 3, 4},
       3,
       30,
       {top30, 5, 0, top30, 5, 0, top30, 5, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    for (bool pack : {true, false}) {
      GroupingScratch scratch;
      RowGroups groups;
      group_by_keys(c.candidates, c.keys, c.width, c.symbol_bits, pack,
                    &scratch, &groups);
      EXPECT_EQ(found(groups), plain_groups(c.candidates, c.keys, c.width))
          << c.name << (pack ? ", packed" : ", compared");
    }
  }
}

// Random keys with few symbols, so that many rows share them; each
// grouping adds to the groups of the one before, with the same scratch.
TEST(RowGrouping, RandomGroupsAddUp) {
  std::mt19937_64 rng(31);
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  for (bool pack : {true, false}) {
    GroupingScratch scratch;
    RowGroups groups;
    Groups want;
    for (int i = 0; i < 300; ++i) {
      const std::size_t width = pick(1, 4);
      const std::size_t symbol_bits = pick(1, 20);
      const std::size_t symbols = std::min<std::size_t>(
          pick(1, 6), (std::size_t{1} << symbol_bits) - 1);
      std::vector<std::uint32_t> candidates(pick(0, 40));
      for (std::uint32_t& row : candidates) {
        row = static_cast<std::uint32_t>(pick(0, 1000));
      }
      std::vector<std::uint32_t> keys(candidates.size() * width);
      for (std::uint32_t& key : keys) {
        // Symbols spread over the whole range of their bits.
        key = static_cast<std::uint32_t>(
            (pick(0, symbols) * ((std::size_t{1} << symbol_bits) - 1)) /
            symbols);
      }
      group_by_keys(candidates, keys, width, symbol_bits, pack, &scratch,
                    &groups);
      const Groups more = plain_groups(candidates, keys, width);
      want.insert(want.end(), more.begin(), more.end());
      ASSERT_EQ(found(groups), want)
          << "grouping " << i << " width " << width << " bits " << symbol_bits;
    }
  }
}

TEST(RowGrouping, BitsToHold) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 0},
      {1, 1},
      {2, 2},
      {3, 2},
      {4, 3},
      {255, 8},
      {256, 9},
      {std::size_t{1} << 63, 64},
      {~std::size_t{0}, 64},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_to_hold(c.first), c.second) << c.first;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
