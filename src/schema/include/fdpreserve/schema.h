// schema.h: the domain of the tool: attribute names and their ids, sets of
// attributes, the components of a decomposition and the functional
// dependencies.
//
// An attribute name is a byte string taken from the input as it stands: it
// may be empty and may hold any byte, NUL and bytes 80 to FF included. Names
// are interned (see attribute_names.h): each distinct name gets a small id,
// in order of first appearance, and two names are the same attribute only
// when their bytes are equal.
//
// A set of attributes is a sorted, duplicate-free run of ids. The lists are
// filled once by the reader and only read afterwards; callers see their
// sets through component_at() and dependency_at(), views valid as long as
// the list. How the lists keep their sets is theirs (a few bytes per name,
// no container per set). Nothing here fails except by running out of
// memory.
#ifndef FDPRESERVE_SCHEMA_H_
#define FDPRESERVE_SCHEMA_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fdpreserve/unfilled_vector.h"

namespace fdpreserve {

namespace internal {
class SchemaListsInternal;
}  // namespace internal

using AttributeId = std::uint32_t;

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

// A view of `ids` (sorted, duplicate-free), valid while they are.
inline AttributeSet view_of(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

// One dependency X -> Y; either side may be empty.
struct Dependency {
  AttributeSet left;
  AttributeSet right;
};

// The components of a decomposition, in input order. It may be empty.
class Decomposition {
 public:
  friend std::size_t component_count(const Decomposition& d) {
    return d.starts_.size() - 1;
  }
  // Component `i`, from 0.
  friend AttributeSet component_at(const Decomposition& d, std::size_t i) {
    return {d.ids_.data() + d.starts_[i], d.ids_.data() + d.starts_[i + 1]};
  }
  // The same components with the same sets.
  friend bool operator==(const Decomposition& a, const Decomposition& b) {
    return a.ids_ == b.ids_ && a.starts_ == b.starts_;
  }

 private:
  friend class SchemaLists;
  friend class internal::SchemaListsInternal;
  // Component i is ids_[starts_[i], starts_[i + 1]).
  std::vector<AttributeId> ids_;
  std::vector<std::uint32_t> starts_{0};
};

// The dependencies in input order; duplicates stay. It may be empty.
class DependencyList {
 public:
  friend std::size_t dependency_count(const DependencyList& list) {
    return list.ends_.size();
  }
  // Dependency `i`, from 0.
  friend Dependency dependency_at(const DependencyList& list, std::size_t i);
  // The same dependencies with the same sets, in the same order.
  friend bool operator==(const DependencyList& a, const DependencyList& b) {
    return a.ids_ == b.ids_ && a.ends_ == b.ends_ &&
           a.left_sizes_ == b.left_sizes_ && a.long_lefts_ == b.long_lefts_;
  }

 private:
  friend class SchemaLists;
  friend class internal::SchemaListsInternal;
  static constexpr std::uint8_t kLongLeft = 255;
  // The ids of dependency i run from ends_[i - 1] (0 for the first) to
  // ends_[i], its left side first; left_sizes_[i] is the size of its left
  // side, or kLongLeft when that is 255 or more, and long_lefts_ then holds the
  // pair (i, size), in order of i. Five bytes a dependency beside its ids.
  // The arrays may be sized before they are filled (see unfilled_vector.h).
  UnfilledVector<AttributeId> ids_;
  UnfilledVector<std::uint32_t> ends_;
  UnfilledVector<std::uint8_t> left_sizes_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> long_lefts_;

  std::size_t left_size(std::size_t i) const;
};

inline std::size_t DependencyList::left_size(std::size_t i) const {
  const std::size_t left = left_sizes_[i];
  if (left != kLongLeft) return left;
  std::size_t lo = 0;
  std::size_t hi = long_lefts_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (long_lefts_[mid].first < i) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return long_lefts_[lo].second;
}

inline Dependency dependency_at(const DependencyList& list, std::size_t i) {
  const AttributeId* base = list.ids_.data();
  const std::size_t start = i == 0 ? 0 : list.ends_[i - 1];
  const std::size_t left = list.left_size(i);
  return {{base + start, base + start + left},
          {base + start + left, base + list.ends_[i]}};
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_SCHEMA_H_
