// undo_closure.h: a closure under a whole list that grows name by name
// and can be taken back to where it stood, for questions about many sets
// that differ by a few names.
//
// The closure is by counting (see counting_closure.h) over the list's
// index: adding a name counts down the dependencies it is on the left of
// and fires each whose left side is all in, a dependency with an empty
// left side firing as the first name comes in; the closure of no name is
// empty. Each name added costs what it newly brings in, and taking the
// closure back costs what is undone: a walk of many sets, each a few
// names from the one before, costs the names each step adds or removes,
// not a closure each. It stops once it holds its one target name; from
// there only undo() is allowed, back to a mark taken before. Nothing here
// fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_UNDO_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_UNDO_CLOSURE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class UndoClosure {
 public:
  // Scratch for the list of `index`, which it must not outlive.
  explicit UndoClosure(const AnalysisIndex& index);

  // Empties the closure; `target` (an id the index covers) is the name
  // whose arrival stops it.
  void start(AttributeId target);
  // Adds `a` and what it brings in, unless the target is held.
  void add(AttributeId a);
  bool holds(AttributeId a) const { return held_[a] == stamp_; }
  bool holds_target() const { return holds(target_); }
  bool empty() const { return names_.empty(); }

  struct Mark {
    std::size_t names;
    std::size_t counts;
  };
  Mark mark() const { return {names_.size(), counts_.size()}; }
  // Back to where it stood at `mark`.
  void undo(Mark mark);

 private:
  void hold(AttributeId a);
  void fire(std::uint32_t adding);

  const AnalysisIndex& index_;
  const DependencyList& list_;
  std::uint32_t stamp_ = 0;
  AttributeId target_ = 0;
  // A name is held when its stamp is the closure's; a dependency's counter
  // is current when its stamp is.
  std::vector<std::uint32_t> held_, met_;
  std::vector<std::uint32_t> counters_;
  // What to undo: the names held, and the counters counted down, in order.
  std::vector<AttributeId> names_;
  std::vector<std::uint32_t> counts_;
  std::vector<AttributeId> queue_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_UNDO_CLOSURE_H_
