// name_table_internal.h: the readers' way into AttributeNames: a lookup
// with the hash and the first word of the name already taken while
// scanning it, and the hints that let a long list's names be fetched
// ahead.
#ifndef FDPRESERVE_SCHEMA_NAME_TABLE_INTERNAL_H_
#define FDPRESERVE_SCHEMA_NAME_TABLE_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fdpreserve/attribute_names.h"
#include "schema/name_hash_internal.h"

namespace fdpreserve::internal {

class NameTableInternal {
 public:
  // The id of `name` in *table, given a new one when it is not yet known
  // (kNoId when none is left). `hash` must be name_hash(name) and `head`
  // name_head(name).
  static AttributeId intern(AttributeNames* table, std::string_view name,
                            std::uint64_t hash, std::uint64_t head) {
    // Found here, inline, as nearly every name of a long list is; only a
    // new name goes out of line.
    const std::vector<std::uint64_t>& slots = table->slots_;
    if (slots.empty()) return table->add(name, hash, 0);
    const std::size_t mask = slots.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    std::size_t i = tag & mask;
    for (; slots[i] != 0; i = (i + 1) & mask) {
      if ((slots[i] >> 32) != tag) continue;
      const auto id = static_cast<AttributeId>((slots[i] & 0xFFFFFFFFu) - 1);
      const std::size_t start = table->ends_[id];
      if (table->ends_[id + 1] - start != name.size()) continue;
      // The first eight bytes as one word; only a longer name compares the
      // rest byte by byte.
      const char* stored = table->bytes_.get() + start;
      if (first_bytes(load_word(stored), name.size()) == head &&
          (name.size() <= 8 ||
           std::memcmp(stored + 8, name.data() + 8, name.size() - 8) == 0)) {
        return id;
      }
    }
    return table->add(name, hash, i);
  }

  // True while the table is small enough to stay in the cache, where
  // fetching its slots ahead gains nothing.
  static bool cached(const AttributeNames& table) {
    return table.slots_.size() <= 4096;
  }

  // Fetches the slot where a name of this hash is looked up into the
  // cache, ahead of intern().
  static void prefetch(const AttributeNames& table, std::uint64_t hash) {
    const std::vector<std::uint64_t>& slots = table.slots_;
    if (!slots.empty()) __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
  }
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_NAME_TABLE_INTERNAL_H_
