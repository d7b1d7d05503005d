// explain_input.cpp: reading the companion's input, and reading it again.
#include "tools/explain/explain_input.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>
#include <system_error>
#include <thread>

#include "fdpreserve/parallel_jobs.h"
#include "fdpreserve/schema_file.h"
#include "tools/common/messages.h"

namespace {

std::string_view line_at(const KeptLines& lines, std::size_t i) {
  if (!lines.numbers.empty()) {
    i = static_cast<std::size_t>(
        std::lower_bound(lines.numbers.begin(), lines.numbers.end(), i) -
        lines.numbers.begin());
  }
  return std::string_view(lines.bytes)
      .substr(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
}

void keep_line(std::string_view line, KeptLines* lines) {
  lines->bytes += line;
  lines->starts.push_back(lines->bytes.size());
}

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

FileVersion version_of(const char* path) {
  FileVersion v;
#ifdef _WIN32
  std::error_code error;
  v.size = std::filesystem::file_size(path, error);
  v.written = static_cast<std::int64_t>(
      std::filesystem::last_write_time(path, error).time_since_epoch().count());
#else
  struct stat st;
  if (::stat(path, &st) != 0) return v;
  auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  v.device = static_cast<std::uint64_t>(st.st_dev);
  v.inode = static_cast<std::uint64_t>(st.st_ino);
  v.size = static_cast<std::uint64_t>(st.st_size);
  v.written = ns(st.st_mtim);
  v.changed = ns(st.st_ctim);
#endif
  return v;
}

// Reads the lines of the file at `path` into *lines, when not null, and
// their digest into *digest; false when it could not be read.
bool read_lines(const char* path, KeptLines* lines, LineDigest* digest) {
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(path, &in, &block)) return false;
  const ReadStatus status =
      read_schema_lines(in, [lines, digest](std::string_view line) {
        if (lines != nullptr) keep_line(line, lines);
        digest->add(line);
        return true;
      });
  return status == ReadStatus::kOk;
}

// Runs `first` on a thread of its own beside `second` on this one, or both
// here when no thread can be started.
template <typename First, typename Second>
void side_by_side(First first, Second second) {
  std::thread beside;
  try {
    beside = std::thread(first);
  } catch (const std::system_error&) {
    first();
    second();
    return;
  }
  second();
  beside.join();
}

// The message of a read that ended with `status`, or nullptr. Running out
// of ids counts as running out of memory.
const char* read_message(ReadStatus status) {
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
    return read_message(input->schema.status);
  }
  // A regular file is read in shares on several threads; when its lines
  // are kept, a second read keeps them beside the first. A file whose
  // lines were not kept gets its second read from fetch_lines().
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
  if (const char* message = read_message(input->schema.status)) return message;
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
  return read_message(input->schema.status);
}

const char* fetch_lines(const std::vector<std::size_t>& indices,
                        ExplainInput* input) {
  std::vector<std::size_t> numbers;
  numbers.reserve(indices.size());
  for (std::size_t i : indices)
    numbers.push_back(dependency_line(*input, i) - 1);
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(input->path, &in, &block)) return kInputNotOpened;
  KeptLines* lines = &input->lines;
  LineDigest seen;
  std::size_t next = 0;
  const ReadStatus status = read_schema_lines(in, [&](std::string_view line) {
    if (next < numbers.size() && numbers[next] == seen.count) {
      keep_line(line, lines);
      ++next;
    }
    seen.add(line);
    return true;
  });
  if (status != ReadStatus::kOk || !(seen == input->seen) ||
      !(version_of(input->path) == input->version)) {
    return kInputNotRead;
  }
  lines->numbers = numbers;
  input->complete = true;
  return nullptr;
}

namespace {

// Adds to *digest the lines of the file at `path` that start in bytes
// [begin, end): each up to its line feed, less a carriage return before
// it, and a last one without a line feed as it is. False when the file
// could not be read.
bool digest_part(const char* path, std::uint64_t begin, std::uint64_t end,
                 LineDigest* digest) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A part after the first starts after the first line feed at or after
  // its begin less one.
  std::uint64_t at = begin == 0 ? 0 : begin - 1;
  if (at > 0 && !in.seekg(static_cast<std::streamoff>(at))) return false;
  bool skipping = begin > 0;
  std::uint64_t line_start = at;
  std::string partial;
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    if (n == 0) break;
    const char* first = block.data();
    const char* last = first + n;
    for (const char* p = first; p < last;) {
      const char* feed = static_cast<const char*>(
          std::memchr(p, '\n', static_cast<std::size_t>(last - p)));
      if (feed == nullptr) {
        if (!skipping) partial.append(p, last);
        break;
      }
      const std::uint64_t next =
          at + static_cast<std::uint64_t>(feed + 1 - first);
      if (skipping) {
        skipping = false;
      } else {
        std::string_view line(p, static_cast<std::size_t>(feed - p));
        if (!partial.empty()) {
          partial.append(line);
          line = partial;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        digest->add(line);
        partial.clear();
      }
      line_start = next;
      if (line_start >= end) return true;
      p = feed + 1;
    }
    at += n;
  }
  if (in.bad()) return false;
  if (!skipping && !partial.empty() && line_start < end) digest->add(partial);
  return true;
}

// The digest of the lines of the regular file at `path`, of `size` bytes,
// read in parts on several threads; false when it could not be read.
bool digest_in_parts(const char* path, std::uint64_t size, LineDigest* digest) {
  constexpr std::uint64_t kPart = std::uint64_t{1} << 21;
  const std::size_t parts = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(size / kPart, 1, thread_count(0)));
  std::vector<LineDigest> digests(parts);
  std::vector<char> read(parts, 0);
  run_jobs(parts, [&](std::size_t k) {
    const std::uint64_t begin = size * k / parts;
    const std::uint64_t end =
        k + 1 == parts ? UINT64_MAX : size * (k + 1) / parts;
    read[k] = digest_part(path, begin, end, &digests[k]) ? 1 : 0;
  });
  *digest = LineDigest();
  for (std::size_t k = 0; k < parts; ++k) {
    if (!read[k]) return false;
    digest->append(digests[k]);
  }
  return true;
}

}  // namespace

const char* check_unchanged(const ExplainInput& input) {
  LineDigest again;
  if (!digest_in_parts(input.path, input.version.size, &again)) {
    return kInputNotRead;
  }
  // The reader hands on up to two empty reads past the last line: empty
  // lines that point at bytes, as the reader's do.
  if (input.seen.count < again.count || input.seen.count - again.count > 2) {
    return kInputNotRead;
  }
  static const char kNothing[] = "";
  while (again.count < input.seen.count) {
    again.add(std::string_view(kNothing));
  }
  if (!(again == input.seen) || !(version_of(input.path) == input.version)) {
    return kInputNotRead;
  }
  return nullptr;
}

std::string_view component_text(const ExplainInput& input, std::size_t c) {
  return line_at(input.lines, component_line(c) - 1);
}

std::string_view dependency_text(const ExplainInput& input, std::size_t index) {
  return line_at(input.lines, dependency_line(input, index) - 1);
}

std::size_t dependency_line(const ExplainInput& input, std::size_t index) {
  return ::dependency_line(component_count(input.schema.decomposition), index);
}
