// textbook_cases.h: what the tests of the textbook's answers share: the
// small seeded inputs the reference can go through, the door's answers in
// the reference's names, and the order the door promises.
#ifndef FDPRESERVE_TESTS_ANALYSIS_TEXTBOOK_CASES_H_
#define FDPRESERVE_TESTS_ANALYSIS_TEXTBOOK_CASES_H_

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fdpreserve/schema_input.h"
#include "fdpreserve/textbook.h"
#include "reference_textbook.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

// A cover written as the input writes dependencies, with sources:
// "A,B->C@2".
inline std::vector<std::string> written(
    const SchemaInput& schema, const std::vector<CoverDependency>& cover) {
  std::vector<std::string> out;
  for (const CoverDependency& d : cover) {
    std::string line;
    for (AttributeId a : d.left) {
      line += (line.empty() ? "" : ",") + std::string(schema.names.name(a));
    }
    out.push_back(line + "->" + std::string(schema.names.name(d.right)) + "@" +
                  std::to_string(d.source));
  }
  return out;
}

// A drawn input and what it reads as.
struct SmallCase {
  std::string text;
  SchemaInput schema;
};

// `count` seeded inputs of at most 8 names, drawn from the shapes with
// every oddity (empty names and sides, repeated names and lines) and from
// chains, joins and hubs; the same ones for the same `salt`.
inline std::vector<SmallCase> small_cases(std::size_t count,
                                          std::uint64_t salt = 0) {
  using Draw = std::string (*)(random_inputs::Rng&);
  static const Draw kShapes[] = {
      random_inputs::small_input, random_inputs::small_input,
      random_inputs::small_input, random_inputs::chain_input,
      random_inputs::join_input,  random_inputs::hub_input};
  std::vector<SmallCase> cases;
  for (std::uint64_t seed = 0; cases.size() < count; ++seed) {
    random_inputs::Rng rng(seed * 7919 + salt);
    std::string text = kShapes[seed % std::size(kShapes)](rng);
    SchemaInput schema = read_text(text);
    if (schema.names.count() > 8) continue;
    cases.push_back({std::move(text), std::move(schema)});
  }
  return cases;
}

inline reference::AttributeSet names_of(const SchemaInput& schema,
                                        const std::vector<AttributeId>& ids) {
  return reference::names_of_ids(schema.names, ids);
}

// Every id of the input, and one past them, which no list holds.
inline std::vector<AttributeId> every_id(const SchemaInput& schema) {
  std::vector<AttributeId> ids;
  for (std::size_t id = 0; id <= schema.names.count(); ++id) {
    ids.push_back(static_cast<AttributeId>(id));
  }
  return ids;
}

// The ids of `names` (sorted), "<fresh>" for the id past every name.
inline std::vector<AttributeId> ids_named(
    const SchemaInput& schema, const std::vector<std::string>& names) {
  std::vector<AttributeId> ids;
  for (const std::string& name : names) {
    auto id = static_cast<AttributeId>(schema.names.count());
    for (AttributeId a = 0; a < schema.names.count(); ++a) {
      if (schema.names.name(a) == name) id = a;
    }
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

inline std::vector<reference::CoverDependency> reference_cover(
    const SchemaInput& schema, const std::vector<CoverDependency>& cover) {
  std::vector<reference::CoverDependency> out;
  for (const CoverDependency& d : cover) {
    out.push_back({names_of(schema, d.left),
                   *names_of(schema, {d.right}).begin(), d.source});
  }
  return out;
}

// Empty when each left side is sorted and the dependencies run in strictly
// increasing order of source and right name (and left side, when
// `by_left`), else which one breaks it.
inline std::string order_broken(const std::vector<CoverDependency>& cover,
                                bool by_left) {
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    if (!std::is_sorted(d.left.begin(), d.left.end()) ||
        std::adjacent_find(d.left.begin(), d.left.end()) != d.left.end()) {
      return "the left side of dependency " + std::to_string(k);
    }
    if (k == 0) continue;
    const CoverDependency& c = cover[k - 1];
    const bool before =
        by_left ? std::tie(c.source, c.right, c.left) <
                      std::tie(d.source, d.right, d.left)
                : std::tie(c.source, c.right) < std::tie(d.source, d.right);
    if (!before) return "dependency " + std::to_string(k) + " out of order";
  }
  return "";
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_ANALYSIS_TEXTBOOK_CASES_H_
