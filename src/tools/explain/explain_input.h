// explain_input.h: the companion's input: the lists read, and the lines
// it shows.
//
// The lines are kept as read when the run shows all of them (--why,
// --json, --repair) or the input cannot be read again (a pipe, say).
// Otherwise the file is read in shares on several threads, only the
// lines' digest kept, and fetch_lines() reads it again for the lines of
// the dependencies shown. Either way a regular file is read once more for
// its digest before anything is answered; a file whose lines are no
// longer the very same, at any read, is a read failure.
#ifndef FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_
#define FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_

#include <cstddef>
#include <cstdint>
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

// What tells one version of a file from another without reading it: where
// it is, its size, and when it was last written and changed. Zero when
// the file cannot be asked.
struct FileVersion {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t written = 0, changed = 0;  // in nanoseconds
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           written == o.written && changed == o.changed;
  }
};

struct ExplainInput {
  const char* path = nullptr;
  SchemaInput schema;
  // Every line, or (when `complete` is false) none until fetch_lines().
  KeptLines lines;
  bool complete = true;
  LineDigest seen;      // of the lines read
  FileVersion version;  // of a regular file, before it was read
};

// Reads the file at `path` into *input, keeping its lines when
// `keep_lines` is set; on failure returns the message to give, else
// nullptr. Running out of ids counts as running out of memory. A regular
// file whose lines are kept is read a second time, for the digest of its
// lines alone: when the two reads do not give the very same lines (the
// file changed while it was read), that is a read failure. One whose lines
// are not kept is read again by fetch_lines().
const char* read_explain_input(const char* path, bool keep_lines,
                               ExplainInput* input);

// Reads `bytes`, as a file of those bytes would be read, into *input,
// keeping every line; the message to give, or nullptr. *input has no path
// and is never read again.
const char* read_explain_bytes(std::string_view bytes, ExplainInput* input);

// Reads the input of an incomplete *input again and keeps the lines of
// dependencies `indices` (ascending, maybe none); the message to give, or
// nullptr. This is the second read that every answer waits for: lines
// that are not the very ones first read, or a file written to since
// before the first read, are a read failure.
const char* fetch_lines(const std::vector<std::size_t>& indices,
                        ExplainInput* input);

// Reads the input of an incomplete *input again for its digest alone: the
// message to give when its lines are no longer the very ones first read or
// it was written to since before the first read, else nullptr. Safe to run
// on another thread while the lists are read.
const char* check_unchanged(const ExplainInput& input);

// The line of component `c`, and of dependency `index`, as read.
std::string_view component_text(const ExplainInput& input, std::size_t c);
std::string_view dependency_text(const ExplainInput& input, std::size_t index);

// The input line number of dependency `index`, from 1.
std::size_t dependency_line(const ExplainInput& input, std::size_t index);

#endif  // FDPRESERVE_TOOLS_EXPLAIN_INPUT_H_
