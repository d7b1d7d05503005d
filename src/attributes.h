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

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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
class AttributeNames {
 public:
  // Returned by intern() when `name` is new and no id is left for it.
  static constexpr AttributeId kNoId = std::numeric_limits<AttributeId>::max();

  // The id of `name`, given a new one when it is not yet known. `hash` must
  // be name_hash(name).
  AttributeId intern(std::string_view name, std::uint64_t hash);
  AttributeId intern(std::string_view name) {
    return intern(name, name_hash(name));
  }

  const AttributeName& name(AttributeId id) const { return names_[id]; }
  std::size_t count() const { return names_.size(); }

 private:
  void rehash(std::size_t slot_count);

  std::vector<AttributeName> names_;   // names_[id] is the name of id
  std::vector<std::uint64_t> hashes_;  // hashes_[id] is its hash
  // Open addressing over the ids, a power-of-two size; 0 is an empty slot,
  // any other value an id plus one.
  std::vector<std::uint32_t> slots_;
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

// The dependencies in input order: the left side of dependency i is
// ids[bounds[2i], bounds[2i + 1]), its right side ids[bounds[2i + 1],
// bounds[2i + 2]).
struct DependencyList {
  std::vector<AttributeId> ids;
  std::vector<std::uint32_t> bounds{0};
};

inline std::size_t component_count(const Decomposition& d) {
  return d.starts.size() - 1;
}

inline AttributeSet component_at(const Decomposition& d, std::size_t i) {
  return {d.ids.data() + d.starts[i], d.ids.data() + d.starts[i + 1]};
}

inline std::size_t dependency_count(const DependencyList& list) {
  return list.bounds.size() / 2;
}

inline Dependency dependency_at(const DependencyList& list, std::size_t i) {
  const AttributeId* base = list.ids.data();
  return {{base + list.bounds[2 * i], base + list.bounds[2 * i + 1]},
          {base + list.bounds[2 * i + 1], base + list.bounds[2 * i + 2]}};
}

#endif  // FDPRESERVE_ATTRIBUTES_H_
