// explain_runs.h: the companion's two runs over an input read: the
// findings (text or JSON) and the repaired input. Each returns the run's
// exit status, having written its output or the message of its trouble.
#ifndef FDPRESERVE_TOOLS_EXPLAIN_RUNS_H_
#define FDPRESERVE_TOOLS_EXPLAIN_RUNS_H_

#include "tools/explain/explain_input.h"
#include "tools/explain/explain_options.h"

// The text or the JSON document, one dependency at a time. An input read
// without its lines gets the lines of the dependencies it shows.
int explain(const ExplainOptions& options, ExplainInput* input);

// The input with the components that repair it.
int repair(const ExplainInput& input);

#endif  // FDPRESERVE_TOOLS_EXPLAIN_RUNS_H_
