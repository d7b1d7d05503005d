// name_format.cpp: names sorted and joined, and tableau symbols.
#include "tools/explain/name_format.h"

#include <algorithm>
#include <utility>

#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema_input.h"

// Sorts its own copy of the ids, so the caller's list keeps its order; format_names relies on this
// for its output order.
std::vector<AttributeId> by_name(const AttributeNames& names,
                                 std::vector<AttributeId> ids) {
  std::sort(ids.begin(), ids.end(), [&names](AttributeId a, AttributeId b) {
    return names.name(a) < names.name(b);
  });
  return ids;
}

void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out) {
  ids = by_name(names, std::move(ids));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // The comma depends on position, not on the text so far: an empty name and A give ",A", and no
    // ids append nothing.
    if (i > 0) *out += ',';
    *out += names.name(ids[i]);
  }
}

void format_symbol(std::uint32_t symbol, std::string* out) {
  *out += symbol == JoinTableau::kDistinguished
              ? std::string("a")
              : "b" + std::to_string(component_line(symbol));
}

const char* form_name(NormalForm form) {
  switch (form) {
    case NormalForm::kBoyceCodd:
      return "BCNF";
    case NormalForm::kThird:
      return "3NF";
    case NormalForm::kSecond:
      return "2NF";
    // Leaves the switch for the shared return, which also covers a value outside the enumerators.
    case NormalForm::kFirst:
      break;
  }
  return "1NF";
}
