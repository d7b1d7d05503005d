// name_hash_internal.h: the hash that names are looked up by, and the word
// loads that let a reader hash a name while it scans it.
//
// The hash takes a name eight bytes at a time, as words loaded from
// memory: every whole chunk of eight bytes, then the last 0 to 7 bytes as
// one more chunk (the bytes past the name zero), then the length. A reader
// hashes a name as it scans it: start from kNameHashBasis, name_hash_chunk()
// each chunk, then name_hash_finish(). name_hash() does the same for a
// whole name at once.
//
// The basis is drawn anew for every run, so that no input can be made of
// names that fall into the same slots of the name table (nor of lines with
// the same digest): where the names land, and so how long a lookup takes,
// is the same for every input, whatever its names. Nothing the tool
// writes depends on the hash.
#ifndef FDPRESERVE_SCHEMA_NAME_HASH_INTERNAL_H_
#define FDPRESERVE_SCHEMA_NAME_HASH_INTERNAL_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fdpreserve/hash.h"

namespace fdpreserve::internal {

// The basis, the chunk and the finish are the project's one word hash.
inline const std::uint64_t& kNameHashBasis = kHashBasis;

inline std::uint64_t name_hash_chunk(std::uint64_t h, std::uint64_t chunk) {
  return hash_word(h, chunk);
}

inline std::uint64_t name_hash_finish(std::uint64_t h, std::size_t length) {
  return hash_finish(h, length);
}

// The eight bytes at `bytes` as a word, in the order memory holds them.
inline std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The first `count` bytes (0 to 8) of a word loaded from memory, the others
// zero.
inline std::uint64_t first_bytes(std::uint64_t word, std::size_t count) {
  if (count >= 8) return word;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return count == 0 ? 0 : word & ~(~std::uint64_t{0} >> (8 * count));
#else
  return word & ((std::uint64_t{1} << (8 * count)) - 1);
#endif
}

// The first up to eight bytes of `name`, as first_bytes() gives them.
inline std::uint64_t name_head(std::string_view name) {
  std::uint64_t word = 0;
  std::memcpy(&word, name.data(), std::min<std::size_t>(name.size(), 8));
  return word;
}

// The hash of `name` from another basis (the tests' fixed one, say).
inline std::uint64_t name_hash(std::string_view name, std::uint64_t basis) {
  std::uint64_t h = basis;
  std::size_t at = 0;
  for (; name.size() - at >= 8; at += 8) {
    h = name_hash_chunk(h, load_word(name.data() + at));
  }
  h = name_hash_chunk(h, name_head(name.substr(at)));
  return name_hash_finish(h, name.size());
}

inline std::uint64_t name_hash(std::string_view name) {
  return name_hash(name, kNameHashBasis);
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_NAME_HASH_INTERNAL_H_
