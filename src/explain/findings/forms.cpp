// forms.cpp: asking the analysis about every component and the schema.
#include "explain/findings/forms.h"

#include <set>

namespace fdpreserve::internal {

// Asks one NormalForms, built on the list, about each component in turn and then about the union
// of their names. The set keeps that union sorted and free of repeats: {1, 3} and {2, 3} give {1,
// 2, 3}.
FormsFinding find_forms(const Decomposition& decomposition,
                        const DependencyList& list) {
  FormsFinding found;
  NormalForms forms(list);
  std::set<AttributeId> schema;
  for (std::size_t c = 0; c < component_count(decomposition); ++c) {
    const AttributeSet component = component_at(decomposition, c);
    schema.insert(component.begin(), component.end());
    found.components.push_back(forms.of(ids_of(component)));
  }
  found.schema.assign(schema.begin(), schema.end());
  found.schema_forms = forms.of(found.schema);
  return found;
}

}  // namespace fdpreserve::internal
