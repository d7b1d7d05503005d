// line_digest.cpp: the polynomial hash of a run of lines.
#include "fdpreserve/line_digest.h"

#include "schema/name_hash_internal.h"

namespace fdpreserve {

using internal::name_hash;

namespace {

constexpr std::uint64_t kDigestBase = 0x100000001B3ull;

// kDigestBase to the power `exponent`, modulo 2^64.
std::uint64_t digest_power(std::size_t exponent) {
  std::uint64_t power = 1;
  std::uint64_t base = kDigestBase;
  for (; exponent > 0; exponent >>= 1) {
    if (exponent & 1) power *= base;
    base *= base;
  }
  return power;
}

}  // namespace

// The hash is the polynomial sum of the lines' hashes, the last line's
// taken once, each earlier one once more times kDigestBase per line after
// it; so a later part is joined on by shifting the earlier one past it.
void LineDigest::add(std::string_view line) {
  ++count;
  hash = hash * kDigestBase + name_hash(line);
}

void LineDigest::append(const LineDigest& later) {
  count += later.count;
  hash = hash * digest_power(later.count) + later.hash;
}

}  // namespace fdpreserve
