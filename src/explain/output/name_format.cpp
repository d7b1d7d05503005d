// name_format.cpp: names sorted and joined, and tableau symbols.
#include "explain/output/name_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "explain/output/json_text.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

// Takes the ids by value, so the sort works on a copy and the caller's list keeps its order. Each
// comparison looks up two names; NameOrder replaces that by ranks for sets that are shown often.
std::vector<AttributeId> by_name(const AttributeNames& names,
                                 std::vector<AttributeId> ids) {
  std::sort(ids.begin(), ids.end(), [&names](AttributeId a, AttributeId b) {
    return names.name(a) < names.name(b);
  });
  return ids;
}

std::vector<AttributeId> names_in_order(const AttributeNames& names,
                                        std::size_t count,
                                        const NameOrder* order) {
  std::vector<AttributeId> ids;
  ids.reserve(count);
  if (order != nullptr) {
    // The order may hold more ids than are wanted. Dropping those from `count` up keeps the rest
    // sorted without another sort: ids 3, 1, 4, 0, 2 with a count of 3 give 1, 0, 2.
    for (AttributeId id : order->ids()) {
      if (id < count) ids.push_back(id);
    }
    return ids;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ids.push_back(static_cast<AttributeId>(i));
  }
  return by_name(names, std::move(ids));
}

void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out) {
  ids = by_name(names, std::move(ids));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) *out += ',';
    *out += names.name(ids[i]);
  }
}

// The steps depend on each other: `sorted_` gives `rank_`, and format() reads both, so the
// component texts must be made last.
NameOrder::NameOrder(const AttributeNames& names,
                     const Decomposition& decomposition, bool json)
    : names_(names) {
  if (json) {
    json_starts_.reserve(names.count() + 1);
    // The leading 0 and one end per name make count + 1 offsets, so name i is found between
    // entries i and i + 1 with no special case for the last. Names a and bc are stored as "a""bc"
    // with offsets 0, 3, 7.
    json_starts_.push_back(0);
    for (std::size_t i = 0; i < names.count(); ++i) {
      append_json_string(names.name(static_cast<AttributeId>(i)), &json_);
      json_starts_.push_back(json_.size());
    }
  }
  std::vector<AttributeId> ids(names.count());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<AttributeId>(i);
  }
  sorted_ = by_name(names, std::move(ids));
  rank_.resize(sorted_.size());
  for (std::size_t r = 0; r < sorted_.size(); ++r) {
    // `rank_` is the inverse of `sorted_`. If ids 0, 1, 2 are named c, a, b, then `sorted_` is 1,
    // 2, 0 and `rank_` is 2, 0, 1.
    rank_[sorted_[r]] = static_cast<std::uint32_t>(r);
  }
  components_.resize(component_count(decomposition));
  for (std::size_t c = 0; c < components_.size(); ++c) {
    const AttributeSet set = component_at(decomposition, c);
    format(set.begin(), set.size(), &components_[c]);
  }
}

// Chooses between one pass over all names and a sort of the set. With 80 names, a set of 10 takes
// the pass (10 * 8 >= 80) and a set of 9 is sorted. The pass visits a repeated id once, the sort
// once per occurrence, so the two agree only for distinct ids. Each id must be below
// `sorted_.size()`, as it indexes the flags or the ranks.
template <typename Visit>
void NameOrder::sorted_apply(const AttributeId* ids, std::size_t count,
                             Visit visit) const {
  // A set of a good part of the names is picked out of all of them in
  // order.
  if (count * 8 >= sorted_.size() && count > 0) {
    std::vector<std::uint8_t> in(sorted_.size(), 0);
    for (std::size_t i = 0; i < count; ++i) in[ids[i]] = 1;
    bool first = true;
    for (AttributeId id : sorted_) {
      if (!in[id]) continue;
      visit(id, first);
      first = false;
    }
    return;
  }
  // Most sets are short: they are sorted on the stack.
  constexpr std::size_t kShort = 64;
  AttributeId local[kShort];
  std::vector<AttributeId> spilled;
  AttributeId* sorted = local;
  // The ids are const, so a copy is sorted. Up to 64 fit in `local`; only a longer set allocates.
  if (count > kShort) {
    spilled.assign(ids, ids + count);
    sorted = spilled.data();
  } else {
    std::copy(ids, ids + count, local);
  }
  std::sort(sorted, sorted + count, [this](AttributeId a, AttributeId b) {
    return rank_[a] < rank_[b];
  });
  for (std::size_t i = 0; i < count; ++i) visit(sorted[i], i == 0);
}

