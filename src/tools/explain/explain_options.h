// explain_options.h: the command line of fdpreserve-explain.
#ifndef FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_
#define FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_

// What one run is asked to do.
struct ExplainOptions {
  bool why = false;           // a derivation for every preserved dependency
  bool json = false;          // one JSON document instead of the text
  bool repair = false;        // a repaired input instead of the findings
  bool lossless = false;      // whether the join of the components is lossless
  bool normal_forms = false;  // the keys and normal form of every component
  // Keep the chase's final tableau when the join is lossless too (the
  // page draws it); no option sets it.
  bool lossless_tableau = false;
  const char* input = nullptr;
};

// Reads the command line into *options. Returns -1 to go on, or the status
// to end the run with at once: --help and --version print and give 0 (or
// trouble when standard output fails), a wrong option or a missing INPUT
// print their message and give trouble.
int parse_explain_options(int argc, char** argv, ExplainOptions* options);

#endif  // FDPRESERVE_TOOLS_EXPLAIN_OPTIONS_H_
