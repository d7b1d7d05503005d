// local_closure.h: closures by counting under a few dependencies whose
// names are numbered locally, with the work of each one counted.
//
// The names are 0 to `names` - 1, and a set of them is a mask (see
// bit_mask.h) with its bits past `names` clear. The dependencies are added
// one by one, each as the local numbers of its left side and of its right
// side; once the last is in, index_uses() lists for every name the
// dependencies whose left side holds it. A closure counts, for each
// dependency, the names of its left side not yet in the set, and fires it
// when none is left; the closure of the empty set is empty, and a
// dependency with an empty left side adds its right side to every other.
// Its cost, in names visited (each dependency's counter set, each use of a
// name taken, each right-side name looked at), is added to `work`: it does
// not hang on the order in which names are taken. Nothing here fails
// except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_LOCAL_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_LOCAL_CLOSURE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// A read-only run of local names.
struct LocalRun {
  const std::uint32_t* first = nullptr;
  const std::uint32_t* last = nullptr;

  const std::uint32_t* begin() const { return first; }
  const std::uint32_t* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

class LocalDependencies {
 public:
  explicit LocalDependencies(std::size_t names = 0) : names_(names) {}

  // The dependency being added: a name of its left side, of its right side.
  void add_left(std::uint32_t name) { left_names_.push_back(name); }
  void add_right(std::uint32_t name) { right_names_.push_back(name); }
  // Ends the dependency being added.
  void end_dependency();
  // Lists the uses of every name; once, after the last dependency.
  void index_uses();

  std::size_t names() const { return names_; }
  std::size_t count() const { return left_sizes_.size(); }
  std::size_t left_size(std::size_t k) const { return left_sizes_[k]; }
  // How many dependencies hold `name` on their left side, once indexed.
  std::size_t uses_of(std::uint32_t name) const {
    return use_starts_[name + 1] - use_starts_[name];
  }
  // The dependencies that hold `name` on their left side, once indexed,
  // and those of empty left side.
  LocalRun uses_list(std::uint32_t name) const {
    return {uses_.data() + use_starts_[name],
            uses_.data() + use_starts_[name + 1]};
  }
  const std::vector<std::uint32_t>& empty_lefts() const { return empty_lefts_; }
  // The names of dependency k's left side and of its right side.
  LocalRun left(std::size_t k) const {
    return {left_names_.data() + left_starts_[k],
            left_names_.data() + left_starts_[k + 1]};
  }
  LocalRun right(std::size_t k) const {
    return {right_names_.data() + right_starts_[k],
            right_names_.data() + right_starts_[k + 1]};
  }

 private:
  friend class LocalClosure;

  std::size_t names_;
  std::vector<std::uint32_t> left_sizes_;
  std::vector<std::uint32_t> left_names_;  // the left sides, back to back
  std::vector<std::uint32_t> left_starts_{0};
  std::vector<std::uint32_t> right_starts_{0}, right_names_;
  // Per dependency, the one name of its right side, or kManyRight.
  static constexpr std::uint32_t kManyRight = 0xFFFFFFFFu;
  std::vector<std::uint32_t> single_right_;
  // The dependencies each name is on the left of.
  std::vector<std::uint32_t> use_starts_, uses_;
  std::vector<std::uint32_t> empty_lefts_;
};

class LocalClosure {
 public:
  // Scratch for closures under `dependencies`, which it must not outlive.
  explicit LocalClosure(const LocalDependencies& dependencies)
      : d_(dependencies) {}

  // Closes *set in place.
  void close(Mask* set);

  // True when the closure of `seed` (local names) holds every name of
  // `names`, leaving out every dependency k with off[k] != 0 (`off` has
  // one entry a dependency). It stops as soon as it holds them, and costs
  // what it walks: the dependencies it never meets cost nothing, so that
  // it suits many dependencies and many questions. reached() then lists
  // the names it reached, the seed's first: the whole closure when the
  // answer is false and `heights` is null. With `heights`, one number a
  // name such that a name can lead to another only when its number is at
  // least the other's, it does not follow the names whose number is below
  // every name asked: they lead to none of them. reached() then lists them
  // but not what they lead to.
  bool reaches(const std::vector<std::uint32_t>& seed,
               const std::vector<std::uint32_t>& names,
               const std::vector<std::uint8_t>& off,
               const std::vector<std::uint32_t>* heights = nullptr);
  const std::vector<std::uint32_t>& reached() const { return queue_; }

  std::size_t work = 0;

 private:
  void fire(std::uint32_t k, Mask* set);
  // Adds `a`, or the right side of k, to the set of reaches(): true once
  // it holds every name asked.
  bool hold(std::uint32_t a);
  bool fire_held(std::uint32_t k);

  const LocalDependencies& d_;
  std::vector<std::uint32_t> counters_;
  std::vector<std::uint32_t> queue_;
  // For reaches(): a name is held or asked, and a dependency's count in
  // counters_ is current, when its stamp is the stamp of the question;
  // missing_ names asked are not yet held.
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> held_, wanted_, met_;
  std::size_t missing_ = 0;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_LOCAL_CLOSURE_H_