void NameOrder::append_json(const std::vector<AttributeId>& ids,
                            std::string* out) const {
  *out += '[';
  sorted_apply(ids.data(), ids.size(), [this, out](AttributeId id, bool first) {
    if (!first) *out += ',';
    out->append(json_, json_starts_[id],
                json_starts_[id + 1] - json_starts_[id]);
  });
  *out += ']';
}

void NameOrder::format(const AttributeId* ids, std::size_t count,
                       std::string* out) const {
  sorted_apply(ids, count, [this, out](AttributeId id, bool first) {
    if (!first) *out += ',';
    *out += names_.name(id);
  });
}

void format_symbol(std::uint32_t symbol, std::string* out) {
  if (symbol == JoinTableau::kDistinguished) {
    *out += 'a';
    return;
  }
  char digits[24];
  // to_chars() writes no terminating NUL, so `end.ptr` marks where the digits stop. A symbol other
  // than the distinguished one is a component index and is turned into its line number.
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, component_line(symbol));
  *out += 'b';
  out->append(digits, end.ptr);
}

SymbolTexts::SymbolTexts(std::size_t rows)
    : texts_(rows * kSlot), sizes_(rows) {
  for (std::size_t r = 0; r < rows; ++r) {
    char* at = texts_.data() + r * kSlot;
    at[0] = 'b';
    const std::to_chars_result end =
        std::to_chars(at + 1, at + kSlot, component_line(r));
    sizes_[r] = static_cast<std::uint8_t>(end.ptr - at);
  }
}

// Grows the string to the worst case once, writes through a raw pointer, then trims it. Three JSON
// symbols reserve 60 bytes, and "a", "b2", "b3" uses 15 of them. `at` is valid only while nothing
// else resizes `*out`.
void SymbolTexts::append_row(const std::uint32_t* symbols, std::size_t width,
                             bool json, std::string* out) const {
  // At most ", ", the quotes and a whole slot copied.
  constexpr std::size_t kMostPerSymbol = 2 + 2 + kSlot;
  const std::size_t start = out->size();
  out->resize(start + width * kMostPerSymbol);
  char* at = out->data() + start;
  for (std::size_t j = 0; j < width; ++j) {
    if (!json) {
      *at++ = '\t';
    } else if (j > 0) {
      *at++ = ',';
      *at++ = ' ';
    }
    if (json) *at++ = '"';
    const std::uint32_t symbol = symbols[j];
    if (symbol == JoinTableau::kDistinguished) {
      *at++ = 'a';
    } else {
      // Copies the whole slot, a fixed size, but advances only by the text's length. The surplus
      // bytes are overwritten by what follows or cut off by the final resize, and this is why
      // kMostPerSymbol counts a full slot. The symbol must be below the `rows` given to the
      // constructor.
      std::memcpy(at, texts_.data() + std::size_t{symbol} * kSlot, kSlot);
      at += sizes_[symbol];
    }
    if (json) *at++ = '"';
  }
  out->resize(static_cast<std::size_t>(at - out->data()));
}

const char* form_name(NormalForm form) {
  switch (form) {
    case NormalForm::kBoyceCodd:
      return "BCNF";
    case NormalForm::kThird:
      return "3NF";
    case NormalForm::kSecond:
      return "2NF";
    // Breaks to the final return, which also covers a value outside the enumerators.
    case NormalForm::kFirst:
      break;
  }
  return "1NF";
}

}  // namespace fdpreserve::internal
