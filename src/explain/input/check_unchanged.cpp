// check_unchanged.cpp: a file's lines digested again, in parts.
#include "explain/input/check_unchanged.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fdpreserve/messages.h"
#include "fdpreserve/parallel_jobs.h"

namespace fdpreserve::internal {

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

}  // namespace fdpreserve::internal
