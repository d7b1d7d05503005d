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

// A key of `schema` under the pairs: the schema less, name by name in id
// order, each name the rest still gives. Only names some pair gives can
// go, and whole runs of them are tried at once, halved where they cannot
// all go; a run goes exactly when the rest gives it, and then each of its
// names would have gone one by one, so the key is the same.
std::vector<AttributeId> schema_key(const std::vector<AttributeId>& schema,
                                    PairClosures* closures) {
  std::vector<AttributeId> fixed, given;
  for (AttributeId a : schema) {
    (closures->gives_some(a) ? given : fixed).push_back(a);
  }
  std::vector<char> kept(given.size(), 1);
  std::vector<AttributeId> rest, run;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (!given.empty()) ranges.emplace_back(0, given.size());
  while (!ranges.empty()) {
    const auto [first, last] = ranges.back();
    ranges.pop_back();
    rest = fixed;
    run.clear();
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (kept[i] == 0) continue;
      (i >= first && i < last ? run : rest).push_back(given[i]);
    }
    if (run.empty()) continue;
    std::sort(rest.begin(), rest.end());
    if (!rest.empty() && closures->give(view_of(rest), view_of(run))) {
      for (std::size_t i = first; i < last; ++i) kept[i] = 0;
    } else if (last - first > 1) {
      const std::size_t middle = first + (last - first) / 2;
      ranges.emplace_back(middle, last);
      ranges.emplace_back(first, middle);
    }
  }
  std::vector<AttributeId> key = fixed;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (kept[i] != 0) key.push_back(given[i]);
  }
  std::sort(key.begin(), key.end());
  return key;
}

// Whether `set` (sorted) gives the whole schema: exactly when it gives
// its key. The key's names that no pair gives must lie in it.
bool holds_key(const std::vector<AttributeId>& set,
               const std::vector<AttributeId>& key_fixed,
               const std::vector<AttributeId>& key, PairClosures* closures) {
  if (key_fixed.size() > set.size()) return false;
  for (AttributeId a : key_fixed) {
    if (!std::binary_search(set.begin(), set.end(), a)) return false;
  }
  return closures->give(view_of(set), view_of(key));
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
  const std::vector<AttributeId> key = schema_key(schema, &closures);
  std::vector<AttributeId> key_fixed;
  for (AttributeId a : key) {
    if (!closures.gives_some(a)) key_fixed.push_back(a);
  }
  bool some_holds_key = false;
  for (const std::vector<AttributeId>& set : sets) {
    if (holds_key(set, key_fixed, key, &closures)) {
      some_holds_key = true;
      break;
    }
  }
  bool key_added = false;
  if (!some_holds_key && !schema.empty()) {
    sets.push_back(key);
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
    if (!component.key) component.left = out.cover[groups[s].front()].left;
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
