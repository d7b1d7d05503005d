// schema_file.h: reads a regular file as schema_input.h reads an input,
// its dependency section in shares on several threads.
//
// The result is the one read_schema_input() gives: the same lists, the
// same ids and the same status, except that a file that changes while it
// is read may give kReadError. No line is handed on; the digest of the
// lines read_schema_input() would hand its sink is given instead.
#ifndef FDPRESERVE_SCHEMA_FILE_H_
#define FDPRESERVE_SCHEMA_FILE_H_

#include <cstddef>

#include "fdpreserve/line_digest.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve {

// How read_schema_file() shares out the reading.
struct FileReadOptions {
  // At most this many threads read the dependency section, each taking the
  // next share free; 0 is as many threads as the machine runs at once, up
  // to eight.
  std::size_t threads = 0;
  // No share is smaller than this many bytes: a section of fewer than
  // twice as many is read on this thread alone.
  std::size_t min_share = std::size_t{1} << 20;
};

// Reads the file at `path` into *schema and sets *digest. False, with
// nothing read, when the file cannot be opened or is a directory.
bool read_schema_file(const char* path, const FileReadOptions& options,
                      SchemaInput* schema, LineDigest* digest);

}  // namespace fdpreserve

#endif  // FDPRESERVE_SCHEMA_FILE_H_
