// synthesis.cpp: the 3NF synthesis: the cover's pairs grouped by left
// side, a key when no group holds one, and no component inside another.
#include <algorithm>
#include <map>

#include "analysis/design/outermost_sets.h"
#include "analysis/design/schema_cover.h"
#include "analysis/textbook/pair_closures.h"
#include "fdpreserve/design.h"

namespace fdpreserve {

using internal::outermost_sets;
using internal::PairClosures;
using internal::PairList;
using internal::schema_cover;

namespace {

AttributeSet view(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

// The names of `schema` that `set` (sorted) lacks.
std::vector<AttributeId> lacking(const std::vector<AttributeId>& schema,
                                 const std::vector<AttributeId>& set) {
  std::vector<AttributeId> out;
  std::set_difference(schema.begin(), schema.end(), set.begin(), set.end(),
                      std::back_inserter(out));
  return out;
}

// A key of `schema` under the pairs: the schema less, name by name in id
// order, each name the rest still gives.
std::vector<AttributeId> schema_key(const std::vector<AttributeId>& schema,
                                    PairClosures* closures) {
  std::vector<AttributeId> key = schema;
  std::vector<AttributeId> rest;
  for (AttributeId a : schema) {
    rest.clear();
    for (AttributeId b : key) {
      if (b != a) rest.push_back(b);
    }
    if (!rest.empty() && closures->give(view(rest), a)) key.swap(rest);
  }
  return key;
}

}  // namespace

Synthesis synthesize(const std::vector<AttributeId>& schema,
                     const DependencyList& dependencies) {
  Synthesis out;
  const PairList pairs = schema_cover(schema, dependencies, &out.never_kept);
  out.cover = pairs.dependencies();
  // One component per left side, in the order of its first pair.
  std::vector<std::vector<AttributeId>> sets;
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::vector<AttributeId>, std::size_t> group_of;
  for (std::size_t k = 0; k < out.cover.size(); ++k) {
    const CoverDependency& c = out.cover[k];
    auto [it, added] = group_of.emplace(c.left, sets.size());
    if (added) {
      sets.push_back(c.left);
      groups.emplace_back();
    }
    std::vector<AttributeId>& set = sets[it->second];
    set.insert(std::upper_bound(set.begin(), set.end(), c.right), c.right);
    groups[it->second].push_back(k);
  }
  AttributeId fresh = 0;
  if (!schema.empty()) fresh = schema.back() + 1;
  PairClosures closures(pairs, fresh);
  bool holds_key = false;
  for (const std::vector<AttributeId>& set : sets) {
    if (closures.give(view(set), view(lacking(schema, set)))) {
      holds_key = true;
      break;
    }
  }
  bool key_added = false;
  if (!holds_key && !schema.empty()) {
    sets.push_back(schema_key(schema, &closures));
    groups.emplace_back();
    key_added = true;
  }
  const std::vector<std::size_t> kept_in = outermost_sets(sets);
  std::vector<std::size_t> place(sets.size());
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (kept_in[s] != s) continue;
    place[s] = out.components.size();
    SynthesisComponent component;
    component.names = sets[s];
    component.key = key_added && s + 1 == sets.size();
    out.components.push_back(std::move(component));
  }
  for (std::size_t s = 0; s < sets.size(); ++s) {
    std::vector<std::size_t>& to = out.components[place[kept_in[s]]].groups;
    to.insert(to.end(), groups[s].begin(), groups[s].end());
  }
  for (SynthesisComponent& c : out.components) {
    std::sort(c.groups.begin(), c.groups.end());
  }
  return out;
}

}  // namespace fdpreserve
