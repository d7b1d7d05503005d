// StrongComponents on small random graphs, against the parts that mutual
// reachability gives and against the textbook recursive search: the same
// parts with the same members in the same order, sinks first, and a search
// stopped by finished() that finishes exactly the parts before the stop.
#include "fdpreserve/strong_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace fdpreserve::internal {

namespace {

using Graph = std::vector<std::vector<std::uint32_t>>;
using Parts = std::vector<std::vector<std::uint32_t>>;

// A graph of up to 14 nodes, its edges in a random order, with loops and
// without repeated edges; sparse, dense or in between.
Graph random_graph(std::mt19937_64& rng) {
  const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 14)(rng);
  const double density = std::uniform_real_distribution<double>(0.0, 0.5)(rng);
  std::bernoulli_distribution edge(density);
  Graph graph(n);
  for (std::uint32_t u = 0; u < n; ++u) {
    for (std::uint32_t v = 0; v < n; ++v) {
      if (edge(rng)) graph[u].push_back(v);
    }
    std::shuffle(graph[u].begin(), graph[u].end(), rng);
  }
  return graph;
}

// What each node reaches, itself among them.
std::vector<std::vector<bool>> reachability(const Graph& graph) {
  const std::size_t n = graph.size();
  std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
  for (std::size_t u = 0; u < n; ++u) {
    reach[u][u] = true;
    for (std::uint32_t v : graph[u]) reach[u][v] = true;
  }
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t u = 0; u < n; ++u) {
      for (std::size_t v = 0; v < n; ++v) {
        if (reach[u][k] && reach[k][v]) reach[u][v] = true;
      }
    }
  }
  return reach;
}

// Tarjan's search by recursion, roots in id order, the members of a part
// in the order they come off the stack.
struct RecursiveTarjan {
  const Graph& graph;
  std::vector<int> number, low;
  std::vector<bool> on_stack;
  std::vector<std::uint32_t> stack;
  Parts parts;
  int count = 0;

  explicit RecursiveTarjan(const Graph& g)
      : graph(g),
        number(g.size(), -1),
        low(g.size(), 0),
        on_stack(g.size(), false) {
    for (std::uint32_t u = 0; u < g.size(); ++u) {
      if (number[u] < 0) visit(u);
    }
  }
  void visit(std::uint32_t u) {
    number[u] = low[u] = count++;
    stack.push_back(u);
    on_stack[u] = true;
    for (std::uint32_t v : graph[u]) {
      if (number[v] < 0) {
        visit(v);
        low[u] = std::min(low[u], low[v]);
      } else if (on_stack[v]) {
        low[u] = std::min(low[u], number[v]);
      }
    }
    if (low[u] != number[u]) return;
    parts.emplace_back();
    for (std::uint32_t m = static_cast<std::uint32_t>(-1); m != u;) {
      m = stack.back();
      stack.pop_back();
      on_stack[m] = false;
      parts.back().push_back(m);
    }
  }
};

// Walks `graph` and notes all the search says: the parts and their roots,
// the order nodes are entered in, and the successors met in finished
// parts. Stops the search once `stop_after` parts are finished.
struct Walker {
  const Graph& graph;
  std::size_t stop_after = static_cast<std::size_t>(-1);
  Parts parts;
  std::vector<std::uint32_t> roots;
  std::vector<std::uint32_t> entered;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
  // Per node, the part it finished in, or -1; and the node it was
  // entered from, or -1 for the root of a search.
  std::vector<int> part_of;
  std::vector<int> entered_from;
  std::pair<int, int> followed{-1, -1};

  explicit Walker(const Graph& g)
      : graph(g), part_of(g.size(), -1), entered_from(g.size(), -1) {}

  std::size_t begin(std::uint32_t node) {
    entered.push_back(node);
    if (followed.second == int(node)) entered_from[node] = followed.first;
    followed = {-1, -1};
    return 0;
  }
  bool next(std::uint32_t node, std::size_t* cursor, std::uint32_t* to) {
    if (*cursor == graph[node].size()) return false;
    *to = graph[node][(*cursor)++];
    followed = {int(node), int(*to)};
    return true;
  }
  void met_finished(std::uint32_t from, std::uint32_t to) {
    EXPECT_NE(part_of[to], -1) << from << " -> " << to;
    EXPECT_EQ(part_of[from], -1) << from << " -> " << to;
    met.emplace_back(from, to);
  }
  bool finished(std::uint32_t root, const std::uint32_t* members,
                std::size_t count) {
    parts.emplace_back(members, members + count);
    roots.push_back(root);
    for (std::size_t i = 0; i < count; ++i) {
      part_of[members[i]] = static_cast<int>(parts.size() - 1);
    }
    return parts.size() < stop_after;
  }
};

