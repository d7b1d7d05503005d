// attributes.h: the shared types of a schema.
//
// An attribute name is a byte string taken from the input as it stands: it may
// be empty and may hold any byte, NUL and bytes 80 to FF included. Names are
// interned: each distinct name gets a small id, in order of first appearance,
// and two names are the same attribute only when their bytes are equal.
//
// A set of attributes is a sorted, duplicate-free run of ids. The components
// of a decomposition and the two sides of every dependency are kept back to
// back in flat arrays with 32-bit offsets, so a list of a million
// dependencies costs a few bytes per name instead of a container per set. The
// lists are filled once by the reader and only read afterwards.
//
// Nothing here fails except by running out of memory, and interning, which
// refuses a new name once every id is taken.
#ifndef FDPRESERVE_ATTRIBUTES_H_
#define FDPRESERVE_ATTRIBUTES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using AttributeName = std::string;
using AttributeId = std::uint32_t;

// The hash that AttributeNames keys its names by. It takes a name eight
// bytes at a time, as words loaded from memory: every whole chunk of eight
// bytes, then the last 0 to 7 bytes as one more chunk (the bytes past the
// name zero), then the length. A reader can so hash a name with word loads
// while it scans it: start from kNameHashBasis, name_hash_chunk() each
// chunk, then name_hash_finish().
constexpr std::uint64_t kNameHashBasis = 0xCBF29CE484222325ull;

inline std::uint64_t name_hash_chunk(std::uint64_t h, std::uint64_t chunk) {
  h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// Spreads every bit of the running hash into the low bits that pick a slot.
inline std::uint64_t name_hash_finish(std::uint64_t h, std::size_t length) {
  h ^= length;
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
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

inline std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = kNameHashBasis;
  std::size_t at = 0;
  for (; name.size() - at >= 8; at += 8) {
    h = name_hash_chunk(h, load_word(name.data() + at));
  }
  h = name_hash_chunk(h, name_head(name.substr(at)));
  return name_hash_finish(h, name.size());
}

// The interned names. Ids are given in order of first appearance, from 0.
// The names are kept back to back in one arena of bytes, a few bytes each
// beside their own.
class AttributeNames {
 public:
  // Returned by intern() when `name` is new and no id is left for it (or
  // the arena would pass 4 GiB).
  static constexpr AttributeId kNoId = std::numeric_limits<AttributeId>::max();

  // The id of `name`, given a new one when it is not yet known. `hash`
  // must be name_hash(name) and `head` name_head(name).
  AttributeId intern(std::string_view name, std::uint64_t hash,
                     std::uint64_t head) {
    // Found here, inline, as nearly every name of a long list is; only a
    // new name goes out of line.
    if (slots_.empty()) return add(name, hash, 0);
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    std::size_t i = tag & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
      if ((slots_[i] >> 32) != tag) continue;
      const auto id = static_cast<AttributeId>((slots_[i] & 0xFFFFFFFFu) - 1);
      const std::size_t start = ends_[id];
      if (ends_[id + 1] - start != name.size()) continue;
      // The first eight bytes as one word; only a longer name compares the
      // rest byte by byte.
      const char* stored = bytes_.get() + start;
      if (first_bytes(load_word(stored), name.size()) == head &&
          (name.size() <= 8 ||
           std::memcmp(stored + 8, name.data() + 8, name.size() - 8) == 0)) {
        return id;
      }
    }
    return add(name, hash, i);
  }
  AttributeId intern(std::string_view name) {
    return intern(name, name_hash(name), name_head(name));
  }

  // True while the table is small enough to stay in the cache, where
  // fetching its slots ahead gains nothing.
  bool cached() const { return slots_.size() <= 4096; }

  // Fetches the slot where a name of this hash is looked up into the
  // cache, ahead of intern().
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) {
      __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
  }

  std::string_view name(AttributeId id) const {
    return std::string_view(bytes_.get() + ends_[id],
                            ends_[id + 1] - ends_[id]);
  }
  std::size_t count() const { return ends_.size() - 1; }

 private:
  // Gives `name`, known to be new, the next id, in the empty slot `slot`
  // where the lookup of its hash ended (any value while there are none).
  AttributeId add(std::string_view name, std::uint64_t hash, std::size_t slot);
  void rehash(std::size_t slot_count);

  // Every name, back to back, then eight zero bytes, so that the first
  // eight bytes at any name's start can be loaded as one word; room for
  // `capacity_` bytes, of which only those written are ever touched.
  std::unique_ptr<char[]> bytes_ = std::make_unique<char[]>(8);
  std::size_t capacity_ = 8;
  std::vector<std::uint32_t> ends_{
      0};  // name id is bytes_[ends_[id], ends_[id + 1])
  // Open addressing over the ids by name_hash(), a power-of-two size: 0 is
  // an empty slot, any other value the low 32 bits of the name's hash above
  // its id plus one, so that a probe rarely needs to look at the name and a
  // rehash never.
  std::vector<std::uint64_t> slots_;
};

