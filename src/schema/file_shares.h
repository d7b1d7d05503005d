// file_shares.h: the shares of a file's dependency section, read apart
// and joined (see schema_file.h).
//
// A share holds the lines that start in its bytes [begin, end). A first
// pass counts each share's lines and how many ids they can hold at most;
// the whole list is then sized once, and a second pass parses each share
// straight into its room there, with a name table of its own (the first
// share uses the whole input's). Joining them numbers the shares' new
// names in share order, so that ids stay in order of first appearance,
// and moves each share's part up over the room the one before left
// unused. A share that overflows its room, or meets the end of the file
// where it should not, means the file changed under the reading.
#ifndef FDPRESERVE_SCHEMA_FILE_SHARES_H_
#define FDPRESERVE_SCHEMA_FILE_SHARES_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/line_digest.h"
#include "fdpreserve/schema_input.h"
#include "schema/list_writers.h"

namespace fdpreserve::internal {

// Past this, a share's end is no bound: the last share reads to the end.
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

struct FileShare {
  std::uint64_t begin = 0;
  std::uint64_t end = kUnbounded;
  // From the first pass: how many lines start in it and how many ids they
  // can hold at most.
  std::size_t lines = 0;
  std::size_t most_ids = 0;
  // Its room in the list, and where its names and long left sides go; set
  // once the shares stand where they stay.
  DependencyWriter<ShareRoom> list;
  AttributeNames own_names;
  LongLefts long_lefts;
  ReadStatus status = ReadStatus::kOk;
  LineDigest digest;
  bool ended = false;  // its last line was the last of the input
  // The id in the whole input's table of each id of its own table (empty
  // for the first share, whose table is the whole one; the names given to
  // it before it started keep their ids).
  std::vector<AttributeId> whole_ids;
};

// The first pass over `share` of the file at `path`; false when the file
// could not be read. `first` is set for the share that starts at a line.
bool count_share(const char* path, bool first, FileShare* share);

// The second pass: parses the share into its room.
void parse_share(const char* path, bool first, FileShare* share);

// Joins the parsed shares into *schema and *digest, the jobs on up to
// `threads` threads. False, with the status set, when they cannot be
// joined.
bool join_shares(std::vector<FileShare>* shares, std::size_t threads,
                 SchemaInput* schema, LineDigest* digest);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_FILE_SHARES_H_
