// reach_runs.h: what single attributes reach through the ones they
// saturate, kept as runs, and the shortcut of the preservation test that
// comes of it.
//
// reaches_by_saturation() says whether a dependency's right side lies in
// what its left side reaches through single attributes alone: the graph
// with an edge from each attribute to the other names of every component
// it saturates, and, in a component of at most 64 names, to every name of
// it that its own closure holds (single_reach.h). Z holding an attribute
// holds all of that, so what they reach is part of the true Z: a yes is
// final and a no leaves the question to the worklist.
//
// What each attribute reaches in that graph is found once, for all of its
// strongly connected component at a time (see strong_components.h, the
// parts reached first), and kept as a sorted list of runs of consecutive
// ranks. The ranks are the search's own: each strongly connected
// component, when finished, takes the next ones, so that what an attribute
// reaches is mostly what was finished while it was open, and what a chain
// or a tree reaches is one run whatever order the input named them in.
// The runs kept are bounded (see AnalysisTuning); past the bound, reaches
// not yet known stay unknown, and the graph made whole answers instead
// (whole_graph.h). Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_REACH_RUNS_H_
#define FDPRESERVE_ANALYSIS_REACH_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/preservation/saturation.h"
#include "analysis/preservation/single_reach.h"
#include "analysis/preservation/tuning.h"
#include "analysis/preservation/whole_graph.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

class ReachRuns {
 public:
  // Follows the probes of *saturation and *single_reach, and asks *whole
  // once the runs are spent; it must outlive none of them.
  ReachRuns(Saturation* saturation, SingleReach* single_reach,
            WholeGraph* whole, const AnalysisTuning& tuning);

  // True when the right side of `dependency` is reached from its left side
  // through saturating attributes alone (see above); false means not known,
  // unless *surely_not (when not null) is set: once the closure of every
  // name is known and the reaches were found with it, what the left side
  // reaches is the whole of Z when every component holds at most two
  // names (a part of Z inside one is a single name or all of it), or when
  // every left side holds at most one name and every component at most 64
  // (the closure of a set is then the union of its names' closures).
  bool reaches_by_saturation(const Dependency& dependency,
                             bool* surely_not = nullptr);

  // True once the bound on runs has been met: reaches not yet known stay
  // unknown, and WholeGraph::reach_together() is the way left.
  bool runs_spent() const { return runs_spent_; }

 private:
  static constexpr AttributeId kNoAttribute = 0xFFFFFFFFu;

  // A run of consecutive ranks, both ends included.
  struct Run {
    AttributeId first;
    AttributeId last;
  };
  // Where the runs of one strongly connected component lie in runs_.
  struct RunList {
    std::size_t offset;
    std::size_t count;
  };
  // Where the search stands among the successors of one attribute: the
  // k-th component holding it, and the m-th name of that component when
  // the attribute saturates it; and how many run lists led_to_ held when
  // it was entered.
  struct Cursor {
    std::size_t k;
    std::size_t m;
    bool saturated;
    std::size_t lists_from;
    // In a component of one mask word, the positions still to follow.
    MaskWord pending;
  };
  // The graph as the search walks it (see strong_components.h).
  struct Walker {
    ReachRuns& runs;
    Cursor begin(AttributeId id);
    bool next(AttributeId id, Cursor* cursor, AttributeId* to);
    void met_finished(AttributeId from, AttributeId to);
    bool finished(AttributeId root, const AttributeId* members,
                  std::size_t count);
  };

  // Makes what `id` reaches known; false when the bound on runs is met.
  bool find_reach(AttributeId id);
  // Sets *next to the next successor of `id` after *cursor; false when
  // there is none left.
  bool next_successor(AttributeId id, Cursor* cursor, AttributeId* next);
  // Keeps the reach of the strongly connected component of the `count`
  // `members`: they and the run lists led_to_[lists_from...]. False when
  // the bound on runs is met.
  bool keep_reach(const AttributeId* members, std::size_t count,
                  std::size_t lists_from);
  bool reach_holds(AttributeId from, AttributeId target) const;
  // Drops every reach kept, and the graph made whole.
  void forget_reaches();
  // Whether a no of the graph is final (see reaches_by_saturation), once
  // the closure of every name is known.
  bool reach_is_whole_z() const;

  Saturation& saturation_;
  SingleReach& single_reach_;
  WholeGraph& whole_;
  const Decomposition& decomposition_;
  const AnalysisIndex& index_;

  // The reaches kept were all found with the closures of every name; and
  // whether, then, a no of the graph is final.
  bool reaches_exact_ = false;
  bool reach_is_z_ = false;

  // Per attribute (sized on first use): 0 while its reach is not known,
  // else one more than the number of its run list.
  std::vector<std::uint32_t> reach_of_;
  // Per attribute, its rank once a search has finished it, else
  // kNoAttribute; ranks are given from 0 up.
  std::vector<AttributeId> rank_;
  AttributeId next_rank_ = 0;
  std::vector<RunList> run_lists_;
  std::vector<Run> runs_;
  std::size_t run_limit_;
  bool runs_spent_ = false;

  // The searches, one from each attribute whose reach is asked and not yet
  // known: the attributes of the parts they finished stay seen, and lead
  // to the run lists of those parts.
  StrongComponents<Cursor> search_;
  // The lists_from of the attribute whose successors just ran out.
  std::size_t closed_from_ = 0;
  // The run lists of the known components that the open ones lead to.
  std::vector<std::uint32_t> led_to_;
  // Per run list, the stamp of the last keep_reach() that took it.
  std::uint32_t keep_stamp_ = 0;
  std::vector<std::uint32_t> list_seen_;
  std::vector<Run> gathered_;
  // The right-side names reaches_by_saturation() has not yet found.
  std::vector<AttributeId> unreached_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_REACH_RUNS_H_
