// repair.h: repairs of a decomposition that loses dependencies.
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
#ifndef FDPRESERVE_REPAIR_H_
#define FDPRESERVE_REPAIR_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/schema.h"

namespace fdpreserve {

struct Repair {
  std::vector<std::vector<AttributeId>> components;  // new ones, sorted ids
  std::size_t unrepairable = 0;  // lost dependencies with an empty left side
};

// Plans the new components for the lost dependencies `lost` (indices into
// the list, ascending) of the lists `analysis` was made of.
Repair plan_repair(Analysis* analysis, const DependencyList& list,
                   const std::vector<std::size_t>& lost);

}  // namespace fdpreserve

#endif  // FDPRESERVE_REPAIR_H_
