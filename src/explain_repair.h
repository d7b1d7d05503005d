// explain_repair.h: repairs of a decomposition that loses dependencies, and
// the writing of name lists that read back as the same sets.
//
// A lost dependency X -> Y is repaired by a new component W | M, where M
// holds the names of Y missing from Z and W is a part of X whose closure
// still holds M (X shrunk greedily, name by name). With it, Z takes in W and
// then M, and other dependencies only gain: adding a component never takes
// anything from any Z. A component added earlier serves a later lost
// dependency when it already brings that one's missing names into Z, so no
// more components are added than dependencies are lost. A dependency with
// an empty left side and a non-empty right side is lost under every
// decomposition and gets no component.
#ifndef FDPRESERVE_EXPLAIN_REPAIR_H_
#define FDPRESERVE_EXPLAIN_REPAIR_H_

#include <cstddef>
#include <string>
#include <vector>

#include "attributes.h"
#include "dependency_analysis.h"

struct Repair {
  std::vector<std::vector<AttributeId>> components;  // new ones, sorted ids
  std::size_t unrepairable = 0;  // lost dependencies with an empty left side
};

// Plans the new components for the lost dependencies `lost` (indices into
// the list, ascending) of the lists `analysis` was made of.
Repair plan_repair(Analysis* analysis, const DependencyList& list,
                   const std::vector<std::size_t>& lost);

// Appends the names of `ids` (a set) as a comma-separated list that the
// reader splits back into exactly that set: the empty name goes first
// (a list of it alone is ","), since a comma at the end adds no name; and
// when `ends_line` is set and the list would end in a carriage return,
// which the reader takes for part of the line break, a comma follows.
void append_name_list(const AttributeNames& names,
                      const std::vector<AttributeId>& ids, bool ends_line,
                      std::string* out);

#endif  // FDPRESERVE_EXPLAIN_REPAIR_H_
