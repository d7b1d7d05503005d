// forms.h: what the companion finds of the keys and normal forms of the
// components (--normal-forms).
#ifndef FDPRESERVE_EXPLAIN_FORMS_H_
#define FDPRESERVE_EXPLAIN_FORMS_H_

#include <vector>

#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The keys and normal form of every component, in input order, and the
// keys of the schema: every name of the components.
struct FormsFinding {
  std::vector<RelationForms> components;
  std::vector<AttributeId> schema;
  RelationForms schema_forms;
};

FormsFinding find_forms(const Decomposition& decomposition,
                        const DependencyList& list);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FORMS_H_
