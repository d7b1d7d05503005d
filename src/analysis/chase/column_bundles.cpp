// column_bundles.cpp: the columns' carried merges, their strongly
// connected parts, and the carried merges between the parts.
#include "analysis/chase/column_bundles.h"

#include <algorithm>

#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

// Past this many bundles carried to, a bundle is not looked through for
// merges carried twice.
constexpr std::size_t kLookedThrough = 64;

// The names each column carries its merges to: the run of column a in
// *targets from (*starts)[a] to (*starts)[a + 1]. The lists of dependencies
// led by a column put the smallest left sides first: per column, the names
// on the right sides of those with it alone on the left, each once (copies
// of A -> B carry a merge of A once), but the column itself.
void column_targets(const AnalysisIndex& index,
                    const DependencyList& dependencies,
                    std::vector<AttributeId>* targets,
                    std::vector<std::size_t>* starts) {
  const std::size_t columns = index.attribute_count();
  const std::uint8_t* left_sizes = index.adding_left_sizes();
  starts->assign(columns + 1, 0);
  targets->clear();
  for (std::size_t a = 0; a < columns; ++a) {
    const std::size_t from = targets->size();
    for (std::uint32_t i :
         index.dependencies_led_by(static_cast<AttributeId>(a))) {
      if (left_sizes[i] != 1) break;
      const AttributeSet right =
          dependency_at(dependencies, index.adding_dependency(i)).right;
      targets->insert(targets->end(), right.begin(), right.end());
    }
    const auto first = targets->begin() + static_cast<std::ptrdiff_t>(from);
    std::sort(first, targets->end());
    targets->erase(std::unique(first, targets->end()), targets->end());
    targets->erase(
        std::remove(first, targets->end(), static_cast<AttributeId>(a)),
        targets->end());
    (*starts)[a + 1] = targets->size();
  }
}

// The graph of the columns for StrongComponents: a column's successors
// are its targets, in order; each finished part is the next bundle.
class TargetWalker {
 public:
  TargetWalker(const std::vector<AttributeId>& targets,
               const std::vector<std::size_t>& starts,
               std::vector<std::uint32_t>* bundle_of)
      : targets_(targets), starts_(starts), bundle_of_(bundle_of) {}

  std::size_t begin(std::uint32_t column) const { return starts_[column]; }
  bool next(std::uint32_t column, std::size_t* edge, std::uint32_t* to) const {
    if (*edge == starts_[column + 1]) return false;
    *to = targets_[(*edge)++];
    return true;
  }
  void met_finished(std::uint32_t, std::uint32_t) {}
  bool finished(std::uint32_t, const std::uint32_t* members,
                std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) (*bundle_of_)[members[i]] = made_;
    ++made_;
    return true;
  }
  std::size_t made() const { return made_; }

 private:
  const std::vector<AttributeId>& targets_;
  const std::vector<std::size_t>& starts_;
  std::vector<std::uint32_t>* bundle_of_;
  std::uint32_t made_ = 0;
};

// The bundles each bundle carries its merges to, from the columns each
// column carries them to: the run of bundle b in *carried from
// (*starts)[b] to (*starts)[b + 1], each once, none to itself.
void carried_between_bundles(const std::vector<AttributeId>& targets,
                             const std::vector<std::size_t>& target_starts,
                             const std::vector<std::uint32_t>& bundle_of,
                             std::size_t bundle_count,
                             std::vector<std::uint32_t>* carried,
                             std::vector<std::size_t>* starts) {
  // The columns of each bundle, bundle by bundle.
  std::vector<std::size_t> member_starts(bundle_count + 1, 0);
  for (std::uint32_t b : bundle_of) ++member_starts[b + 1];
  for (std::size_t b = 0; b < bundle_count; ++b) {
    member_starts[b + 1] += member_starts[b];
  }
  std::vector<AttributeId> members(bundle_of.size());
  {
    std::vector<std::size_t> next(member_starts.begin(),
                                  member_starts.end() - 1);
    for (std::size_t a = 0; a < bundle_of.size(); ++a) {
      members[next[bundle_of[a]]++] = static_cast<AttributeId>(a);
    }
  }
  carried->clear();
  starts->assign(bundle_count + 1, 0);
  for (std::size_t b = 0; b < bundle_count; ++b) {
    const std::size_t from = carried->size();
    for (std::size_t m = member_starts[b]; m < member_starts[b + 1]; ++m) {
      const AttributeId a = members[m];
      for (std::size_t i = target_starts[a]; i < target_starts[a + 1]; ++i) {
        if (bundle_of[targets[i]] != b)
          carried->push_back(bundle_of[targets[i]]);
      }
    }
    std::sort(carried->begin() + static_cast<std::ptrdiff_t>(from),
              carried->end());
    carried->erase(
        std::unique(carried->begin() + static_cast<std::ptrdiff_t>(from),
                    carried->end()),
        carried->end());
    (*starts)[b + 1] = carried->size();
  }
}

