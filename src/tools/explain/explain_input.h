// explain_input.h: the companion's input: the lists read, and the lines
// it shows.
//
// The lines are kept as read when the run shows all of them (--why,
// --json, --repair) or the input cannot be read again (a pipe, say).
// Otherwise the file is read in shares on several threads, only the
// lines' digest kept, and fetch_lines() reads it a second time for the
// lines of the dependencies shown; a file whose lines are no longer the
// very same is a read failure.
#ifndef FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_
#define FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fdpreserve/line_digest.h"
#include "fdpreserve/schema_input.h"

// Lines back to back: every line, or, when `numbers` is not empty, only
// the lines of those numbers (counted from 0, ascending).
struct KeptLines {
  std::string bytes;
  std::vector<std::size_t> starts{0};
  std::vector<std::size_t> numbers;
};

struct ExplainInput {
  const char* path = nullptr;
  SchemaInput schema;
  // Every line, or (when `complete` is false) none until fetch_lines().
  KeptLines lines;
  bool complete = true;
  LineDigest seen;
};

// Reads the file at `path` into *input, keeping its lines when
// `keep_lines` is set; on failure returns the message to give, else
// nullptr. Running out of ids counts as running out of memory.
const char* read_explain_input(const char* path, bool keep_lines,
                               ExplainInput* input);

// Reads `bytes`, as a file of those bytes would be read, into *input,
// keeping every line; the message to give, or nullptr. *input has no path
// and is never read again.
const char* read_explain_bytes(std::string_view bytes, ExplainInput* input);

// Reads the input of an incomplete *input again and keeps the lines of
// dependencies `indices` (ascending); the message to give, or nullptr.
const char* fetch_lines(const std::vector<std::size_t>& indices,
                        ExplainInput* input);

// The line of component `c`, and of dependency `index`, as read.
std::string_view component_text(const ExplainInput& input, std::size_t c);
std::string_view dependency_text(const ExplainInput& input, std::size_t index);

// The input line number of dependency `index`, from 1.
std::size_t dependency_line(const ExplainInput& input, std::size_t index);

#endif  // FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_
