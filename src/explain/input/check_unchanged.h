// check_unchanged.h: the check of a file whose lines were not kept: read
// again in parts on several threads, for its digest alone.
#ifndef FDPRESERVE_EXPLAIN_CHECK_UNCHANGED_H_
#define FDPRESERVE_EXPLAIN_CHECK_UNCHANGED_H_

#include "explain/input/explain_input.h"

namespace fdpreserve::internal {

// Reads the file of an incomplete `input` again for its digest alone: the
// message to give when its lines are no longer the very ones first read or
// it was written to since before the first read, else nullptr. Only reads
// `input`, so it may run on another thread while the analysis runs.
const char* check_unchanged(const ExplainInput& input);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_CHECK_UNCHANGED_H_
