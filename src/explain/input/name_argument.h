// name_argument.h: the names an option is given (--closure NAMES), split
// as a component line of the input splits them.
#ifndef FDPRESERVE_EXPLAIN_NAME_ARGUMENT_H_
#define FDPRESERVE_EXPLAIN_NAME_ARGUMENT_H_

#include <string_view>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The set of the names of `list`, byte for byte as a component line holds
// them: commas separate them, "A,,B" holds A, the empty name and B, a
// comma at the end adds no name ("A," is A alone, "," the empty name
// alone, "" nothing). Each is interned in *names, a new one given the
// next id. False when a new name finds no id left.
bool intern_name_list(std::string_view list, AttributeNames* names,
                      std::vector<AttributeId>* set);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_NAME_ARGUMENT_H_
