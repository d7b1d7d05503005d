// closure_memo.h: the memo table of closures inside components.
//
// An open-addressing hash table from a component and a key mask over its
// positions to a value mask of the same size, every key and value back to
// back in one array of words. Past a limit of words it is emptied and
// started afresh, so it never holds more. Lookups are inline: the
// preservation test makes one for every component it closes. Nothing here
// fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_CLOSURE_MEMO_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_MEMO_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// A hash table from (component, key mask) to a value mask of the same size.
class ClosureMemo {
 public:
  explicit ClosureMemo(std::size_t word_limit);

  // Where a key is, or belongs.
  struct Place {
    std::uint64_t hash;
    std::size_t slot;
    const MaskWord* value;  // the stored value, or nullptr when absent
  };

  // Looks up the `words` words of `key` for component `c`.
  Place find(std::uint32_t c, const MaskWord* key, std::size_t words) const {
    const std::uint64_t hash = hash_key(c, key, words);
    const std::size_t slot = probe(hash, c, key, words);
    const std::size_t offset = slots_[slot].offset;
    return {hash, slot, offset == kEmpty ? nullptr : &words_[offset + words]};
  }
  // Stores `value` for a key that find() gave `place` for, with nothing
  // inserted since.
  void insert(Place place, std::uint32_t c, const MaskWord* key,
              const MaskWord* value, std::size_t words);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t offset = kEmpty;  // key words, then as many value words
    std::uint32_t component = 0;
  };
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

  static std::uint64_t hash_key(std::uint32_t c, const MaskWord* words,
                                std::size_t count) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull * (c + 1ull);
    for (std::size_t i = 0; i < count; ++i) {
      h ^= words[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 33;
    }
    return h;
  }
  // The slot of the key, or the empty one where it belongs.
  std::size_t probe(std::uint64_t hash, std::uint32_t c, const MaskWord* key,
                    std::size_t words) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.offset == kEmpty) return i;
      if (slot.hash == hash && slot.component == c &&
          std::equal(
              key, key + words,
              words_.begin() + static_cast<std::ptrdiff_t>(slot.offset))) {
        return i;
      }
    }
  }
  void grow();

  std::vector<Slot> slots_;  // a power-of-two size
  Mask words_;
  std::size_t entries_ = 0;
  std::size_t word_limit_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CLOSURE_MEMO_H_
