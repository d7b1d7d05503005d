// list_closure.cpp: one closure under the whole list, every id its target.
#include "analysis/closure/list_closure.h"

#include "analysis/closure/counting_closure.h"
#include "analysis/index/analysis_index.h"

namespace fdpreserve::internal {

std::vector<AttributeId> list_closure(AttributeSet set,
                                      const DependencyList& dependencies) {
  if (set.empty()) return {};
  // Every attribute is the target, so the closure runs to its end.
  const Decomposition none;
  AnalysisIndex index(none, dependencies, set.last[-1] + std::size_t{1});
  std::vector<AttributeId> all(index.attribute_count());
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<AttributeId>(i);
  }
  Mask seed;
  mask_clear(&seed, all.size());
  for (AttributeId id : set) mask_set(seed.data(), id);
  Mask closed;
  CountingClosure counting(index, 0);
  counting.raw_closure(view_of(all), seed, CountingClosure::kNoBudget, &closed);
  std::vector<AttributeId> result;
  for (AttributeId id : all) {
    if (mask_test(closed.data(), id)) result.push_back(id);
  }
  return result;
}

}  // namespace fdpreserve::internal
