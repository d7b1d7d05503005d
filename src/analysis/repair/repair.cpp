// repair.cpp: planning the components that repair a decomposition.
#include "fdpreserve/repair.h"

#include <algorithm>
#include <iterator>

namespace fdpreserve {

namespace {

// Earlier components tried for each lost dependency before a new one is
// planned; a bound, so that many lost dependencies stay linear.
constexpr std::size_t kServeCandidates = 256;

bool includes(const std::vector<AttributeId>& outer,
              const std::vector<AttributeId>& inner) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

std::vector<AttributeId> intersection(const std::vector<AttributeId>& a,
                                      const std::vector<AttributeId>& b) {
  std::vector<AttributeId> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                        std::back_inserter(out));
  return out;
}

}  // namespace

Repair plan_repair(Analysis* analysis, const DependencyList& list,
                   const std::vector<std::size_t>& lost) {
  Repair repair;
  for (std::size_t index : lost) {
    const Dependency d = dependency_at(list, index);
    // Lost with an empty left side: nothing can bring its right side in.
    if (d.left.empty()) {
      ++repair.unrepairable;
      continue;
    }
    const std::vector<AttributeId> z = analysis->reach(index);
    std::vector<AttributeId> missing;
    std::set_difference(d.right.begin(), d.right.end(), z.begin(), z.end(),
                        std::back_inserter(missing));
    // A component already planned serves when it holds the missing names
    // and the closure of its part of Z holds them too: the missing names
    // then enter Z through it.
    bool served = false;
    const std::size_t planned = repair.components.size();
    for (std::size_t k = planned; k > 0 && planned - k < kServeCandidates;
         --k) {
      const std::vector<AttributeId>& r = repair.components[k - 1];
      if (includes(r, missing) &&
          analysis->closure_holds(intersection(z, r), missing)) {
        served = true;
        break;
      }
    }
    if (served) continue;
    std::vector<AttributeId> w = ids_of(d.left);
    for (std::size_t k = 0; k < w.size();) {
      std::vector<AttributeId> smaller = w;
      smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(k));
      if (analysis->closure_holds(smaller, missing)) {
        w.swap(smaller);
      } else {
        ++k;
      }
    }
    std::vector<AttributeId> component;
    std::set_union(w.begin(), w.end(), missing.begin(), missing.end(),
                   std::back_inserter(component));
    repair.components.push_back(std::move(component));
  }
  return repair;
}

}  // namespace fdpreserve