// Every check of one whole search of `graph` against the references.
void expect_whole_search(const Graph& graph) {
  const std::size_t n = graph.size();
  const auto reach = reachability(graph);
  Walker walker(graph);
  StrongComponents<std::size_t> search(n);
  ASSERT_TRUE(search.search_all(walker));

  // The textbook search's parts, members and order, exactly.
  EXPECT_EQ(walker.parts, RecursiveTarjan(graph).parts);

  // Each node in one part; two nodes share one exactly when each reaches
  // the other; every part reached from one is finished before it.
  for (std::uint32_t u = 0; u < n; ++u) {
    ASSERT_NE(walker.part_of[u], -1) << u;
    EXPECT_TRUE(search.seen(u));
    for (std::uint32_t v = 0; v < n; ++v) {
      const bool together = walker.part_of[u] == walker.part_of[v];
      EXPECT_EQ(together, reach[u][v] && reach[v][u]) << u << ", " << v;
      if (reach[u][v]) {
        EXPECT_LE(walker.part_of[v], walker.part_of[u]);
      }
    }
  }
  // A part's root is the member entered first, and comes off last.
  for (std::size_t p = 0; p < walker.parts.size(); ++p) {
    const std::vector<std::uint32_t>& part = walker.parts[p];
    EXPECT_EQ(part.back(), walker.roots[p]);
    const auto first = std::find_if(
        walker.entered.begin(), walker.entered.end(),
        [&](std::uint32_t v) { return walker.part_of[v] == int(p); });
    EXPECT_EQ(*first, walker.roots[p]);
  }
  // Every node is entered once, and every edge between parts is either
  // followed into a node not yet entered or met in a finished part.
  std::set<std::uint32_t> once(walker.entered.begin(), walker.entered.end());
  EXPECT_EQ(once.size(), n);
  EXPECT_EQ(walker.entered.size(), n);
  std::size_t between = 0, entered_between = 0;
  for (std::uint32_t u = 0; u < n; ++u) {
    for (std::uint32_t v : graph[u]) {
      between += walker.part_of[u] != walker.part_of[v];
    }
    const int from = walker.entered_from[u];
    entered_between += from >= 0 && walker.part_of[from] != walker.part_of[u];
  }
  EXPECT_EQ(walker.met.size() + entered_between, between);
  for (const auto& [u, v] : walker.met) {
    EXPECT_LT(walker.part_of[v], walker.part_of[u]) << u << " -> " << v;
  }
}

TEST(StrongComponents, RandomGraphsAgainstTheReferences) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const Graph graph = random_graph(rng);
    expect_whole_search(graph);
    if (HasFailure()) return;
  }
}

TEST(StrongComponents, ShapesThatStressTheStack) {
  // A long cycle, a long path (sinks first: the far end first), and a
  // path back to its start from every node.
  const std::size_t n = 5000;
  Graph cycle(n), path(n), back(n);
  for (std::uint32_t u = 0; u < n; ++u) {
    cycle[u] = {static_cast<std::uint32_t>((u + 1) % n)};
    if (u + 1 < n) path[u] = {u + 1};
    back[u] = {0};
    if (u + 1 < n) back[u].push_back(u + 1);
  }
  for (const Graph* graph : {&cycle, &path, &back}) {
    Walker walker(*graph);
    StrongComponents<std::size_t> search(n);
    ASSERT_TRUE(search.search_all(walker));
    EXPECT_EQ(walker.parts, RecursiveTarjan(*graph).parts);
  }
}

// Searches from one root, then another, without a reset: the second
// finds only the parts the first did not, and meets the first's parts as
// finished; together they are the parts of searching from every node.
TEST(StrongComponents, SearchesInTurnKeepWhatIsFinished) {
  std::mt19937_64 rng(12);
  for (int i = 0; i < 1000; ++i) {
    const Graph graph = random_graph(rng);
    const std::size_t n = graph.size();
    const auto reach = reachability(graph);
    const auto root = static_cast<std::uint32_t>(
        std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
    Walker walker(graph);
    StrongComponents<std::size_t> search(n);
    ASSERT_TRUE(search.search(root, walker));
    for (std::uint32_t v = 0; v < n; ++v) {
      EXPECT_EQ(search.seen(v), bool(reach[root][v])) << root << " " << v;
    }
    const std::size_t first_parts = walker.parts.size();
    ASSERT_TRUE(search.search(root, walker));  // seen: nothing more
    EXPECT_EQ(walker.parts.size(), first_parts);
    ASSERT_TRUE(search.search_all(walker));
    std::set<std::vector<std::uint32_t>> got, want;
    for (auto part : walker.parts) {
      std::sort(part.begin(), part.end());
      got.insert(part);
    }
    for (auto part : RecursiveTarjan(graph).parts) {
      std::sort(part.begin(), part.end());
      want.insert(part);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(walker.parts.size(), want.size());
    if (HasFailure()) return;
  }
}

// finished() returning false stops the search at once: the parts finished
// are those of the whole search up to the stop, and after reset() the
// same search runs whole again.
TEST(StrongComponents, StoppedEarlyThenReset) {
  std::mt19937_64 rng(13);
  for (int i = 0; i < 1000; ++i) {
    const Graph graph = random_graph(rng);
    const Parts all = RecursiveTarjan(graph).parts;
    const std::size_t stop =
        std::uniform_int_distribution<std::size_t>(1, all.size())(rng);
    Walker stopped(graph);
    stopped.stop_after = stop;
    StrongComponents<std::size_t> search(graph.size());
    EXPECT_FALSE(search.search_all(stopped));
    ASSERT_EQ(stopped.parts.size(), stop);
    EXPECT_TRUE(
        std::equal(stopped.parts.begin(), stopped.parts.end(), all.begin()));
    search.reset(graph.size());
    for (std::uint32_t v = 0; v < graph.size(); ++v) {
      EXPECT_FALSE(search.seen(v));
    }
    Walker again(graph);
    ASSERT_TRUE(search.search_all(again));
    EXPECT_EQ(again.parts, all);
    if (HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
