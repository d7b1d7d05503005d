// findings.cpp: asking the analysis about one dependency.
#include "explain/findings/findings.h"

#include <algorithm>
#include <iterator>
#include <set>

Finding lost_finding(Analysis* analysis, const DependencyList& list,
                     std::size_t index) {
  Finding finding;
  finding.reached = analysis->reach(index);
  const Dependency d = dependency_at(list, index);
  std::set_difference(d.right.begin(), d.right.end(), finding.reached.begin(),
                      finding.reached.end(),
                      std::back_inserter(finding.missing));
  return finding;
}

Finding examine(Analysis* analysis, const DependencyList& list,
                std::size_t index, bool derive) {
  if (!analysis->preserves(index)) return lost_finding(analysis, list, index);
  Finding finding;
  finding.preserved = true;
  if (derive) finding.steps = analysis->derivation(index);
  return finding;
}

FormsFinding find_forms(const Decomposition& decomposition,
                        const DependencyList& list) {
  FormsFinding found;
  std::set<AttributeId> schema;
  for (std::size_t c = 0; c < component_count(decomposition); ++c) {
    const AttributeSet component = component_at(decomposition, c);
    schema.insert(component.begin(), component.end());
    found.components.push_back(normal_form(ids_of(component), list));
  }
  found.schema.assign(schema.begin(), schema.end());
  found.schema_forms = normal_form(found.schema, list);
  return found;
}
