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
// Nothing here fails except by running out of memory.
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
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_LIST_CLOSURES_H_
