// input_lines.h: the lines of an input file written again, for the runs
// that write a whole input (the repair, the designed decompositions).
#ifndef FDPRESERVE_EXPLAIN_INPUT_LINES_H_
#define FDPRESERVE_EXPLAIN_INPUT_LINES_H_

#include <string>
#include <vector>

#include "explain/input/explain_input.h"
#include "explain/output/text_output.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// Appends component `c` of the input as read, and a line feed.
void append_component_line(const ExplainInput& input, std::size_t c,
                           std::string* out);
// Appends a new component of `ids`, and a line feed.
void append_new_component(const ExplainInput& input,
                          const std::vector<AttributeId>& ids,
                          std::string* out);
// Writes the empty line and every dependency of the input as read, each
// with a line feed, and finishes the output; false when it cannot be
// written.
bool write_dependency_lines(const ExplainInput& input, TextOutput* output);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_INPUT_LINES_H_