// Drops from the bundles each bundle carries its merges to (`targets`, the
// run of bundle a from starts[a] to starts[a + 1]) every bundle t of A's
// that another of A's bundles s carries to as well: a merge in A made
// again in s is made in t by s, and one that s holds already t holds too
// once s -> t has been visited. Each is dropped while both steps of the
// way around are kept, so that everything carried to stays carried to.
void drop_carried_twice(std::vector<std::uint32_t>* targets,
                        std::vector<std::size_t>* starts) {
  const std::size_t bundle_count = starts->size() - 1;
  std::vector<std::uint8_t> kept(targets->size(), 1);
  // Per bundle: one more than the bundle whose run holds it at `at`.
  std::vector<std::uint32_t> marked(bundle_count, 0);
  std::vector<std::size_t> at(bundle_count, 0);
  const std::uint32_t* to = targets->data();
  for (std::size_t a = 0; a < bundle_count; ++a) {
    const std::size_t first = (*starts)[a], last = (*starts)[a + 1];
    if (last - first < 2) continue;
    for (std::size_t i = first; i < last; ++i) {
      marked[to[i]] = static_cast<std::uint32_t>(a + 1);
      at[to[i]] = i;
    }
    for (std::size_t i = first; i < last; ++i) {
      if (!kept[i]) continue;
      const std::uint32_t s = to[i];
      const std::size_t s_first = (*starts)[s], s_last = (*starts)[s + 1];
      if (s_last - s_first > kLookedThrough) continue;
      for (std::size_t j = s_first; j < s_last; ++j) {
        const std::uint32_t t = to[j];
        if (!kept[j] || marked[t] != a + 1 || t == s) continue;
        kept[at[t]] = 0;
        marked[t] = 0;
      }
    }
  }
  std::size_t out = 0;
  for (std::size_t a = 0; a < bundle_count; ++a) {
    const std::size_t first = (*starts)[a], last = (*starts)[a + 1];
    (*starts)[a] = out;
    for (std::size_t i = first; i < last; ++i) {
      if (kept[i]) (*targets)[out++] = to[i];
    }
  }
  (*starts)[bundle_count] = out;
  targets->resize(out);
}

}  // namespace

ColumnBundles bundle_columns(const AnalysisIndex& index,
                             const DependencyList& dependencies) {
  std::vector<AttributeId> targets;
  std::vector<std::size_t> target_starts;
  column_targets(index, dependencies, &targets, &target_starts);
  ColumnBundles bundles;
  const std::size_t columns = target_starts.size() - 1;
  bundles.bundle_of.assign(columns, 0);
  {
    TargetWalker walker(targets, target_starts, &bundles.bundle_of);
    StrongComponents<std::size_t> parts(columns);
    parts.search_all(walker);
    bundles.count = walker.made();
  }
  carried_between_bundles(targets, target_starts, bundles.bundle_of,
                          bundles.count, &bundles.carried,
                          &bundles.carry_starts);
  drop_carried_twice(&bundles.carried, &bundles.carry_starts);
  return bundles;
}

std::vector<std::uint32_t> bundle_places(const ColumnBundles& bundles) {
  const std::vector<std::uint32_t>& targets = bundles.carried;
  const std::vector<std::size_t>& starts = bundles.carry_starts;
  const std::size_t bundle_count = starts.size() - 1;
  constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
  std::vector<std::uint32_t> places(bundle_count, kUnplaced);
  std::vector<std::uint32_t> stack;
  std::uint32_t next = 0;
  for (std::size_t first = 0; first < bundle_count; ++first) {
    if (places[first] != kUnplaced) continue;
    stack.push_back(static_cast<std::uint32_t>(first));
    while (!stack.empty()) {
      const std::uint32_t a = stack.back();
      stack.pop_back();
      if (places[a] != kUnplaced) continue;
      places[a] = next++;
      for (std::size_t i = starts[a + 1]; i-- > starts[a];) {
        if (places[targets[i]] == kUnplaced) stack.push_back(targets[i]);
      }
    }
  }
  return places;
}

}  // namespace fdpreserve::internal
