// saturation.h: the saturation masks, shortcuts of the preservation test.
//
// An attribute saturates a component when the closure of that attribute
// alone holds the whole component: any part of Z inside the component that
// holds it reaches all of the component at once. Which attributes saturate
// which component is found by probing (one closure of a single attribute
// per component and position, made once and kept in a mask per component);
// once those probes have walked as much of the lists as finding the
// closure of every name together would, that is done instead.
//
// Two shortcuts come of it:
//   - shortcut_closure(): closure(W) & R as the whole of R when W holds a
//     saturating attribute, else the memoized closure;
//   - reaches_by_saturation(): whether a dependency's right side lies in
//     what its left side reaches through single attributes alone: the
//     graph with an edge from each attribute to the other names of every
//     component it saturates, and, in a component of at most 64 names, to
//     every name of it that its own closure holds. Z holding an attribute
//     holds all of that, so what they reach is part of the true Z: a yes
//     is final and a no leaves the question to the worklist.
//
// What each attribute reaches in that graph is found once, for all of its
// strongly connected component at a time (Tarjan's algorithm, the parts
// reached first), and kept as a sorted list of runs of consecutive ranks.
// The ranks are the search's own: each strongly connected component, when
// finished, takes the next ones, so that what an attribute reaches is
// mostly what was finished while it was open, and what a chain or a tree
// reaches is one run whatever order the input named them in. The runs kept
// are bounded (see AnalysisTuning); past the bound, reaches not yet known
// stay unknown.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_SATURATION_H_
#define FDPRESERVE_ANALYSIS_SATURATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/preservation/closure_memo.h"
#include "analysis/preservation/single_closures.h"
#include "analysis/preservation/tuning_internal.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

class Saturation {
 public:
  // Probes through *closures, and for its lists; it must outlive neither.
  Saturation(ComponentClosures* closures, const AnalysisTuning& tuning);

  // Sets *result to closure(W) & R for component `c` and W the non-empty
  // mask `seed` over its positions.
  void shortcut_closure(std::uint32_t c, const Mask& seed, Mask* result);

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
  // unknown, and reach_together() is the way left.
  bool runs_spent() const { return runs_spent_; }

  // The same question for dependencies [first, last) of the index's list,
  // at most kTogether of them, asked together: bit k of reached[k / 64]
  // (kTogether / 64 words) is set when the right side of dependency
  // first + k is reached. The graph is made whole once, its strongly
  // connected components put in order, and one pass over it carries a bit
  // for each dependency: a graph whose reaches are too many runs to keep
  // costs a pass per kTogether dependencies, not a walk each.
  static constexpr std::size_t kTogether = 256;
  void reach_together(std::size_t first, std::size_t last, MaskWord* reached);

 private:
  bool saturates(std::uint32_t c, std::size_t position, std::size_t budget);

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
  // One attribute being searched, with where its successors stand: the
  // k-th component holding it, and the m-th name of that component when
  // the attribute saturates it; and how many run lists led_to_ held when
  // it was entered.
  struct Frame {
    AttributeId id;
    std::size_t k;
    std::size_t m;
    bool saturated;
    std::size_t lists_from;
    // In a component of one mask word, the positions still to follow.
    MaskWord pending = 0;
  };

  // True once the closures of every name of the components are known
  // together: made when the probes one at a time have cost as much.
  bool singles_known();
  // The place of component `c`'s name at `position` in the decomposition's
  // list of names.
  std::size_t place(std::uint32_t c, std::size_t position) const;

  // The positions of narrow component `c` that the closure of the
  // attribute at `position` alone holds, found once; 0 when the probe
  // gives up.
  MaskWord single_reach(std::uint32_t c, std::size_t position);

  // Makes what `id` reaches known; false when the bound on runs is met.
  bool find_reach(AttributeId id);
  // Sets *next to the next successor of the attribute of `frame`; false
  // when there is none left.
  bool next_successor(Frame* frame, AttributeId* next);
  // Keeps the reach of the strongly connected component `members`: they
  // and the run lists led_to_[lists_from...]. False when the bound on runs
  // is met.
  bool keep_reach(const std::vector<AttributeId>& members,
                  std::size_t lists_from);
  bool reach_holds(AttributeId from, AttributeId target) const;

  static constexpr AttributeId kNoAttribute = 0xFFFFFFFFu;

  ComponentClosures& closures_;
  const Decomposition& decomposition_;
  const AnalysisIndex& index_;
  std::size_t probe_budget_;
  std::size_t probes_per_closure_;

  // Per component c, masks over its positions at mask_starts_[c]: `probed_`
  // marks the attributes whose own closure has been looked at,
  // `saturating_` those whose closure holds the whole component.
  std::vector<std::size_t> mask_starts_;
  Mask probed_;
  Mask saturating_;
  // Per component of at most 64 names and position, at the place of the
  // name in the decomposition's list: the positions its closure holds,
  // once found.
  std::vector<MaskWord> single_reach_;
  std::vector<std::uint8_t> single_known_;
  Mask single_result_;
  // Every name's closure, found together (see single_closures.h) once the
  // probes one at a time have walked as many entries as that costs.
  SingleClosures singles_;
  bool singles_found_ = false;
  std::size_t singles_after_;  // the tuning's, or kAutomatic
  std::size_t list_entries_;   // of the dependency lists, summed
  // Made when the cost is first weighed, kept until the closures are found.
  SingleClosurePlan singles_plan_;
  bool singles_planned_ = false;

  // The reaches kept were all found with singles_; and whether, then, a
  // no of the graph is final (see reaches_by_saturation).
  bool reaches_exact_ = false;
  bool reach_is_z_ = false;
  // Drops every reach kept, and the graph of reach_together().
  void forget_reaches();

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

  // The search (sized on first use): per attribute, the stamp of the
  // search that met it, its number in that search and the lowest number
  // it leads back to; the path and the stack of Tarjan's algorithm.
  std::uint32_t search_stamp_ = 0;
  std::vector<std::uint32_t> met_;
  std::vector<std::uint32_t> number_;
  std::vector<std::uint32_t> low_;
  std::vector<std::uint8_t> on_stack_;
  std::vector<Frame> path_;
  std::vector<AttributeId> stack_;
  std::vector<AttributeId> members_;
  // The run lists of the known components that the open ones lead to.
  std::vector<std::uint32_t> led_to_;
  // Per run list, the stamp of the last keep_reach() that took it.
  std::uint32_t keep_stamp_ = 0;
  std::vector<std::uint32_t> list_seen_;
  std::vector<Run> gathered_;
  // The right-side names reaches_by_saturation() has not yet found.
  std::vector<AttributeId> unreached_;
  // reach_together(): the graph over the attributes and, after them, one
  // node for each component wider than a mask word that leads to all its
  // names; its strongly connected components in order, sources first
  // (members back to back, from group_starts_), each node known by its
  // place in that order (place_); per place its successors' places and
  // the bits carried.
  void make_graph();
  // Sets reached[] for the dependencies asked_ (see reach_together).
  void carry_together(MaskWord* reached);
  std::vector<Dependency> asked_;
  bool graph_made_ = false;
  std::vector<std::uint32_t> wide_node_;  // per component, or none
  std::vector<std::size_t> edge_starts_;
  std::vector<std::uint32_t> edges_;
  std::vector<std::uint32_t> place_;  // per node
  std::vector<std::size_t> group_starts_;
  std::vector<MaskWord> carried_;
};

#endif  // FDPRESERVE_ANALYSIS_SATURATION_H_
