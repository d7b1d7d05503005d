// name_lists.h: writes sets of attributes as name lists that the reader
// splits back into exactly those sets.
#ifndef FDPRESERVE_NAME_LISTS_H_
#define FDPRESERVE_NAME_LISTS_H_

#include <string>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"

namespace fdpreserve {

// Appends the names of `ids` (a set) as a comma-separated list: the empty
// name goes first (a list of it alone is ","), since a comma at the end
// adds no name; and when `ends_line` is set and the list would end in a
// carriage return, which the reader takes for part of the line break, a
// comma follows.
void append_name_list(const AttributeNames& names,
                      const std::vector<AttributeId>& ids, bool ends_line,
                      std::string* out);

}  // namespace fdpreserve

#endif  // FDPRESERVE_NAME_LISTS_H_
