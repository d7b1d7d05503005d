// read_input.h: the first step of every run: the input read.
#ifndef FDPRESERVE_EXPLAIN_READ_INPUT_H_
#define FDPRESERVE_EXPLAIN_READ_INPUT_H_

#include <string_view>

#include "explain/input/explain_input.h"

namespace fdpreserve::internal {

// Reads the file at `path` into *input, keeping its lines when
// `keep_lines` is set; on failure returns the message to give, else
// nullptr. Running out of ids counts as running out of memory. A regular
// file whose lines are kept is read a second time, beside the first, for
// its lines: when the two reads do not give the very same lines, or the
// file was written to from before the first to after the second, that is
// a read failure. One whose lines are not kept is read again later
// (check_unchanged.h, fetch_lines.h); a pipe is read once, its lines kept.
const char* read_explain_input(const char* path, bool keep_lines,
                               ExplainInput* input);

// Reads `bytes`, as a file of those bytes would be read, into *input,
// keeping every line; the message to give, or nullptr. *input has no path
// and is never read again.
const char* read_explain_bytes(std::string_view bytes, ExplainInput* input);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_READ_INPUT_H_
