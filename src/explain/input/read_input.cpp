// read_input.cpp: reading the companion's input: a pipe once, a regular
// file in shares (twice when its lines are kept), bytes as a stream.
#include "explain/input/read_input.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>
#include <system_error>
#include <vector>

#include "explain/side_by_side.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/schema_file.h"

namespace fdpreserve::internal {

namespace {

// Reads `in` into *input, keeping every line and their digest.
void read_keeping_lines(std::istream& in, ExplainInput* input) {
  KeptLines* lines = &input->lines;
  LineDigest* seen = &input->seen;
  input->schema = read_schema_input(in, [lines, seen](std::string_view line) {
    keep_line(line, lines);
    seen->add(line);
    return true;
  });
}

// Reads the lines of the file at `path` into *lines and their digest into
// *digest; false when it could not be read.
bool read_lines(const char* path, KeptLines* lines, LineDigest* digest) {
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(path, &in, &block)) return false;
  const ReadStatus status =
      read_schema_lines(in, [lines, digest](std::string_view line) {
        keep_line(line, lines);
        digest->add(line);
        return true;
      });
  return status == ReadStatus::kOk;
}

// The message of a read of *input that ended with `status`, or nullptr;
// counts the names read. Running out of ids counts as running out of
// memory.
const char* read_message(ReadStatus status, ExplainInput* input) {
  input->names_read = input->schema.names.count();
  if (status == ReadStatus::kOk) return nullptr;
  return status == ReadStatus::kReadError ? kInputNotRead : kOutOfMemory;
}

// Bytes in memory, read as a stream.
class MemoryBuffer : public std::streambuf {
 public:
  explicit MemoryBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

}  // namespace

const char* read_explain_input(const char* path, bool keep_lines,
                               ExplainInput* input) {
  std::error_code error;
  input->path = path;
  const bool regular = std::filesystem::is_regular_file(path, error);
  if (regular) input->version = version_of(path);
  input->complete = keep_lines || !regular;
  if (!regular) {
    // A pipe, read once, is one version.
    std::ifstream in;
    std::vector<char> block;
    if (!open_input(path, &in, &block)) return kInputNotOpened;
    read_keeping_lines(in, input);
    return read_message(input->schema.status, input);
  }
  // A regular file is read in shares on several threads; when its lines
  // are kept, a second read keeps them beside the first.
  bool opened = false;
  bool lines_read = true;
  LineDigest again;
  auto parse = [&] {
    opened =
        read_schema_file(path, FileReadOptions(), &input->schema, &input->seen);
  };
  if (input->complete) {
    input->lines.bytes.reserve(static_cast<std::size_t>(input->version.size));
    side_by_side(parse,
                 [&] { lines_read = read_lines(path, &input->lines, &again); });
  } else {
    parse();
  }
  if (!opened) return kInputNotOpened;
  if (const char* message = read_message(input->schema.status, input)) {
    return message;
  }
  // Every answer is for one version of the file: one that two reads agree
  // on, and that was not written to from before the first to after the
  // second (a writer that keeps at it could tear both reads alike).
  if (input->complete && (!lines_read || !(again == input->seen) ||
                          !(version_of(path) == input->version))) {
    return kInputNotRead;
  }
  return nullptr;
}

const char* read_explain_bytes(std::string_view bytes, ExplainInput* input) {
  MemoryBuffer buffer(bytes);
  std::istream in(&buffer);
  input->complete = true;
  read_keeping_lines(in, input);
  return read_message(input->schema.status, input);
}

}  // namespace fdpreserve::internal
