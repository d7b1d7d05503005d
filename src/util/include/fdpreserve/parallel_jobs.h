// parallel_jobs.h: runs the jobs of one piece of work on threads of their
// own, and says how many jobs to cut it into.
//
// The jobs must touch nothing in common but what they only read and what
// each alone writes; run_jobs() returns once every job has run. When a
// thread cannot be started, the threads already running take its jobs.
// Nothing here fails.
#ifndef FDPRESERVE_PARALLEL_JOBS_H_
#define FDPRESERVE_PARALLEL_JOBS_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace fdpreserve {

// How many threads work asked to run on `asked` threads takes: `asked`, or
// for 0 as many as the machine runs at once, up to eight (past that, the
// lists' memory, not the cores, bounds the work).
inline std::size_t thread_count(std::size_t asked) {
  if (asked != 0) return asked;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// How many jobs `items` items of work are cut into on `threads` threads:
// four a thread, taken as threads come free, so that one held up delays
// the end by a fraction of its share; but no job of fewer than `min_items`
// items. 0 or 1 means the work is not worth sharing.
inline std::size_t job_count(std::size_t items, std::size_t threads,
                             std::size_t min_items) {
  if (threads < 2) return 1;
  return std::min(threads * 4, items / std::max<std::size_t>(min_items, 1));
}

// Runs work(k) for every k below `count` on up to `threads` threads, this
// one among them: each takes the next job not yet taken.
template <typename Work>
void run_jobs(std::size_t count, std::size_t threads, Work work) {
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
// (job 0 on this one).
template <typename Work>
void run_jobs(std::size_t count, Work work) {
  run_jobs(count, count, work);
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_PARALLEL_JOBS_H_
