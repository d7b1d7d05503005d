// name_argument.cpp: an option's names split at commas and interned.
#include "explain/input/name_argument.h"

#include <algorithm>
#include <cstddef>

namespace fdpreserve::internal {

bool intern_name_list(std::string_view list, AttributeNames* names,
                      std::vector<AttributeId>* set) {
  set->clear();
  for (std::size_t pos = 0; pos < list.size();) {
    std::size_t comma = list.find(',', pos);
    if (comma == std::string_view::npos) comma = list.size();
    const AttributeId id = names->intern(list.substr(pos, comma - pos));
    if (id == AttributeNames::kNoId) return false;
    set->push_back(id);
    // Past the comma: a comma at the very end starts no name.
    pos = comma + 1;
  }
  std::sort(set->begin(), set->end());
  set->erase(std::unique(set->begin(), set->end()), set->end());
  return true;
}

}  // namespace fdpreserve::internal
