// explain_input.h: the companion's input: the lists read, and the lines
// it shows.
//
// The lines are kept as read when the run shows all of them (--why,
// --json, --repair) or the input cannot be read again (a pipe, say).
// Otherwise the file is read in shares on several threads, only the
// lines' digest kept, and the lines of the dependencies shown are fetched
// later (fetch_lines.h). Either way a regular file is read once more for
// its digest before anything is answered; a file whose lines are no
// longer the very same, at any read, is a read failure. The steps that
// read it are read_input.h, check_unchanged.h and fetch_lines.h; the
// writers only look up its lines here.
#ifndef FDPRESERVE_EXPLAIN_INPUT_H_
#define FDPRESERVE_EXPLAIN_INPUT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "explain/input/file_version.h"
#include "fdpreserve/line_digest.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

// Lines back to back: every line, or, when `numbers` is not empty, only
// the lines of those numbers (counted from 0, ascending).
struct KeptLines {
  std::string bytes;
  std::vector<std::size_t> starts{0};
  std::vector<std::size_t> numbers;
};

// Appends `line` to *lines.
inline void keep_line(std::string_view line, KeptLines* lines) {
  lines->bytes += line;
  lines->starts.push_back(lines->bytes.size());
}

struct ExplainInput {
  const char* path = nullptr;
  SchemaInput schema;
  // The names the input holds, ids 0 to names_read - 1: names an option
  // asks about (--closure) are interned after them.
  std::size_t names_read = 0;
  // Every line, or (when `complete` is false) none until fetch_lines().
  KeptLines lines;
  bool complete = true;
  LineDigest seen;      // of the lines read
  FileVersion version;  // of a regular file, before it was read
};

// The line of component `c`, and of dependency `index`, as read.
std::string_view component_text(const ExplainInput& input, std::size_t c);
std::string_view dependency_text(const ExplainInput& input, std::size_t index);

// The input line number of dependency `index`, from 1.
std::size_t dependency_line(const ExplainInput& input, std::size_t index);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_INPUT_H_
