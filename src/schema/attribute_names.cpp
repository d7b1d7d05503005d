// attribute_names.cpp: the intern table of attribute names.
#include "fdpreserve/attribute_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "schema/name_table_internal.h"

namespace fdpreserve {

using internal::name_hash;
using internal::name_head;
using internal::NameTableInternal;

namespace {

std::uint64_t slot_of(std::uint32_t hash, AttributeId id) {
  return (std::uint64_t{hash} << 32) | (std::uint64_t{id} + 1);
}

}  // namespace

AttributeId AttributeNames::intern(std::string_view name) {
  return NameTableInternal::intern(this, name, name_hash(name),
                                   name_head(name));
}

void AttributeNames::rehash(std::size_t slot_count) {
  std::vector<std::uint64_t> old(slot_count, 0);
  old.swap(slots_);
  const std::size_t mask = slot_count - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = (slot >> 32) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

AttributeId AttributeNames::add(std::string_view name, std::uint64_t hash,
                                std::size_t slot) {
  // Ids and slot values must both fit 32 bits, and kNoId stays free; the
  // arena's offsets fit 32 bits too.
  const std::size_t used = ends_.back();
  if (count() >= kNoId - 1 ||
      used + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    return kNoId;
  }
  const auto tag = static_cast<std::uint32_t>(hash);
  if (slots_.empty()) {
    rehash(64);
    slot = tag & (slots_.size() - 1);
  }
  const auto id = static_cast<AttributeId>(count());
  // The name takes the place of the eight zero bytes, and eight new ones
  // follow it. The arena doubles when full; the bytes past those written
  // are left as they come, untouched.
  const std::size_t needed = used + name.size() + 8;
  if (needed > capacity_) {
    const std::size_t capacity = std::max(needed, 2 * capacity_);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::memcpy(bytes.get(), bytes_.get(), used);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  if (!name.empty()) std::memcpy(bytes_.get() + used, name.data(), name.size());
  std::memset(bytes_.get() + used + name.size(), 0, 8);
  ends_.push_back(static_cast<std::uint32_t>(used + name.size()));
  slots_[slot] = slot_of(tag, id);
  if (count() * 2 > slots_.size()) rehash(slots_.size() * 2);
  return id;
}

}  // namespace fdpreserve
