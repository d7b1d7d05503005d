// attributes.cpp: the intern table of attribute names.
#include "attributes.h"

void AttributeNames::rehash(std::size_t slot_count) {
  slots_.assign(slot_count, 0);
  const std::size_t mask = slot_count - 1;
  for (std::size_t id = 0; id < count(); ++id) {
    std::size_t i = name_hash(name(static_cast<AttributeId>(id))) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(id + 1);
  }
}

AttributeId AttributeNames::intern(std::string_view name, std::uint64_t hash) {
  if (slots_.empty()) rehash(64);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    AttributeId id = slots_[i] - 1;
    if (this->name(id) == name) return id;
  }
  // Ids and slot values must both fit 32 bits, and kNoId stays free; the
  // arena's offsets fit 32 bits too.
  if (count() >= kNoId - 1 ||
      bytes_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    return kNoId;
  }
  AttributeId id = static_cast<AttributeId>(count());
  bytes_.append(name);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  slots_[i] = id + 1;
  if (count() * 2 > slots_.size()) rehash(slots_.size() * 2);
  return id;
}
