// attribute_names.h: the interned attribute names of one input.
//
// Each distinct name (a byte string, see schema.h) gets an id, in order of
// first appearance, from 0. The names are kept back to back in one arena
// of bytes, a few bytes each beside their own. Interning refuses a new
// name once every id is taken or the arena would pass 4 GiB; nothing else
// fails except by running out of memory.
#ifndef FDPRESERVE_ATTRIBUTE_NAMES_H_
#define FDPRESERVE_ATTRIBUTE_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

namespace internal {
class NameTableInternal;
}  // namespace internal

class AttributeNames {
 public:
  // Returned by intern() when `name` is new and no id is left for it.
  static constexpr AttributeId kNoId = std::numeric_limits<AttributeId>::max();

  // The id of `name`, given a new one when it is not yet known.
  AttributeId intern(std::string_view name);

  // The name of `id`, valid until the next intern().
  std::string_view name(AttributeId id) const {
    return std::string_view(bytes_.get() + ends_[id],
                            ends_[id + 1] - ends_[id]);
  }
  // How many names there are; their ids are 0 to count() - 1.
  std::size_t count() const { return ends_.size() - 1; }

 private:
  friend class internal::NameTableInternal;

  // Gives `name`, known to be new, the next id, in the empty slot `slot`
  // where the lookup of its hash ended (any value while there are none).
  AttributeId add(std::string_view name, std::uint64_t hash, std::size_t slot);
  void rehash(std::size_t slot_count);

  // Every name, back to back, then eight zero bytes, so that the first
  // eight bytes at any name's start can be loaded as one word; room for
  // `capacity_` bytes, of which only those written are ever touched.
  std::unique_ptr<char[]> bytes_ = std::make_unique<char[]>(8);
  std::size_t capacity_ = 8;
  // Name `id` is bytes_[ends_[id], ends_[id + 1]).
  std::vector<std::uint32_t> ends_{0};
  // Open addressing over the ids by the name hash, a power-of-two size: 0
  // is an empty slot, any other value the low 32 bits of the name's hash
  // above its id plus one, so that a probe rarely needs to look at the name
  // and a rehash never.
  std::vector<std::uint64_t> slots_;
};

}  // namespace fdpreserve

#endif  // FDPRESERVE_ATTRIBUTE_NAMES_H_
