// explanation.h: the companion's two runs over an input read: the
// findings (text or JSON) and the repaired input. Both the program and the
// page run them; each writes to a TextOutput and gives back what it found
// and, on trouble, the message to give (else nullptr). Neither prints
// anything of its own nor ends the run.
#ifndef FDPRESERVE_TOOLS_EXPLANATION_H_
#define FDPRESERVE_TOOLS_EXPLANATION_H_

#include <cstddef>
#include <functional>

#include "fdpreserve/repair.h"
#include "tools/explain/explain_input.h"
#include "tools/explain/explain_options.h"
#include "tools/explain/findings.h"
#include "tools/explain/text_output.h"

// What the findings came to.
struct Explanation {
  std::size_t preserved = 0;
  std::size_t total = 0;
  // Whether the join was chased (--json, --lossless), and its answer.
  bool join_asked = false;
  JoinFinding join;
};

// Told of each dependency examined, once it is written: its index, what
// was found, and how many of how many have been examined so far.
using FindingSink = std::function<void(std::size_t index, const Finding&,
                                       std::size_t done, std::size_t of)>;

// The text or the JSON document, one dependency at a time. An input read
// without its lines gets the lines of the dependencies it shows. The
// analysis runs on `threads` threads (0: as many as the machine runs).
const char* explain(const ExplainOptions& options, std::size_t threads,
                    ExplainInput* input, TextOutput* output, Explanation* found,
                    const FindingSink& examined = {});

// The input with the components that repair it; *plan is set to the
// components added, in the order written.
const char* repair(const ExplainInput& input, std::size_t threads,
                   TextOutput* output, Repair* plan);

#endif  // FDPRESERVE_TOOLS_EXPLANATION_H_