// The allocator of lists that are filled right after they are sized: a
// resize() leaves the new elements unwritten (default-initialised), so that
// their memory is first touched by whoever fills it, on whichever thread.
// An element must be written before it is read.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const UnfilledAllocator&, const UnfilledAllocator&) {
    return true;
  }
  friend bool operator!=(const UnfilledAllocator&, const UnfilledAllocator&) {
    return false;
  }
};

template <typename T>
using UnfilledVector = std::vector<T, UnfilledAllocator<T>>;

// A read-only view of one set of attributes: sorted, duplicate-free ids.
struct AttributeSet {
  const AttributeId* first = nullptr;
  const AttributeId* last = nullptr;

  const AttributeId* begin() const { return first; }
  const AttributeId* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
  bool empty() const { return first == last; }
};

// The ids of `set`, in a vector of their own.
inline std::vector<AttributeId> ids_of(AttributeSet set) {
  return std::vector<AttributeId>(set.begin(), set.end());
}

// The components in input order: component i is
// ids[starts[i], starts[i + 1]).
struct Decomposition {
  std::vector<AttributeId> ids;
  std::vector<std::uint32_t> starts{0};
};

// One dependency X -> Y; either side may be empty.
struct Dependency {
  AttributeSet left;
  AttributeSet right;
};

// The dependencies in input order, five bytes each beside their ids: the
// ids of dependency i run from ends[i - 1] (0 for the first) to ends[i],
// its left side first (lists that a reader sizes before it fills them, see
// UnfilledAllocator). left_sizes[i] is the size of its left side, or
// kLongLeft when that is 255 or more; long_lefts then holds the pair
// (i, size), in order of i.
struct DependencyList {
  static constexpr std::uint8_t kLongLeft = 255;
  UnfilledVector<AttributeId> ids;
  UnfilledVector<std::uint32_t> ends;
  UnfilledVector<std::uint8_t> left_sizes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> long_lefts;
};

inline std::size_t component_count(const Decomposition& d) {
  return d.starts.size() - 1;
}

inline AttributeSet component_at(const Decomposition& d, std::size_t i) {
  return {d.ids.data() + d.starts[i], d.ids.data() + d.starts[i + 1]};
}

inline std::size_t dependency_count(const DependencyList& list) {
  return list.ends.size();
}

// The size of the left side of dependency i.
inline std::size_t left_size(const DependencyList& list, std::size_t i) {
  const std::size_t left = list.left_sizes[i];
  if (left != DependencyList::kLongLeft) return left;
  auto at = std::lower_bound(list.long_lefts.begin(), list.long_lefts.end(),
                             std::pair<std::uint32_t, std::uint32_t>(
                                 static_cast<std::uint32_t>(i), 0));
  return at->second;
}

inline Dependency dependency_at(const DependencyList& list, std::size_t i) {
  const AttributeId* base = list.ids.data();
  const std::size_t start = i == 0 ? 0 : list.ends[i - 1];
  const std::size_t left = left_size(list, i);
  return {{base + start, base + start + left},
          {base + start + left, base + list.ends[i]}};
}

#endif  // FDPRESERVE_ATTRIBUTES_H_
