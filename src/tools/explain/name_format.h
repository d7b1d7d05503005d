// name_format.h: how the companion's outputs show names and tableau
// symbols.
#ifndef FDPRESERVE_TOOLS_NAME_FORMAT_H_
#define FDPRESERVE_TOOLS_NAME_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema.h"

// `ids` sorted byte by byte by their names.
std::vector<AttributeId> by_name(const AttributeNames& names,
                                 std::vector<AttributeId> ids);

// Appends the names of `ids`, sorted byte by byte and joined by commas,
// each as it stands in the input.
void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out);

// Appends the symbol of a tableau cell: "a" for the distinguished one,
// else "b" and the line number of the component whose own symbol it is.
void format_symbol(std::uint32_t symbol, std::string* out);

// "BCNF", "3NF", "2NF" or "1NF".
const char* form_name(NormalForm form);

#endif  // FDPRESERVE_TOOLS_NAME_FORMAT_H_
