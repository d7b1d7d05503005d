// name_scan.h: splits a name list of a line eight bytes at a time.
//
// The comma separates names everywhere; on a left side the first
// hyphen-minus ends the side. Each name is hashed (see name_hash_internal.h) as
// it is scanned, and the word of its first bytes kept, so that the name table
// rarely needs to look at the bytes again.
#ifndef FDPRESERVE_SCHEMA_NAME_SCAN_H_
#define FDPRESERVE_SCHEMA_NAME_SCAN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "schema/name_hash_internal.h"

namespace fdpreserve::internal {

// The bytes of `word` equal to `byte`, as the top bit of each. Bytes above
// the lowest match may be marked wrongly (the subtraction borrows), so
// only the lowest mark is exact, and only it is used.
inline std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & (kOnes << 7);
}

// How many of the first eight bytes of `word` come before the first one
// that ends a name: a comma, or on a left side a hyphen-minus; 8 when none
// does.
template <bool kLeftSide>
inline std::size_t bytes_before_stop(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  std::size_t k = 0;
  for (; k < 8; ++k) {
    const char c = static_cast<char>(word >> (56 - 8 * k));
    if (c == ',' || (kLeftSide && c == '-')) break;
  }
  return k;
#else
  std::uint64_t stops = bytes_equal(word, ',');
  if (kLeftSide) stops |= bytes_equal(word, '-');
  return stops == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(stops)) / 8;
#endif
}

// Splits the names of line[pos, end) at commas, on a left side stopping at
// the first hyphen-minus, and calls visit(name, hash, head) for each, empty
// ones included, in order and with duplicates: 'A,,B' gives 'A', '' and 'B';
// 'A,' gives only 'A'; nothing when pos is at or past the end. Returns the
// position where it stopped. The line must be followed by eight bytes that
// may be loaded.
template <bool kLeftSide, typename Visit>
std::size_t split_names(std::string_view line, std::size_t pos, Visit visit) {
  const char* bytes = line.data();
  const std::size_t end = line.size();
  while (pos < end && !(kLeftSide && bytes[pos] == '-')) {
    const std::size_t first = pos;
    std::uint64_t h = kNameHashBasis;
    std::uint64_t head = 0;
    for (;;) {
      const std::uint64_t word = load_word(bytes + pos);
      const std::size_t k =
          std::min(bytes_before_stop<kLeftSide>(word), end - pos);
      if (k == 8) {
        if (pos == first) head = word;
        h = name_hash_chunk(h, word);
        pos += 8;
        continue;
      }
      const std::uint64_t chunk = first_bytes(word, k);
      if (pos == first) head = chunk;
      h = name_hash_chunk(h, chunk);
      pos += k;
      break;
    }
    visit(std::string_view(bytes + first, pos - first),
          name_hash_finish(h, pos - first), head);
    if (pos < end && bytes[pos] == ',') ++pos;
  }
  return pos;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_NAME_SCAN_H_
