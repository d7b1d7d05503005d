// reference_sets.h: the set operations the references are written in,
// over ordered sets of names.
#ifndef FDPRESERVE_TESTS_REFERENCE_SETS_H_
#define FDPRESERVE_TESTS_REFERENCE_SETS_H_

#include <algorithm>
#include <iterator>

#include "reference_analysis.h"

namespace fdpreserve::internal {

namespace reference {

inline bool includes(const AttributeSet& outer, const AttributeSet& inner) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

inline AttributeSet meet(const AttributeSet& a, const AttributeSet& b) {
  AttributeSet out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                        std::inserter(out, out.end()));
  return out;
}

inline AttributeSet minus(const AttributeSet& a, const AttributeSet& b) {
  AttributeSet out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(),
                      std::inserter(out, out.end()));
  return out;
}

}  // namespace reference

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REFERENCE_SETS_H_
