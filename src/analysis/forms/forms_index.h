// forms_index.h: what the keys and normal forms of many sets read of one
// dependency list, indexed once, and the walks that find, for one set R,
// the dependencies its forms need.
//
// For every name the index lists the dependencies whose left side holds
// it (its uses) and those whose right side holds it (its givers), and it
// numbers the names by height in the graph from each left name, through
// its dependency, to each right name: a name can lead to another only if
// its height is at least the other's (a strongly connected part shares
// one). Two walks from R follow it:
//
// - firing(): closure(R) under the whole list and the dependencies that
//   can fire from its parts (left side inside closure(R)), each at most
//   once; it gives up once their sizes pass a cap.
// - relevant(): a list whose closures, cut to R, are those of the whole
//   list for every part of R: the dependencies that can fire and lead
//   back to R. Two searches run side by side and the first to end gives
//   it: forward from R, not following names below the lowest height of R
//   (they lead to no name of R); and backward from R through the givers,
//   not taking a dependency with a left name above the highest height
//   that closure(R) can reach (R's names and the right sides of the
//   dependencies with an empty left side), which can never fire. Each
//   costs what it walks, so a set in a long list costs what lies near it.
//
// Ids past the list's own have no uses, no givers and height 0. Nothing
// here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_FORMS_INDEX_H_
#define FDPRESERVE_ANALYSIS_FORMS_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class FormsIndex {
 public:
  explicit FormsIndex(const DependencyList& dependencies);
  FormsIndex(const FormsIndex&) = delete;
  FormsIndex& operator=(const FormsIndex&) = delete;

  const DependencyList& dependencies() const { return *dependencies_; }
  // One more than the largest id of the list.
  std::size_t names() const { return heights_.size(); }
  // Names on both sides of every dependency, summed.
  std::size_t total_size() const { return total_size_; }

  struct Run {
    const std::uint32_t* first;
    const std::uint32_t* last;
    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
  };
  // Dependencies by their numbers in the list. Uses, highest right side
  // first (by right_top); givers, lowest left side first (by left_top).
  Run uses(AttributeId id) const { return run(use_starts_, uses_, id); }
  Run givers(AttributeId id) const { return run(giver_starts_, givers_, id); }
  const std::vector<std::uint32_t>& empty_lefts() const { return empty_lefts_; }
  std::uint32_t left_size(std::size_t k) const { return left_sizes_[k]; }
  std::uint32_t height(AttributeId id) const {
    return id < heights_.size() ? heights_[id] : 0;
  }
  // The highest height of dependency k's left side (0 when empty), and of
  // its right side plus one (0 when empty: it adds nothing).
  std::uint32_t left_top(std::size_t k) const { return left_top_[k]; }
  std::uint32_t right_top(std::size_t k) const { return right_top_[k]; }
  // The highest height of the right sides of the dependencies with an
  // empty left side, plus one (0 when none): what every closure reaches.
  std::uint32_t given_top() const { return given_top_; }

 private:
  Run run(const std::vector<std::uint32_t>& starts,
          const std::vector<std::uint32_t>& list, AttributeId id) const {
    if (id + std::size_t{1} >= starts.size()) return {nullptr, nullptr};
    return {list.data() + starts[id], list.data() + starts[id + 1]};
  }
  void find_heights();

  const DependencyList* dependencies_;
  std::size_t total_size_ = 0;
  std::vector<std::uint32_t> use_starts_, uses_, giver_starts_, givers_;
  std::vector<std::uint32_t> empty_lefts_, left_sizes_;
  std::vector<std::uint32_t> heights_, left_top_, right_top_;
  std::uint32_t given_top_ = 0;
};

// The walks from one set at a time: scratch kept from one set to the next,
// so that a set costs what it walks, not the list's length.
class FormsWalk {
 public:
  explicit FormsWalk(const FormsIndex& index) : index_(index) {}

  // Sets *names to closure(R) less R's own names, ascending, and *fired
  // to the dependencies that can fire from R's parts, ascending; false,
  // leaving both unfinished, once the sizes of those fired pass `cap`.
  bool firing(const std::vector<AttributeId>& relation, std::size_t cap,
              std::vector<AttributeId>* names,
              std::vector<std::uint32_t>* fired);

  // Sets *fired to the dependencies of a list whose closures of R's parts,
  // cut to R, are the whole list's, ascending, and *names to the names
  // besides R's own that they may reach, ascending; a right name outside R
  // and *names leads to no name of R.
  // `only` runs one of the two searches alone, for the tests.
  enum class Search { kFirstToEnd, kForward, kBackward };
  void relevant(const std::vector<AttributeId>& relation,
                std::vector<AttributeId>* names,
                std::vector<std::uint32_t>* fired,
                Search only = Search::kFirstToEnd);

 private:
  class Forward;
  class Backward;

  void fit(const std::vector<AttributeId>& relation);

  const FormsIndex& index_;
  // Per name and per dependency, for each of the two searches: current
  // when equal to its stamp.
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> forward_held_, backward_held_;
  std::vector<std::uint32_t> forward_met_, backward_met_, counters_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_FORMS_INDEX_H_
