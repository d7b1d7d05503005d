// bit_mask.h: the word and bit arithmetic of the analysis's masks.
//
// A mask is a run of 64-bit words; bit i of the mask is bit i % 64 of word
// i / 64. Masks are over the positions of one component (bit p stands for
// its p-th attribute in id order), over all attribute ids, or over all
// components. The caller sizes every mask with mask_words() and keeps the
// bits past the end clear.
#ifndef FDPRESERVE_BIT_MASK_H_
#define FDPRESERVE_BIT_MASK_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/popcount.h"

namespace fdpreserve {

using MaskWord = std::uint64_t;
using Mask = std::vector<MaskWord>;

constexpr std::size_t kMaskWordBits = 64;

// The words a mask of `bits` bits takes.
inline std::size_t mask_words(std::size_t bits) {
  return (bits + kMaskWordBits - 1) / kMaskWordBits;
}

// The word of `bit` with only that bit set.
inline MaskWord mask_bit(std::size_t bit) {
  return MaskWord{1} << (bit % kMaskWordBits);
}

inline bool mask_test(const MaskWord* mask, std::size_t bit) {
  return (mask[bit / kMaskWordBits] & mask_bit(bit)) != 0;
}

inline void mask_set(MaskWord* mask, std::size_t bit) {
  mask[bit / kMaskWordBits] |= mask_bit(bit);
}

inline void mask_reset(MaskWord* mask, std::size_t bit) {
  mask[bit / kMaskWordBits] &= ~mask_bit(bit);
}

// True when no bit of `mask` is set.
inline bool mask_none(const Mask& mask) {
  for (MaskWord word : mask) {
    if (word != 0) return false;
  }
  return true;
}

// True when every bit set in `part` is set in `whole`, a mask of as many
// words.
inline bool mask_within(const Mask& part, const Mask& whole) {
  for (std::size_t w = 0; w < part.size(); ++w) {
    if ((part[w] & ~whole[w]) != 0) return false;
  }
  return true;
}

// Clears every bit of `mask` from `bit` on.
inline void mask_clear_from(Mask* mask, std::size_t bit) {
  for (std::size_t w = bit / kMaskWordBits; w < mask->size(); ++w) {
    (*mask)[w] &= w == bit / kMaskWordBits ? mask_bit(bit) - 1 : 0;
  }
}

// Makes `mask` a mask of `bits` bits, all clear.
inline void mask_clear(Mask* mask, std::size_t bits) {
  mask->assign(mask_words(bits), 0);
}

// Makes `mask` a mask of `bits` bits, all set.
inline void mask_fill(Mask* mask, std::size_t bits) {
  mask->assign(mask_words(bits), ~MaskWord{0});
  if (bits % kMaskWordBits != 0) mask->back() = mask_bit(bits) - 1;
}

inline std::size_t mask_count(const Mask& mask) {
  std::size_t count = 0;
  for (MaskWord word : mask) {
    count += popcount(word);
  }
  return count;
}

// The lowest set bit of a non-zero `word`, as a bit of the whole mask when
// `word` is its word number `index`.
inline std::size_t lowest_bit(MaskWord word, std::size_t index) {
  return index * kMaskWordBits +
         static_cast<std::size_t>(__builtin_ctzll(word));
}

// Calls visit(bit) for every set bit of `word`, word number `index` of its
// mask, lowest first.
template <typename Visit>
void for_each_bit(MaskWord word, std::size_t index, Visit visit) {
  for (; word != 0; word &= word - 1) visit(lowest_bit(word, index));
}

// The next word above the non-zero `word` with as many set bits, so that
// from (1 << k) - 1 every word of k bits comes in ascending order.
inline std::size_t next_of_as_many_bits(std::size_t word) {
  const std::size_t low = word & (~word + 1);
  const std::size_t carried = word + low;
  return (((carried ^ word) >> 2) / low) | carried;
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_BIT_MASK_H_
