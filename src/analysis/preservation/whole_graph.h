// whole_graph.h: the graph of single attributes made whole, and one pass
// over it for many dependencies at once.
//
// The graph has an edge from each attribute to the other names of every
// component it saturates, and, in a component of at most 64 names, to
// every name of it that its own closure holds (see reach_runs.h). Here it
// is made whole once: one node per attribute and, after them, one for
// each component wider than a mask word, which leads to all its names
// (an attribute saturating it leads to that node). Its strongly connected
// components are put in order, sources first, each node then known by its
// place in that order and its edges renumbered so; one pass over the
// places carries a bit for each of up to kTogether dependencies, so that
// a graph whose reaches are too many runs to keep costs a pass per
// kTogether dependencies, not a walk each. A bit reaching the whole right
// side is a yes; a no leaves the question to the worklist. Nothing here
// fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_WHOLE_GRAPH_H_
#define FDPRESERVE_ANALYSIS_WHOLE_GRAPH_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/preservation/saturation.h"
#include "analysis/preservation/single_reach.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

class WholeGraph {
 public:
  // The graph of the probes of *saturation and *single_reach, which it
  // must outlive neither.
  WholeGraph(Saturation* saturation, SingleReach* single_reach);

  // For dependencies [first, last) of the index's list, at most kTogether
  // of them: bit k of reached[k / 64] (kTogether / 64 words) is set when
  // the right side of dependency first + k is reached from its left side.
  static constexpr std::size_t kTogether = 256;
  void reach_together(std::size_t first, std::size_t last, MaskWord* reached);
  // The same for `dependency` alone.
  bool reaches(const Dependency& dependency);

  // Drops the graph, to be made again from the probes as they are then.
  void forget() { graph_made_ = false; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void make_graph();
  // Sets reached[] for the dependencies asked_ (see reach_together).
  void carry_together(MaskWord* reached);

  Saturation& saturation_;
  SingleReach& single_reach_;
  const Decomposition& decomposition_;
  const AnalysisIndex& index_;
  std::vector<Dependency> asked_;
  bool graph_made_ = false;
  // Per component, its node when it is wider than a mask word, or kNone.
  std::vector<std::uint32_t> wide_node_;
  // The strongly connected components in order, sources first (members
  // back to back, from group_starts_); per node its place in that order;
  // per place its successors' places and the bits carried.
  std::vector<std::size_t> edge_starts_;
  std::vector<std::uint32_t> edges_;
  std::vector<std::uint32_t> place_;
  std::vector<std::size_t> group_starts_;
  std::vector<MaskWord> carried_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_WHOLE_GRAPH_H_
