// projection.cpp: a relation's projection from the pairs of the list's
// minimal cover that can fire from its parts toward its names: every
// part closed once when that fits the limits, or that cover itself when
// it lies inside the relation, else what is certain of a few closures;
// the pairs the others imply left out, each with a dependency of the list
// that puts its right side in.
#include <algorithm>
#include <tuple>

#include "analysis/textbook/cover_pairs.h"
#include "analysis/textbook/left_reduction.h"
#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/projection_exact.h"
#include "analysis/textbook/projection_parts.h"
#include "analysis/textbook/redundant_pairs.h"
#include "analysis/textbook/set_table.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

namespace {

bool inside(AttributeSet set, const std::vector<AttributeId>& whole) {
  return std::includes(whole.begin(), whole.end(), set.begin(), set.end());
}

bool in(const std::vector<AttributeId>& set, AttributeId a) {
  return std::binary_search(set.begin(), set.end(), a);
}

// True when every pair of `cover` has a left side, and all its names in R:
// the closures inside R are then those of the cover, which is its own
// projection.
bool all_inside(const PairList& cover, const std::vector<AttributeId>& r) {
  for (std::size_t k = 0; k < cover.size(); ++k) {
    if (cover.left(k).empty() || !inside(cover.left(k), r) ||
        !in(r, cover.right(k))) {
      return false;
    }
  }
  return true;
}

// Past the limits, what is certain: the pairs of `cover` inside R, and
// X -> A for every A of R that the closure of X adds, for X each name of R
// and each left side inside R of a pair whose right name is outside, with
// the left sides cut. Each pair holds; the set is not complete.
PairList bounded_projection(const std::vector<AttributeId>& relation,
                            const PairList& cover, ListClosures* closures) {
  SetTable parts;
  for (std::size_t i = 0; i < relation.size(); ++i) {
    parts.intern({relation.data() + i, relation.data() + i + 1});
  }
  PairList pairs;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const AttributeSet left = cover.left(k);
    if (left.empty() || !inside(left, relation)) continue;
    if (in(relation, cover.right(k))) {
      pairs.add(left, cover.right(k), 0);
    } else {
      parts.intern(left);
    }
  }
  PairList closed;
  for (std::uint32_t p = 0; p < parts.size(); ++p) {
    const AttributeSet x = parts.at(p);
    for (AttributeId a : closures->gives(x)) {
      if (in(relation, a) && !std::binary_search(x.begin(), x.end(), a)) {
        closed.add(x, a, 0);
      }
    }
  }
  const PairList cut = reduced_lefts(closed, closures, false);
  for (std::size_t k = 0; k < cut.size(); ++k) {
    pairs.add(cut.left(k), cut.right(k), 0);
  }
  return distinct_pairs(pairs);
}

}  // namespace

std::vector<AttributeId> sorted_relation(std::vector<AttributeId> relation) {
  std::sort(relation.begin(), relation.end());
  relation.erase(std::unique(relation.begin(), relation.end()), relation.end());
  return relation;
}

Projection projection_under(const std::vector<AttributeId>& r,
                            const std::vector<AttributeId>& reach,
                            const PairList& cover, ListClosures* closures,
                            const ProjectionLimits& limits) {
  Projection result;
  std::size_t work = 0;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    work += cover.left(k).size() + 1;
  }
  const std::size_t width = std::min(limits.exact_width, kWidestExact);
  const bool exact = r.size() <= width &&
                     (std::size_t{1} << r.size()) <=
                         limits.exact_work / std::max<std::size_t>(work, 1);
  result.complete = exact || all_inside(cover, r);
  const PairList found = exact ? exact_projection(r, reach, cover)
                         : result.complete
                             ? cover
                             : bounded_projection(r, cover, closures);
  result.cover = without_redundant(found, closures->fresh()).dependencies();
  for (CoverDependency& d : result.cover) {
    d.source = closures->source_of(view_of(d.left), d.right);
  }
  std::sort(result.cover.begin(), result.cover.end(),
            [](const CoverDependency& a, const CoverDependency& b) {
              return std::tie(a.source, a.right, a.left) <
                     std::tie(b.source, b.right, b.left);
            });
  return result;
}

}  // namespace fdpreserve::internal
