// name_lists.cpp: writing sets as name lists that read back as the same
// sets.
#include "fdpreserve/name_lists.h"

namespace fdpreserve {

void append_name_list(const AttributeNames& names,
                      const std::vector<AttributeId>& ids, bool ends_line,
                      std::string* out) {
  const std::size_t start = out->size();
  bool empty_name = false;
  for (AttributeId id : ids) empty_name = empty_name || names.name(id).empty();
  // ",A" is the empty name and A; "," alone is the empty name.
  if (empty_name) *out += ',';
  bool first = true;
  for (AttributeId id : ids) {
    const std::string_view name = names.name(id);
    if (name.empty()) continue;
    if (!first) *out += ',';
    *out += name;
    first = false;
  }
  if (ends_line && out->size() > start && out->back() == '\r') *out += ',';
}

}  // namespace fdpreserve
