// name_format.h: how the companion's outputs show names and tableau
// symbols.
#ifndef FDPRESERVE_EXPLAIN_NAME_FORMAT_H_
#define FDPRESERVE_EXPLAIN_NAME_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// `ids` sorted byte by byte by their names.
std::vector<AttributeId> by_name(const AttributeNames& names,
                                 std::vector<AttributeId> ids);

class NameOrder;

// The ids 0 to count - 1 sorted byte by byte by their names, taken from
// `order` when it is not null (it must have been made with all of them).
std::vector<AttributeId> names_in_order(const AttributeNames& names,
                                        std::size_t count,
                                        const NameOrder* order);

// Appends the names of `ids`, sorted byte by byte and joined by commas,
// each as it stands in the input.
void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out);

// The names of one input in byte order, kept as a rank per id, so that
// the sets a run shows many of sort by integers, and each component's
// names joined once. It must not outlive the names or the decomposition.
class NameOrder {
 public:
  // With `json`, each name is also kept as a JSON string.
  NameOrder(const AttributeNames& names, const Decomposition& decomposition,
            bool json);

  // Appends the names of ids[0, count), sorted byte by byte and joined by
  // commas, as format_names() does.
  void format(const AttributeId* ids, std::size_t count,
              std::string* out) const;
  // Appends the names of `ids` as a JSON list of strings, sorted byte by
  // byte; only for an order made with `json`.
  void append_json(const std::vector<AttributeId>& ids, std::string* out) const;
  // format() of component `c`, made once.
  const std::string& component(std::size_t c) const { return components_[c]; }
  // Every id there was when it was made, in the order of its name.
  const std::vector<AttributeId>& ids() const { return sorted_; }

 private:
  // visit(id, first) for ids[0, count) in the order of their names.
  template <typename Visit>
  void sorted_apply(const AttributeId* ids, std::size_t count,
                    Visit visit) const;

  const AttributeNames& names_;
  std::vector<AttributeId> sorted_;  // every id, in the order of its name
  std::vector<std::uint32_t> rank_;
  std::vector<std::string> components_;
  // The JSON string of name a is json_[json_starts_[a], [a + 1]).
  std::string json_;
  std::vector<std::size_t> json_starts_;
};

// Appends the symbol of a tableau cell: "a" for the distinguished one,
// else "b" and the line number of the component whose own symbol it is.
void format_symbol(std::uint32_t symbol, std::string* out);

// The rows of a final tableau read at once to be written.
constexpr std::size_t kTableauBlock = 64;

// The symbols of a tableau of `rows` rows as format_symbol() writes them,
// each made once: a row of them is appended a copy of 16 bytes a symbol.
class SymbolTexts {
 public:
  explicit SymbolTexts(std::size_t rows);
  // Appends a row of `width` symbols: for the text each after a tab; for
  // JSON each as a string, with ", " between them.
  void append_row(const std::uint32_t* symbols, std::size_t width, bool json,
                  std::string* out) const;

 private:
  static constexpr std::size_t kSlot = 16;  // "b" and up to 10 digits
  std::vector<char> texts_;                 // kSlot bytes a row
  std::vector<std::uint8_t> sizes_;
};

// "BCNF", "3NF", "2NF" or "1NF".
const char* form_name(NormalForm form);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_NAME_FORMAT_H_
