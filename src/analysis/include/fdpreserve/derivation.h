// derivation.h: the steps by which Z grows for one dependency.
#ifndef FDPRESERVE_DERIVATION_H_
#define FDPRESERVE_DERIVATION_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

// One step of a derivation: the component applied to Z (its number in the
// decomposition, from 0) and the names it added, as sorted ids.
struct DerivationStep {
  std::size_t component;
  std::vector<AttributeId> adds;
};

}  // namespace fdpreserve

#endif  // FDPRESERVE_DERIVATION_H_
