// unfilled_vector.h: vectors whose resize() leaves the new elements
// unwritten.
//
// A list that is sized first and filled afterwards, perhaps by several
// threads, should have its memory first touched by whoever fills it: a
// page's first touch is costly, and it is cheaper on the thread that goes
// on to use it. UnfilledVector<T> is a std::vector whose resize() and
// constructor default-initialise the new elements, which for the plain
// numbers these lists hold writes nothing. An element must be written
// before it is read. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_UNFILLED_VECTOR_H_
#define FDPRESERVE_UNFILLED_VECTOR_H_

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace fdpreserve {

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

}  // namespace fdpreserve

#endif  // FDPRESERVE_UNFILLED_VECTOR_H_
