// whole_graph.cpp: the graph of single attributes made whole, its strongly
// connected components in order, and the pass that carries the bits of
// many dependencies over it.
#include "analysis/preservation/whole_graph.h"

#include <algorithm>

#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

// The search of the graph's strongly connected components: per node, the
// next of its edges to follow; the parts go into `parts` back to back,
// sinks first, part k from part_starts[k].
struct GraphWalker {
  const std::vector<std::size_t>& starts;
  const std::vector<std::uint32_t>& edges;
  std::vector<std::uint32_t>& parts;
  std::vector<std::size_t>& part_starts;

  std::size_t begin(std::uint32_t node) const { return starts[node]; }
  bool next(std::uint32_t node, std::size_t* edge, std::uint32_t* to) const {
    if (*edge >= starts[node + 1]) return false;
    *to = edges[(*edge)++];
    return true;
  }
  void met_finished(std::uint32_t, std::uint32_t) const {}
  bool finished(std::uint32_t, const std::uint32_t* members,
                std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) parts.push_back(members[k]);
    part_starts.push_back(parts.size());
    return true;
  }
};

}  // namespace

WholeGraph::WholeGraph(Saturation* saturation, SingleReach* single_reach)
    : saturation_(*saturation),
      single_reach_(*single_reach),
      decomposition_(saturation->index().decomposition()),
      index_(saturation->index()) {}

void WholeGraph::make_graph() {
  graph_made_ = true;
  const std::size_t attributes = index_.attribute_count();
  const std::size_t components = component_count(decomposition_);
  wide_node_.assign(components, kNone);
  std::size_t nodes = attributes;
  for (std::size_t c = 0; c < components; ++c) {
    if (component_at(decomposition_, c).size() > kMaskWordBits) {
      wide_node_[c] = static_cast<std::uint32_t>(nodes++);
    }
  }
  // The successors, as the searches find them: a name of a narrow
  // component that the attribute's closure holds there, or the node of a
  // wide component it saturates.
  edge_starts_.assign(1, 0);
  edges_.clear();
  for (std::size_t a = 0; a < attributes; ++a) {
    const auto id = static_cast<AttributeId>(a);
    for (std::uint32_t c : index_.components_of(id)) {
      const AttributeSet r = component_at(decomposition_, c);
      const std::size_t position = static_cast<std::size_t>(
          std::lower_bound(r.begin(), r.end(), id) - r.begin());
      if (wide_node_[c] == kNone) {
        for_each_bit(single_reach_.holds(c, position) & ~mask_bit(position), 0,
                     [&](std::size_t p) { edges_.push_back(r.first[p]); });
      } else if (saturation_.saturates_in_budget(c, position)) {
        edges_.push_back(wide_node_[c]);
      }
    }
    edge_starts_.push_back(edges_.size());
  }
  for (std::size_t c = 0; c < components; ++c) {
    if (wide_node_[c] == kNone) continue;
    for (AttributeId id : component_at(decomposition_, c)) edges_.push_back(id);
    edge_starts_.push_back(edges_.size());
  }
  // The strongly connected components, sinks first.
  std::vector<std::uint32_t> finished;
  std::vector<std::size_t> finished_starts{0};
  {
    GraphWalker walker{edge_starts_, edges_, finished, finished_starts};
    StrongComponents<std::size_t> search(nodes);
    search.search_all(walker);
  }
  // Sources first: the components in the reverse of their finishing. Each
  // node is then known by its place in that order, and the edges are
  // renumbered so, so that a pass walks the bits it carries in order and
  // hands them on to places near by, whatever order the names were
  // numbered in.
  std::vector<std::uint32_t> grouped;
  group_starts_.assign(1, 0);
  for (std::size_t g = finished_starts.size() - 1; g-- > 0;) {
    grouped.insert(
        grouped.end(),
        finished.begin() + static_cast<std::ptrdiff_t>(finished_starts[g]),
        finished.begin() + static_cast<std::ptrdiff_t>(finished_starts[g + 1]));
    group_starts_.push_back(grouped.size());
  }
  place_.assign(nodes, 0);
  for (std::size_t p = 0; p < nodes; ++p) {
    place_[grouped[p]] = static_cast<std::uint32_t>(p);
  }
  std::vector<std::size_t> starts(1, 0);
  std::vector<std::uint32_t> edges;
  edges.reserve(edges_.size());
  for (std::uint32_t v : grouped) {
    for (std::size_t e = edge_starts_[v]; e < edge_starts_[v + 1]; ++e) {
      edges.push_back(place_[edges_[e]]);
    }
    starts.push_back(edges.size());
  }
  edge_starts_.swap(starts);
  edges_.swap(edges);
  carried_.assign(nodes * (kTogether / kMaskWordBits), 0);
}

void WholeGraph::reach_together(std::size_t first, std::size_t last,
                                MaskWord* reached) {
  asked_.clear();
  const DependencyList& list = index_.dependencies();
  for (std::size_t i = first; i < last; ++i) {
    asked_.push_back(dependency_at(list, i));
  }
  carry_together(reached);
}

bool WholeGraph::reaches(const Dependency& dependency) {
  asked_.assign(1, dependency);
  MaskWord reached[kTogether / kMaskWordBits];
  carry_together(reached);
  return (reached[0] & 1) != 0;
}

void WholeGraph::carry_together(MaskWord* reached) {
  constexpr std::size_t kWords = kTogether / kMaskWordBits;
  if (!graph_made_) make_graph();
  std::fill(carried_.begin(), carried_.end(), 0);
  for (std::size_t k = 0; k < asked_.size(); ++k) {
    for (AttributeId id : asked_[k].left) {
      carried_[place_[id] * kWords + k / kMaskWordBits] |= mask_bit(k);
    }
  }
  // Sources first, each component takes what its members carry and hands
  // it on along their edges.
  MaskWord together[kWords];
  for (std::size_t g = 0; g + 1 < group_starts_.size(); ++g) {
    const std::size_t first = group_starts_[g], last = group_starts_[g + 1];
    MaskWord any = 0;
    for (std::size_t w = 0; w < kWords; ++w) {
      together[w] = 0;
      for (std::size_t p = first; p < last; ++p) {
        together[w] |= carried_[p * kWords + w];
      }
      any |= together[w];
    }
    if (any == 0) continue;
    for (std::size_t p = first; p < last; ++p) {
      for (std::size_t w = 0; w < kWords; ++w)
        carried_[p * kWords + w] = together[w];
      for (std::size_t e = edge_starts_[p]; e < edge_starts_[p + 1]; ++e) {
        MaskWord* to = carried_.data() + edges_[e] * kWords;
        for (std::size_t w = 0; w < kWords; ++w) to[w] |= together[w];
      }
    }
  }
  for (std::size_t w = 0; w < kWords; ++w) reached[w] = 0;
  for (std::size_t k = 0; k < asked_.size(); ++k) {
    const Dependency& d = asked_[k];
    if (std::all_of(d.right.begin(), d.right.end(), [&](AttributeId id) {
          return (carried_[place_[id] * kWords + k / kMaskWordBits] &
                  mask_bit(k)) != 0;
        })) {
      reached[k / kMaskWordBits] |= mask_bit(k);
    }
  }
}

}  // namespace fdpreserve::internal
