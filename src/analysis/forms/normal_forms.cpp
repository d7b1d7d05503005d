// normal_forms.cpp: keys and normal forms, by closing every part of a
// narrow relation, and by searches that keep only what is certain past it.
#include "fdpreserve/normal_forms.h"

#include <algorithm>
#include <limits>

#include "analysis/forms/exact_forms.h"
#include "analysis/forms/forms_index.h"
#include "analysis/forms/local_lists.h"
#include "analysis/forms/searched_forms.h"

namespace fdpreserve {

using internal::exact_forms;
using internal::FormsIndex;
using internal::FormsWalk;
using internal::local_lists;
using internal::LocalLists;
using internal::LocalNumbers;
using internal::searched_forms;

struct NormalForms::Rep {
  Rep(const DependencyList& dependencies, const NormalFormLimits& l)
      : limits(l), index(dependencies), walk(index) {}

  NormalFormLimits limits;
  FormsIndex index;
  FormsWalk walk;
  LocalNumbers numbers;
  std::vector<AttributeId> names;
  std::vector<std::uint32_t> kept;
};

NormalForms::NormalForms(const DependencyList& dependencies,
                         const NormalFormLimits& limits)
    : rep_(std::make_unique<Rep>(dependencies, limits)) {}

NormalForms::~NormalForms() = default;

RelationForms NormalForms::of(const std::vector<AttributeId>& relation) {
  Rep& r = *rep_;
  const NormalFormLimits& limits = r.limits;
  const DependencyList& list = r.index.dependencies();
  const std::size_t width = std::min<std::size_t>(limits.exact_width, 30);
  // Every part is closed when R is narrow and 2^|R| times the size of the
  // dependencies that can fire stays within the exact work: a size of at
  // most `cap`, counting an empty list as one.
  const std::size_t cap =
      relation.size() <= width ? limits.exact_work >> relation.size() : 0;
  bool exact = false;
  if (cap != 0 && std::max<std::size_t>(r.index.total_size(), 1) <= cap) {
    // Whatever can fire fits: only what leads back to R is needed.
    exact = true;
    r.walk.relevant(relation, &r.names, &r.kept);
  } else if (cap != 0) {
    exact = r.walk.firing(relation, cap, &r.names, &r.kept);
  }
  if (!exact) {
    r.walk.firing(relation, std::numeric_limits<std::size_t>::max(), &r.names,
                  &r.kept);
  }
  const LocalLists l = local_lists(relation, r.names, r.kept, list, &r.numbers);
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

RelationForms normal_form(const std::vector<AttributeId>& relation,
                          const DependencyList& dependencies,
                          const NormalFormLimits& limits) {
  return NormalForms(dependencies, limits).of(relation);
}

}  // namespace fdpreserve
