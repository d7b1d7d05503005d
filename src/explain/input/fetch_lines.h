// fetch_lines.h: the lines a run shows of a file whose lines were not
// kept, read again.
#ifndef FDPRESERVE_EXPLAIN_FETCH_LINES_H_
#define FDPRESERVE_EXPLAIN_FETCH_LINES_H_

#include <cstddef>
#include <vector>

#include "explain/input/explain_input.h"

namespace fdpreserve::internal {

// Reads the file of an incomplete *input again and keeps the lines of
// dependencies `indices` (ascending, maybe none); *input is complete then.
// The message to give, or nullptr: lines that are not the very ones first
// read, or a file written to since before the first read, are a read
// failure.
const char* fetch_lines(const std::vector<std::size_t>& indices,
                        ExplainInput* input);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FETCH_LINES_H_
