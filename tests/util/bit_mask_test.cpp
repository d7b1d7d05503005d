// The word primitives against their plain definitions: popcount against
// counting bit by bit, and the walk through the words of as many bits
// against every word below 2^n filtered by its count.
#include "fdpreserve/bit_mask.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/popcount.h"

namespace fdpreserve::internal {

namespace {

std::size_t bits_of(std::uint64_t word) {
  std::size_t count = 0;
  for (; word != 0; word >>= 1) count += word & 1;
  return count;
}

TEST(BitMask, PopcountCountsEveryBit) {
  const std::uint64_t words[] = {0,
                                 1,
                                 0x8000000000000000u,
                                 0xFFFFFFFFFFFFFFFFu,
                                 0x5555555555555555u,
                                 0x0123456789ABCDEFu,
                                 0xF0F0F0F00F0F0F0Fu};
  for (std::uint64_t word : words) {
    EXPECT_EQ(popcount(word), bits_of(word)) << std::hex << word;
  }
}

TEST(BitMask, WordsOfAsManyBitsComeInAscendingOrder) {
  for (std::size_t n = 1; n <= 12; ++n) {
    for (std::size_t k = 1; k <= n; ++k) {
      std::vector<std::size_t> want;
      for (std::size_t word = 0; word < (std::size_t{1} << n); ++word) {
        if (bits_of(word) == k) want.push_back(word);
      }
      std::vector<std::size_t> got;
      for (std::size_t word = (std::size_t{1} << k) - 1;
           word < (std::size_t{1} << n); word = next_of_as_many_bits(word)) {
        got.push_back(word);
      }
      EXPECT_EQ(got, want) << "n=" << n << " k=" << k;
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
