// parallel_parts.h: runs the parts of one job on threads of their own.
//
// The parts must touch nothing in common but what they only read and what
// each alone writes; run_parts() returns once every part has run. When a
// thread cannot be started, the threads already running take its parts.
// Nothing here fails.
#ifndef FDPRESERVE_PARALLEL_PARTS_H_
#define FDPRESERVE_PARALLEL_PARTS_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// How many threads a job asked to run on `asked` threads takes: `asked`,
// or for 0 as many as the machine runs at once, up to eight (past that,
// the lists' memory, not the cores, bounds the work).
inline std::size_t thread_count(std::size_t asked) {
  if (asked != 0) return asked;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Runs work(k) for every k below `count` on up to `threads` threads, this
// one among them: each takes the next part not yet taken, so that a thread
// held up delays the end by about one part, not by its share of them all.
template <typename Work>
void run_parts(std::size_t count, std::size_t threads, Work work) {
  std::atomic<std::size_t> next{0};
  auto take = [&next, count, &work] {
    for (std::size_t k; (k = next.fetch_add(1)) < count;) work(k);
  };
  threads = std::min(threads, count);
  std::vector<std::thread> running;
  running.reserve(threads);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      running.emplace_back(take);
    } catch (const std::system_error&) {
      break;  // the threads already running take the rest
    }
  }
  take();
  for (std::thread& thread : running) thread.join();
}

// Runs work(k) for every k below `count`, each on a thread of its own
// (part 0 on this one).
template <typename Work>
void run_parts(std::size_t count, Work work) {
  run_parts(count, count, work);
}

#endif  // FDPRESERVE_PARALLEL_PARTS_H_
