// explain_options.h: the command line of fdpreserve-explain, read into the
// options of one run (fdpreserve/explain.h).
#ifndef FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_
#define FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_

#include "fdpreserve/explain.h"

namespace fdpreserve::internal {

// Reads the command line into *options. Returns -1 to go on, or the status
// to end the run with at once: --help and --version print and give 0 (or
// trouble when standard output fails), a wrong option or a missing INPUT
// print their message and give trouble.
int parse_explain_options(int argc, char** argv, ExplainOptions* options);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_
