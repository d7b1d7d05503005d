// share_count.cpp: the first pass over a share, a byte scan that bounds
// its lines and ids.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "schema/file_shares.h"

namespace fdpreserve::internal {

namespace {

// Counts, in bytes[0, size), the line feeds, the line feeds right after
// another (bytes[-1] is the byte before) and the commas.
struct ByteCounts {
  std::size_t feeds = 0;
  std::size_t empty = 0;
  std::size_t commas = 0;
};

void count_bytes(const char* bytes, std::size_t size, ByteCounts* counts) {
  std::size_t feeds = 0;
  std::size_t empty = 0;
  std::size_t commas = 0;
  const char* before = bytes - 1;
  for (std::size_t i = 0; i < size; ++i) {
    const bool feed = bytes[i] == '\n';
    feeds += feed;
    empty += feed & (before[i] == '\n');
    commas += bytes[i] == ',';
  }
  counts->feeds += feeds;
  counts->empty += empty;
  counts->commas += commas;
}

}  // namespace

// The most ids a share's lines can hold is two per line that is not empty
// and one per comma. A line starts at p when the byte before p is a line
// feed (or p starts the share's first line), and its last line ends at the
// first line feed at or after the byte before its end: so the bytes are
// counted, not split into lines.
bool count_share(const char* path, bool first, FileShare* share) {
  std::ifstream in;
  std::vector<char> unused;
  if (!open_input(path, &in, &unused)) return false;
  const std::uint64_t from = first ? share->begin : share->begin - 1;
  in.seekg(static_cast<std::streamoff>(from));
  if (!in) return false;
  // Line feeds before `last` start lines of the share; from `last` on, only
  // the commas of its last line count, up to the line feed that ends it.
  const std::uint64_t last =
      share->end == kUnbounded ? kUnbounded : share->end - 1;
  constexpr std::size_t kCountBlock = std::size_t{1} << 18;
  std::vector<char> block(kCountBlock + 1, '\0');
  ByteCounts counts;
  std::size_t tail_commas = 0;
  for (std::uint64_t at = from;;) {
    in.read(block.data() + 1, static_cast<std::streamsize>(kCountBlock));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return false;
    if (got == 0) break;
    const char* bytes = block.data() + 1;
    const std::size_t bulk =
        at >= last
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(got, last - at));
    count_bytes(bytes, bulk, &counts);
    if (bulk < got) {
      const char* feed =
          static_cast<const char*>(std::memchr(bytes + bulk, '\n', got - bulk));
      const char* stop = feed == nullptr ? bytes + got : feed;
      tail_commas +=
          static_cast<std::size_t>(std::count(bytes + bulk, stop, ','));
      if (feed != nullptr) break;
    }
    block[0] = bytes[got - 1];
    at += got;
  }
  share->lines = counts.feeds + (first ? 1 : 0);
  share->most_ids =
      2 * (share->lines - counts.empty) + counts.commas + tail_commas;
  return true;
}

}  // namespace fdpreserve::internal
