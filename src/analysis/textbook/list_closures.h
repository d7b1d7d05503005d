// list_closures.h: the closures the textbook's answers take under one
// whole dependency list, many of them, and the firings that make them.
//
// Closures are those of the tool: the closure of the empty set is empty,
// and a dependency with an empty left side adds its right side to every
// other. One index of the list is built for all of them, covering the ids
// below a given count and one id more, `fresh()`, that no list holds: its
// closure, less itself, is what every non-empty set reaches, and what a
// dependency with an empty left side gives (`gives()` of the empty set).
// Each closure is by counting (see counting_closure.h), inside a target
// where only some names are asked, so that it stops once it holds them.
// Over a few thousand ids, the closure of each single name is kept once
// taken, and the closure of a set starts from the union of its names':
// in a list where single names reach far, a question is mostly answered
// by that union, with no closure at all. Nothing here fails except by
// running out of memory.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_LIST_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_LIST_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/closure/counting_closure.h"
#include "analysis/index/analysis_index.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

class ListClosures {
 public:
  // For `list`, which it must not outlive, and sets of ids below `names`
  // (or of the list).
  ListClosures(const DependencyList& list, std::size_t names);
  ListClosures(const ListClosures&) = delete;
  ListClosures& operator=(const ListClosures&) = delete;

  // The id no list holds; every id the closures take is below it.
  AttributeId fresh() const { return fresh_; }
  const AnalysisIndex& index() const { return index_; }

  // Sets (*in)[i] to whether names[i] is in what a dependency with left
  // side `set` gives: its closure, or for the empty set what every
  // non-empty set reaches. Both sorted ids.
  void reach(AttributeSet set, AttributeSet names, std::vector<char>* in);
  // What a dependency with left side `set` gives, as above, as sorted ids.
  std::vector<AttributeId> gives(AttributeSet set);
  // What every non-empty set reaches, sorted; taken once.
  const std::vector<AttributeId>& every_nonempty();

  // The closure of `set`, not empty, with its steps (see textbook.h).
  ClosureSteps steps(AttributeSet set);
  // The dependency of the list whose firing puts `name`, which must be in
  // the closure of `set` (not empty) and not in `set`, in that closure.
  std::size_t source_of(AttributeSet set, AttributeId name);

 private:
  // Closes `seed` inside `target` (both sorted ids, the seed inside the
  // target and not empty): result_ holds the part of the closure inside
  // the target, by position.
  void close_inside(AttributeSet target, AttributeSet seed);

  // Up to this many ids, the closures of single names are kept.
  static constexpr std::size_t kKeptSingles = 4096;
  bool keeps_singles() const { return words_ != 0; }
  // The closure of the single name `id`, a mask over every id.
  const MaskWord* single(AttributeId id);
  // Sets start_ to the union of the closures of the names of `set`, not
  // empty, and start_ids_ to its ids.
  void start_of(AttributeSet set);

  const Decomposition none_;
  AttributeId fresh_;
  AnalysisIndex index_;
  CountingClosure counting_;
  std::vector<AttributeId> all_;  // every id the index covers, ascending
  std::vector<AttributeId> target_;
  Mask seed_, result_;
  std::vector<CountingClosure::Firing> firings_;
  bool have_every_nonempty_ = false;
  std::vector<AttributeId> every_nonempty_;
  // The kept closures of single names, words_ words each (0 when none
  // are kept), and whether each is taken.
  std::size_t words_ = 0;
  std::vector<MaskWord> singles_;
  std::vector<char> single_taken_;
  Mask start_;
  std::vector<AttributeId> start_ids_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_LIST_CLOSURES_H_
