// attributes.h: the shared types of a schema.
//
// An attribute name is a byte string taken from the input as it stands: it may
// be empty and may hold any byte, NUL and bytes 80 to FF included. Names are
// interned: each distinct name gets a small id, in order of first appearance,
// and two names are the same attribute only when their bytes are equal.
//
// A set of attributes is a sorted, duplicate-free run of ids. The components
// of a decomposition and the two sides of every dependency are kept back to
// back in flat arrays with offsets, so a list of a million dependencies costs
// a few bytes per name instead of a container per set. The lists are filled
// once by the reader and only read afterwards.
//
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ATTRIBUTES_H_
#define FDPRESERVE_ATTRIBUTES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using AttributeName = std::string;
using AttributeId = std::uint32_t;

// The interned names: `names[id]` is the name of `id`. `slots` is an
// open-addressing hash table over them (power-of-two size, each slot 0 for
// empty or id + 1), `hashes[id]` the hash of `names[id]`. The reader fills
// it as it reads.
struct AttributeNames {
  std::vector<AttributeName> names;
  std::vector<std::uint64_t> hashes;
  std::vector<std::uint32_t> slots;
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
  std::vector<std::size_t> starts{0};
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
  std::vector<std::size_t> bounds{0};
};

inline std::size_t component_count(const Decomposition& d) {
  return d.starts.size() - 1;
}

inline AttributeSet component(const Decomposition& d, std::size_t i) {
  return {d.ids.data() + d.starts[i], d.ids.data() + d.starts[i + 1]};
}

inline std::size_t dependency_count(const DependencyList& list) {
  return list.bounds.size() / 2;
}

inline Dependency dependency(const DependencyList& list, std::size_t i) {
  const AttributeId* base = list.ids.data();
  return {{base + list.bounds[2 * i], base + list.bounds[2 * i + 1]},
          {base + list.bounds[2 * i + 1], base + list.bounds[2 * i + 2]}};
}

// Sorts ids[start, end) and drops its duplicates, turning the names appended
// for one set into that set.
inline void normalize_set(std::vector<AttributeId>* ids, std::size_t start) {
  auto first = ids->begin() + static_cast<std::ptrdiff_t>(start);
  std::sort(first, ids->end());
  ids->erase(std::unique(first, ids->end()), ids->end());
}

#endif  // FDPRESERVE_ATTRIBUTES_H_
