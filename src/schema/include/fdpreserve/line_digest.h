// line_digest.h: what identifies the lines of one read of an input.
//
// A digest is how many lines there were and a hash of them all, in order.
// Digests of the parts of a run of lines, joined in order with append(),
// give the digest of the whole run, so that parts read apart join into
// the digest of one read.
#ifndef FDPRESERVE_LINE_DIGEST_H_
#define FDPRESERVE_LINE_DIGEST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fdpreserve {

struct LineDigest {
  std::size_t count = 0;
  std::uint64_t hash = 0;

  void add(std::string_view line);
  void append(const LineDigest& later);
  bool operator==(const LineDigest& other) const {
    return count == other.count && hash == other.hash;
  }
};

}  // namespace fdpreserve

#endif  // FDPRESERVE_LINE_DIGEST_H_
