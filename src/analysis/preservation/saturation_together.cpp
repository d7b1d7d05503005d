// saturation_together.cpp: the graph of single attributes made whole, and
// one pass over it for many dependencies at once, once the runs that keep
// single reaches are spent.
#include <algorithm>

#include "analysis/preservation/saturation.h"

void Saturation::make_graph() {
  graph_made_ = true;
  const std::size_t attributes = index_.attribute_count();
  const std::size_t components = component_count(decomposition_);
  wide_node_.assign(components, kNoAttribute);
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
      if (wide_node_[c] == kNoAttribute) {
        for_each_bit(single_reach(c, position) & ~mask_bit(position), 0,
                     [&](std::size_t p) { edges_.push_back(r.first[p]); });
      } else if (saturates(c, position, probe_budget_ * (r.size() + 1))) {
        edges_.push_back(wide_node_[c]);
      }
    }
    edge_starts_.push_back(edges_.size());
  }
  for (std::size_t c = 0; c < components; ++c) {
    if (wide_node_[c] == kNoAttribute) continue;
    for (AttributeId id : component_at(decomposition_, c)) edges_.push_back(id);
    edge_starts_.push_back(edges_.size());
  }
  // Tarjan's algorithm, without recursion; it finishes the strongly
  // connected components sinks first.
  std::vector<std::uint32_t> number(nodes, 0), low(nodes, 0);
  std::vector<std::uint8_t> on_stack(nodes, 0);
  std::vector<std::uint32_t> stack;
  std::vector<std::pair<std::uint32_t, std::size_t>> path;
  std::vector<std::uint32_t> finished;
  std::vector<std::size_t> finished_starts{0};
  std::uint32_t count = 0;
  for (std::size_t root = 0; root < nodes; ++root) {
    if (number[root] != 0) continue;
    auto enter = [&](std::uint32_t v) {
      number[v] = low[v] = ++count;
      on_stack[v] = 1;
      stack.push_back(v);
      path.push_back({v, edge_starts_[v]});
    };
    enter(static_cast<std::uint32_t>(root));
    while (!path.empty()) {
      auto& [v, next] = path.back();
      if (next < edge_starts_[v + 1]) {
        const std::uint32_t w = edges_[next++];
        if (number[w] == 0) {
          enter(w);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], number[w]);
        }
        continue;
      }
      const std::uint32_t done = v;
      path.pop_back();
      if (!path.empty()) {
        low[path.back().first] = std::min(low[path.back().first], low[done]);
      }
      if (low[done] != number[done]) continue;
      for (std::uint32_t member = kNoAttribute; member != done;) {
        member = stack.back();
        stack.pop_back();
        on_stack[member] = 0;
        finished.push_back(member);
      }
      finished_starts.push_back(finished.size());
    }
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

void Saturation::reach_together(std::size_t first, std::size_t last,
                                MaskWord* reached) {
  asked_.clear();
  const DependencyList& list = index_.dependencies();
  for (std::size_t i = first; i < last; ++i) {
    asked_.push_back(dependency_at(list, i));
  }
  carry_together(reached);
}

void Saturation::carry_together(MaskWord* reached) {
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
