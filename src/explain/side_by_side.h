// side_by_side.h: two jobs at once, one on a thread of its own.
#ifndef FDPRESERVE_EXPLAIN_SIDE_BY_SIDE_H_
#define FDPRESERVE_EXPLAIN_SIDE_BY_SIDE_H_

#include <system_error>
#include <thread>

namespace fdpreserve::internal {

// Runs `first` on a thread of its own beside `second` on this one, or both
// here, `first` first, when no thread can be started; returns once both
// are done.
template <typename First, typename Second>
void side_by_side(First first, Second second) {
  std::thread beside;
  try {
    beside = std::thread(first);
  } catch (const std::system_error&) {
    first();
    second();
    return;
  }
  second();
  beside.join();
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_SIDE_BY_SIDE_H_
