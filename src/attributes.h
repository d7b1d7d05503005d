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
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using AttributeName = std::string;
using AttributeId = std::uint32_t;

// The hash that AttributeNames keys its names by, built byte by byte so that
// a reader can hash a name while it scans it: start from kNameHashBasis,
// name_hash_step() every byte, then name_hash_finish().
constexpr std::uint64_t kNameHashBasis = 0xCBF29CE484222325ull;

inline std::uint64_t name_hash_step(std::uint64_t h, unsigned char byte) {
  return (h ^ byte) * 0x100000001B3ull;  // FNV-1a
}

// Spreads every bit of the running hash into the low bits that pick a slot.
inline std::uint64_t name_hash_finish(std::uint64_t h) {
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

inline std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = kNameHashBasis;
  for (char c : name) h = name_hash_step(h, static_cast<unsigned char>(c));
  return name_hash_finish(h);
}

// The interned names. Ids are given in order of first appearance, from 0.
// The names are kept back to back in one arena of bytes, a few bytes each
// beside their own.
class AttributeNames {
 public:
  // Returned by intern() when `name` is new and no id is left for it (or
  // the arena would pass 4 GiB).
  static constexpr AttributeId kNoId = std::numeric_limits<AttributeId>::max();

  // The id of `name`, given a new one when it is not yet known. `hash` must
  // be name_hash(name).
  AttributeId intern(std::string_view name, std::uint64_t hash);
  AttributeId intern(std::string_view name) {
    return intern(name, name_hash(name));
  }

  // Fetches the slot where a name of this hash is looked up into the
  // cache, ahead of intern().
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) {
      __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
  }

  std::string_view name(AttributeId id) const {
    return std::string_view(bytes_).substr(ends_[id],
                                           ends_[id + 1] - ends_[id]);
  }
  std::size_t count() const { return ends_.size() - 1; }

 private:
  void rehash(std::size_t slot_count);

  std::string bytes_;  // every name, back to back
  std::vector<std::uint32_t> ends_{
      0};  // name id is bytes_[ends_[id], ends_[id + 1])
  // Open addressing over the ids by name_hash(), a power-of-two size: 0 is
  // an empty slot, any other value the low 32 bits of the name's hash above
  // its id plus one, so that a probe rarely needs to look at the name and a
  // rehash never.
  std::vector<std::uint64_t> slots_;
};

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
// its left side first. left_sizes[i] is the size of its left side, or
// kLongLeft when that is 255 or more; long_lefts then holds the pair
// (i, size), in order of i.
struct DependencyList {
  static constexpr std::uint8_t kLongLeft = 255;
  std::vector<AttributeId> ids;
  std::vector<std::uint32_t> ends;
  std::vector<std::uint8_t> left_sizes;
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

inline Dependency dependency_at(const DependencyList& list, std::size_t i) {
  const AttributeId* base = list.ids.data();
  const std::size_t start = i == 0 ? 0 : list.ends[i - 1];
  std::size_t left = list.left_sizes[i];
  if (left == DependencyList::kLongLeft) {
    auto at = std::lower_bound(list.long_lefts.begin(), list.long_lefts.end(),
                               std::pair<std::uint32_t, std::uint32_t>(
                                   static_cast<std::uint32_t>(i), 0));
    left = at->second;
  }
  return {{base + start, base + start + left},
          {base + start + left, base + list.ends[i]}};
}

#endif  // FDPRESERVE_ATTRIBUTES_H_
