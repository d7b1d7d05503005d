// strong_components.h: the strongly connected parts of a directed graph,
// by Tarjan's search without recursion.
//
// The graph is given by a walker: a cursor per node entered, where the
// search stands among its successors, and hooks the search calls back.
//
//   struct Walker {
//     Cursor begin(std::uint32_t node);   // on entering `node`
//     // The next successor of `node` after `cursor`; false when none.
//     bool next(std::uint32_t node, Cursor* cursor, std::uint32_t* to);
//     // `to` lies in a part finished already (by this search or one
//     // before); the search does not follow it.
//     void met_finished(std::uint32_t from, std::uint32_t to);
//     // A part is finished: `root`, the node of it entered first, and its
//     // members as the search pops them. False stops the search.
//     bool finished(std::uint32_t root, const std::uint32_t* members,
//                   std::size_t count);
//   };
//
// Parts are finished sinks first: every part a part leads to is finished
// before it. Successors are followed in the walker's order and roots in the
// order searched from, so the parts and their members come out the same
// for the same graph. A search stopped by finished() leaves the nodes it
// entered in no part: reset() before searching again.
#ifndef FDPRESERVE_STRONG_COMPONENTS_H_
#define FDPRESERVE_STRONG_COMPONENTS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fdpreserve {

template <typename Cursor>
class StrongComponents {
 public:
  explicit StrongComponents(std::size_t nodes = 0) { reset(nodes); }

  // Every one of `nodes` nodes unseen again.
  void reset(std::size_t nodes) {
    number_.assign(nodes, kUnseen);
    low_.assign(nodes, 0);
    on_stack_.assign(nodes, 0);
    stack_.clear();
    path_.clear();
    entered_ = 0;
  }

  // True once a search has entered `node`.
  bool seen(std::uint32_t node) const { return number_[node] != kUnseen; }

  // Searches from `root` unless it was seen; false when finished() stopped
  // the search.
  template <typename Walker>
  bool search(std::uint32_t root, Walker& walker) {
    if (seen(root)) return true;
    enter(root, walker);
    while (!path_.empty()) {
      Frame& frame = path_.back();
      const std::uint32_t node = frame.node;
      std::uint32_t to;
      if (walker.next(node, &frame.cursor, &to)) {
        if (number_[to] == kUnseen) {
          enter(to, walker);
        } else if (on_stack_[to]) {
          low_[node] = std::min(low_[node], number_[to]);
        } else {
          walker.met_finished(node, to);
        }
        continue;
      }
      path_.pop_back();
      if (!path_.empty()) {
        const std::uint32_t up = path_.back().node;
        low_[up] = std::min(low_[up], low_[node]);
      }
      if (low_[node] != number_[node]) continue;
      const std::size_t first = pop_part(node);
      const bool go_on =
          walker.finished(node, stack_.data() + first, stack_.size() - first);
      stack_.resize(first);
      if (!go_on) {
        for (std::uint32_t left : stack_) on_stack_[left] = 0;
        stack_.clear();
        path_.clear();
        return false;
      }
    }
    return true;
  }

  // Searches from every node, in id order.
  template <typename Walker>
  bool search_all(Walker& walker) {
    for (std::size_t root = 0; root < number_.size(); ++root) {
      if (!search(static_cast<std::uint32_t>(root), walker)) return false;
    }
    return true;
  }

 private:
  static constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;

  struct Frame {
    std::uint32_t node;
    Cursor cursor;
  };

  template <typename Walker>
  void enter(std::uint32_t node, Walker& walker) {
    number_[node] = low_[node] = entered_++;
    on_stack_[node] = 1;
    stack_.push_back(node);
    path_.push_back({node, walker.begin(node)});
  }

  // Takes the part whose root is `root` off the search's stack, in the
  // order a pop meets its members, and returns where that order starts in
  // stack_ (the part's members are left there until finished() has seen
  // them).
  std::size_t pop_part(std::uint32_t root) {
    std::size_t at = stack_.size();
    do {
      --at;
      on_stack_[stack_[at]] = 0;
    } while (stack_[at] != root);
    std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(at),
                 stack_.end());
    return at;
  }

  std::vector<std::uint32_t> number_, low_;
  std::vector<std::uint8_t> on_stack_;
  std::vector<std::uint32_t> stack_;
  std::vector<Frame> path_;
  std::uint32_t entered_ = 0;
};

// The heights of the nodes of a graph, by one search of its parts: 0 for
// a node that leads to no other part, else one more than the highest part
// it leads to, the nodes of one part alike. `graph` walks the successors
// as a walker does (begin() and next() above); the parts' hooks are this
// function's own. A node can lead to another only when its height is at
// least the other's.
template <typename Cursor, typename Graph>
std::vector<std::uint32_t> part_heights(std::size_t nodes, Graph& graph) {
  constexpr std::uint32_t kNoPart = 0xFFFFFFFFu;
  struct HeightWalker {
    Graph& graph;
    std::vector<std::uint32_t> part, height;
    std::uint32_t parts = 0;

    Cursor begin(std::uint32_t node) { return graph.begin(node); }
    bool next(std::uint32_t node, Cursor* cursor, std::uint32_t* to) {
      return graph.next(node, cursor, to);
    }
    void met_finished(std::uint32_t, std::uint32_t) {}
    // Every successor of a member is in this part or in one finished
    // before it, whose height is known.
    bool finished(std::uint32_t, const std::uint32_t* members,
                  std::size_t count) {
      const std::uint32_t p = parts++;
      for (std::size_t i = 0; i < count; ++i) part[members[i]] = p;
      std::uint32_t h = 0;
      for (std::size_t i = 0; i < count; ++i) {
        Cursor cursor = graph.begin(members[i]);
        for (std::uint32_t to; graph.next(members[i], &cursor, &to);) {
          if (part[to] != p) h = std::max(h, height[to] + 1);
        }
      }
      for (std::size_t i = 0; i < count; ++i) height[members[i]] = h;
      return true;
    }
  };
  HeightWalker walker{graph, std::vector<std::uint32_t>(nodes, kNoPart),
                      std::vector<std::uint32_t>(nodes, 0), 0};
  StrongComponents<Cursor> search(nodes);
  search.search_all(walker);
  return std::move(walker.height);
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_STRONG_COMPONENTS_H_
