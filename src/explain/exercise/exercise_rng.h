// exercise_rng.h: the draws of --exercise, the same on every platform: a
// splitmix64 stream and integer draws made from it by this code alone (the
// standard library's distributions and shuffles differ between
// implementations).
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_RNG_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_RNG_H_

#include <cstddef>
#include <cstdint>

namespace fdpreserve::internal {

class ExerciseRng {
 public:
  explicit ExerciseRng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A number from 0 to n - 1, each as likely (0 when n is 0): the draws
  // below the largest multiple of n are kept.
  std::size_t below(std::size_t n) {
    if (n == 0) return 0;
    const std::uint64_t bound = static_cast<std::uint64_t>(n);
    const std::uint64_t skip = (0 - bound) % bound;  // 2^64 mod n
    for (;;) {
      const std::uint64_t x = next();
      if (x >= skip) return static_cast<std::size_t>(x % bound);
    }
  }

  // A number from `least` to `most`, both included.
  std::size_t between(std::size_t least, std::size_t most) {
    return least + below(most - least + 1);
  }

  // True once in `n` draws.
  bool one_in(std::size_t n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_RNG_H_
