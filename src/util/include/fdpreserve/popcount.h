// popcount.h: the number of set bits of a word.
//
// Without -mpopcnt the compiler's builtin is a call into its runtime
// library; the SWAR count here is a few shifts and one multiply, inline.
#ifndef FDPRESERVE_POPCOUNT_H_
#define FDPRESERVE_POPCOUNT_H_

#include <cstddef>
#include <cstdint>

namespace fdpreserve {

inline std::size_t popcount(std::uint64_t word) {
#if defined(__POPCNT__)
  return static_cast<std::size_t>(__builtin_popcountll(word));
#else
  word -= (word >> 1) & 0x5555555555555555ull;
  word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::size_t>((word * 0x0101010101010101ull) >> 56);
#endif
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_POPCOUNT_H_
