// normal_forms.cpp: keys and normal forms, by closing every part of a
// narrow relation, and by searches that keep only what is certain past it.
#include "fdpreserve/normal_forms.h"

#include <algorithm>

#include "analysis/forms/exact_forms.h"
#include "analysis/forms/local_lists.h"
#include "analysis/forms/searched_forms.h"

namespace fdpreserve {

using internal::exact_forms;
using internal::local_lists;
using internal::LocalLists;
using internal::searched_forms;

RelationForms normal_form(const std::vector<AttributeId>& relation,
                          const DependencyList& dependencies,
                          const NormalFormLimits& limits) {
  const LocalLists l = local_lists(relation, dependencies);
  const std::size_t width = std::min<std::size_t>(limits.exact_width, 30);
  const bool exact = l.width <= width &&
                     (std::size_t{1} << l.width) <=
                         limits.exact_work / std::max<std::size_t>(l.size, 1);
  RelationForms forms =
      exact ? exact_forms(l, limits) : searched_forms(l, limits);
  std::sort(
      forms.keys.begin(), forms.keys.end(),
      [](const std::vector<AttributeId>& a, const std::vector<AttributeId>& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
      });
  return forms;
}

}  // namespace fdpreserve
