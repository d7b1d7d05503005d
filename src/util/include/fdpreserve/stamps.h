// stamps.h: generation stamps for scratch arrays.
//
// A per-attribute scratch array marks an entry by writing the current stamp
// into it, so that starting afresh costs one increment instead of a clear:
// an entry is current when it equals the stamp.
#ifndef FDPRESERVE_STAMPS_H_
#define FDPRESERVE_STAMPS_H_

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fdpreserve {

// Starts a new generation of the arrays that share `stamp`. On wrap-around
// they are cleared, so that no old entry can pass for current, and the
// function returns true: other entries stamped with `stamp` must then be
// cleared by the caller.
inline bool next_stamp(
    std::uint32_t* stamp,
    std::initializer_list<std::vector<std::uint32_t>*> arrays) {
  if (++*stamp != 0) return false;
  for (std::vector<std::uint32_t>* array : arrays) {
    std::fill(array->begin(), array->end(), 0);
  }
  *stamp = 1;
  return true;
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_STAMPS_H_
