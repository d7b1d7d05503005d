// hash.h: the word hash that the name table, the line digests and the
// keys of sets of ids are made of.
//
// A hash starts from a basis, takes one 64-bit word at a time with
// hash_word(), and ends with hash_finish(), which spreads every bit into
// the low ones that pick a slot. kHashBasis is drawn anew for every run,
// so that no input can be made of keys that fall into the same slots:
// nothing the tool writes depends on it.
#ifndef FDPRESERVE_HASH_H_
#define FDPRESERVE_HASH_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>

namespace fdpreserve {

// A basis of this run's own: from the system's random source where it has
// one, mixed with the time and an address.
inline std::uint64_t draw_hash_basis() {
  std::uint64_t basis = 0xCBF29CE484222325ull;
#ifndef __EMSCRIPTEN__  // the page has no random device, only the time
  try {
    std::random_device device;
    basis ^= (std::uint64_t{device()} << 32) ^ device();
  } catch (...) {
    // no random device: the time and the address alone
  }
#endif
  basis ^= static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  basis ^= reinterpret_cast<std::uintptr_t>(&basis) * 0x9E3779B97F4A7C15ull;
  return basis;
}

inline const std::uint64_t kHashBasis = draw_hash_basis();

inline std::uint64_t hash_word(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

inline std::uint64_t hash_finish(std::uint64_t h, std::size_t length) {
  h ^= length;
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// The hash of the ids from `first` to `last`, a set's or a list's.
template <typename Iterator>
std::uint64_t hash_ids(Iterator first, Iterator last,
                       std::uint64_t h = kHashBasis) {
  std::size_t count = 0;
  for (; first != last; ++first, ++count) {
    h = hash_word(h, static_cast<std::uint64_t>(*first));
  }
  return hash_finish(h, count);
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_HASH_H_
