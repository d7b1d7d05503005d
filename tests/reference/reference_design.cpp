// reference_design.cpp: every part of the schema, of every component and
// of every part of those.
#include "reference_design.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "reference_normal_forms.h"
#include "reference_sets.h"

namespace fdpreserve::internal {

namespace reference {

namespace {

// Pair k becomes dependency k, so callers can erase position k of the list to leave out that pair.
DependencyList as_list(const std::vector<CoverDependency>& cover) {
  DependencyList list;
  for (const CoverDependency& d : cover) list.push_back({d.left, {d.right}});
  return list;
}

std::string pair_text(const CoverDependency& d) {
  return text_of(d.left) + "->" + text_of({d.right});
}

// The opening bracket counts as one character, so a size above 1 means an index is already
// written: 0 and 2 give [0,2], none gives [].
std::string indices_text(const std::vector<std::size_t>& indices) {
  std::string out = "[";
  for (std::size_t i : indices) {
    out += (out.size() > 1 ? "," : "") + std::to_string(i);
  }
  return out + "]";
}

// Closures here are grown until a pass adds nothing (closure_of()),
// faster than the fixed passes of closure() but the same sets.
bool superkey(const AttributeSet& x, const AttributeSet& relation,
              const DependencyList& list) {
  return includes(closure_of(x, list), relation);
}

// The left sides of the cover in the order of their first pairs, each
// with its set (the side and its right names) and its pairs.
struct Group {
  AttributeSet left;
  AttributeSet names;
  // Indices into the cover, ascending because groups_of() walks it in order.
  std::vector<std::size_t> pairs;
};

// Groups keep the order in which their left sides first appear; synthesize() and check_synthesis()
// both build their sets in this order, and the components are compared in it.
std::vector<Group> groups_of(const std::vector<CoverDependency>& cover) {
  std::vector<Group> groups;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.left == cover[k].left;
    });
    if (it == groups.end()) {
      groups.push_back({cover[k].left, cover[k].left, {}});
      // push_back() may move the vector's storage, so the iterator is taken afresh before it is
      // used below.
      it = groups.end() - 1;
    }
    it->names.insert(cover[k].right);
    it->pairs.push_back(k);
  }
  return groups;
}

// Whether set `s` of `sets` goes: another holds more, or an earlier one
// the same.
bool held_by_another(const std::vector<AttributeSet>& sets, std::size_t s) {
  for (std::size_t t = 0; t < sets.size(); ++t) {
    if (t == s || !includes(sets[t], sets[s])) continue;
    // Of equal sets the first stays. For AB, ABC, ABC, set 0 goes because of set 1, set 1 stays,
    // and set 2 goes because of set 1. So a set that goes lies inside one that stays.
    if (sets[t] != sets[s] || t < s) return true;
  }
  return false;
}

// The first part of `schema`, in the order of their bits, that is a
// superkey of it: each part of it comes earlier, so it is a key.
AttributeSet first_key(const AttributeSet& schema, const DependencyList& list) {
  for (const AttributeSet& x : parts_of(schema)) {
    if (superkey(x, schema, list)) return x;
  }
  // The schema is a superkey of itself, so the result determines the whole schema on this path
  // too.
  return schema;
}

// A part X of `relation` with a name of (closure(X) & relation) - X and X
// not a superkey of it, or false when it is in BCNF.
bool bcnf_violation(const AttributeSet& relation, const DependencyList& list,
                    AttributeSet* x) {
  // With relation ABC and only A->B, the part {A} closes to AB: it gains B yet misses C, so it is
  // a violation. When false is returned, *x is left untouched.
  for (const AttributeSet& part : parts_of(relation)) {
    if (superkey(part, relation, list)) continue;
    if (!minus(meet(closure_of(part, list), relation), part).empty()) {
      *x = part;
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_bcnf(const AttributeSet& relation, const DependencyList& list) {
  AttributeSet x;
  return !bcnf_violation(relation, list, &x);
}

// Builds a minimal cover in four steps: split into pairs with one right name, trim left sides,
// remove repeats, drop implied pairs. Trimming comes before the last two steps because a shorter
// left side can make a pair equal to another or implied by the rest.
std::vector<CoverDependency> schema_cover(const AttributeSet& schema,
                                          const DependencyList& list) {
  std::vector<CoverDependency> pairs;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::vector<AttributeSet> lefts;
    if (!list[i].left.empty()) {
      lefts.push_back(list[i].left);
    } else {
      // An empty left side is replaced by each single name of the schema. For schema ABC, ->B
      // gives A->B and C->B, while B->B is left out below as trivial. Closures of non-empty sets
      // stay the same, and the empty set closes to nothing either way.
      for (const std::string& b : schema) lefts.push_back({b});
    }
    for (const AttributeSet& left : lefts) {
      for (const std::string& a : list[i].right) {
        if (left.count(a) == 0) pairs.push_back({left, a, i});
      }
    }
  }
  for (CoverDependency& p : pairs) {
    // The loop walks a copy because p.left is replaced inside it, and each trial starts from the
    // side as trimmed so far. With A->B and AB->C, {B} does not reach C, so A stays; {A} does, so
    // B goes. The last name stays, since the empty set closes to nothing.
    for (const std::string& b : AttributeSet(p.left)) {
      AttributeSet smaller = p.left;
      smaller.erase(b);
      if (closure_of(smaller, list).count(p.right) != 0) p.left = smaller;
    }
  }
  std::vector<CoverDependency> once;
  std::set<std::pair<AttributeSet, std::string>> seen;
  for (const CoverDependency& p : pairs) {
    // The first of equal pairs is kept, and with it the source index of the earliest dependency
    // that gave it.
    if (seen.emplace(p.left, p.right).second) once.push_back(p);
  }
  for (std::size_t k = 0; k < once.size();) {
    std::vector<CoverDependency> others = once;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
    // Tested against the pairs still present, not the original list, or two pairs that imply each
    // other would both go. With A->B, B->C, A->C, the third is implied by the first two and
    // dropped.
    if (closure_of(once[k].left, as_list(others)).count(once[k].right) != 0) {
      // k stays put here, as the next pair has moved into its place.
      once = std::move(others);
    } else {
      ++k;
    }
  }
  return once;
}

// With an empty left side, reach() starts from an empty Z and the closure of an empty set is
// empty, so Z never grows and a non-empty right side is lost whatever the components are. An empty
// right side is kept trivially.
std::vector<std::size_t> never_kept(const DependencyList& list) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].left.empty() && !list[i].right.empty()) out.push_back(i);
  }
  return out;
}

// Indices come out ascending, as in never_kept(), so the two results can be compared directly.
std::vector<std::size_t> not_preserved(const Decomposition& decomposition,
                                       const DependencyList& list) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!preserves(list[i], decomposition, list)) out.push_back(i);
  }
  return out;
}

// A key is a superkey with no smaller superkey inside it; the part equal to x itself has to be
// skipped or no set would pass.
bool is_key(const AttributeSet& x, const AttributeSet& relation,
            const DependencyList& list) {
  if (!superkey(x, relation, list)) return false;
  for (const AttributeSet& y : parts_of(x)) {
    if (y != x && superkey(y, relation, list)) return false;
  }
  return true;
}

// Makes one component per left side of the cover, adds a key of the schema if none of them
// determines it all, then drops sets lying inside others and hands their pairs to a component that
// remains.
Synthesis synthesize(const AttributeSet& schema, const DependencyList& list) {
  Synthesis out;
  out.cover = schema_cover(schema, list);
  out.never_kept = never_kept(list);
  std::vector<AttributeSet> sets, lefts;
  std::vector<std::vector<std::size_t>> pairs;
  bool holds_key = false;
  for (const Group& g : groups_of(out.cover)) {
    sets.push_back(g.names);
    lefts.push_back(g.left);
    pairs.push_back(g.pairs);
    holds_key = holds_key || superkey(g.names, schema, list);
  }
  // Without a component that determines the whole schema the join could be lossy. For schema ABC
  // with only A->B, the group AB does not reach C, so the key AC is added.
  const bool add_key = !holds_key && !schema.empty();
  if (add_key) {
    sets.push_back(first_key(schema, list));
    // Empty entries keep lefts and pairs in step with sets, which share one index.
    lefts.emplace_back();
    pairs.emplace_back();
  }
  // place maps a set to its component; the value sets.size() marks a set that was dropped.
  std::vector<std::size_t> place(sets.size(), sets.size());
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (held_by_another(sets, s)) continue;
    place[s] = out.components.size();
    // The key, when added, is the last set. It cannot be dropped, since a group holding it would
    // itself be a superkey and no key would have been added.
    out.components.push_back(
        {sets[s], {}, lefts[s], add_key && s + 1 == sets.size()});
  }
  for (std::size_t s = 0; s < sets.size(); ++s) {
    std::size_t to = place[s];
    // Runs only for a dropped set and ends at the first remaining set that holds it, which
    // held_by_another() guarantees to exist. It needs place filled in full, because that set may
    // come later.
    for (std::size_t t = 0; to == sets.size(); ++t) {
      if (place[t] != sets.size() && includes(sets[t], sets[s])) to = place[t];
    }
    std::vector<std::size_t>& groups = out.components[to].groups;
    groups.insert(groups.end(), pairs[s].begin(), pairs[s].end());
  }
  for (SynthesisComponent& c : out.components) {
    // Pairs from dropped sets are appended out of order. With A->B, B->A, A->C, component ABC
    // first takes pairs 0 and 2, then pair 1 from the dropped AB.
    std::sort(c.groups.begin(), c.groups.end());
  }
  return out;
}

// Splits each part that violates BCNF until none does. Both halves are strictly smaller than the
// part: the first misses a name because X is not a superkey, the second misses the names X gains.
// That is what ends the loop.
Decomposition bcnf_split(const Decomposition& start,
                         const DependencyList& list) {
  Decomposition parts = start;
  for (std::size_t i = 0; i < parts.size();) {
    AttributeSet x;
    if (!bcnf_violation(parts[i], list, &x)) {
      ++i;
      continue;
    }
    // A copy, because parts[i] is overwritten before the insertion and the insertion may move the
    // storage.
    const AttributeSet r = parts[i];
    const AttributeSet closed = closure_of(x, list);
    AttributeSet rest = minus(r, closed);
    rest.insert(x.begin(), x.end());
    // ABC with A->B and X = {A} becomes AB and AC. The halves share exactly X, which determines
    // the first, so joining them gives back the part. i does not advance, so the first half is
    // tested next and the second after it.
    parts[i] = meet(closed, r);
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
  }
  Decomposition out;
  for (std::size_t s = 0; s < parts.size(); ++s) {
    // Halves from different components can lie inside one another, so containment is checked only
    // once all splitting is done.
    if (!held_by_another(parts, s)) out.push_back(parts[s]);
  }
  return out;
}

// Starts from the synthesis and leaves it unchanged when every component is already in BCNF. lost
// is computed from the final components, as splitting can lose dependencies that the synthesis
// keeps.
Bcnf bcnf_decomposition(const AttributeSet& schema,
                        const DependencyList& list) {
  const Synthesis synthesis = synthesize(schema, list);
  Bcnf out;
  out.components = names_of(synthesis.components);
  for (const AttributeSet& r : out.components) {
    if (!is_bcnf(r, list)) out.split = true;
  }
  if (out.split) out.components = bcnf_split(out.components, list);
  out.lost = not_preserved(out.components, list);
  return out;
}

Decomposition names_of(const std::vector<SynthesisComponent>& components) {
  Decomposition out;
  for (const SynthesisComponent& c : components) out.push_back(c.names);
  return out;
}

// True is enough for BCNF but not needed for it. If X gains a and misses b, X lies inside the
// relation without a and b, so that remainder reaches a too. The converse fails: with C->A and
// C->B, ABC is in BCNF, yet C alone reaches A.
bool no_pair(const AttributeSet& relation, const DependencyList& list) {
  for (const std::string& a : relation) {
    for (const std::string& b : relation) {
      if (a == b) continue;
      AttributeSet others = relation;
      others.erase(a);
      others.erase(b);
      // Only a is tested, since the loops visit each pair in both orders.
      if (closure_of(others, list).count(a) != 0) return false;
    }
  }
  return true;
}

// Returns the first fault found as text, or an empty string. The shape of each pair is checked
// first, then that cover and list close every part of the schema alike, and last that nothing can
// be left out.
std::string check_schema_cover(const std::vector<CoverDependency>& cover,
                               const AttributeSet& schema,
                               const DependencyList& list) {
  std::set<std::pair<AttributeSet, std::string>> seen;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    const std::string at =
        "cover pair " + std::to_string(k) + " " + pair_text(d);
    if (d.left.empty()) return at + " has an empty left side";
    if (!includes(schema, d.left) || schema.count(d.right) == 0) {
      return at + " is not inside the schema";
    }
    if (d.left.count(d.right) != 0) return at + " is trivial";
    // The bound on source comes first, as the tests after it index the list. A source with an
    // empty left side puts no limit on d.left, because schema_cover() fills that side from the
    // schema.
    if (d.source >= list.size() || list[d.source].right.count(d.right) == 0 ||
        !(list[d.source].left.empty() ||
          includes(list[d.source].left, d.left))) {
      return at + " does not come from its source " + std::to_string(d.source);
    }
    if (!seen.emplace(d.left, d.right).second) return at + " comes twice";
  }
  const DependencyList under = as_list(cover);
  for (const AttributeSet& s : parts_of(schema)) {
    const AttributeSet want = closure_of(s, list), got = closure_of(s, under);
    if (got != want) {
      return "the cover closes " + text_of(s) + " to " + text_of(got) +
             ", the list to " + text_of(want);
    }
  }
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    const std::string at =
        "cover pair " + std::to_string(k) + " " + pair_text(d);
    // Implication is tested without the pair itself, since a pair trivially implies its own right
    // name.
    DependencyList others = under;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
    if (closure_of(d.left, others).count(d.right) != 0) {
      return at + " is implied by the others";
    }
    for (const std::string& b : d.left) {
      AttributeSet smaller = d.left;
      smaller.erase(b);
      if (closure_of(smaller, under).count(d.right) != 0) {
        return at + " can do without " + text_of({b});
      }
    }
  }
  return "";
}

// form is the lowest normal form accepted: check_synthesis() passes 3 and check_bcnf() passes 4,
// which only BCNF satisfies.
std::string check_decomposition(const Decomposition& components,
                                const AttributeSet& schema,
                                const DependencyList& list, int form) {
  AttributeSet all;
  for (const AttributeSet& r : components) all.insert(r.begin(), r.end());
  if (all != schema) {
    return "the components hold " + text_of(all) + ", not the schema " +
           text_of(schema);
  }
  for (std::size_t s = 0; s < components.size(); ++s) {
    for (std::size_t t = 0; t < components.size(); ++t) {
      // Equal components are caught here too, as each includes the other.
      if (s != t && includes(components[t], components[s])) {
        return "component " + std::to_string(s) + " " + text_of(components[s]) +
               " lies inside component " + std::to_string(t) + " " +
               text_of(components[t]);
      }
    }
  }
  // chase() finds no lossless row in an empty decomposition, so that case is skipped; the check
  // above has already shown that the schema is then empty.
  if (!components.empty() && !chase(components, list).lossless) {
    return "the join of the components is lossy";
  }
  for (std::size_t s = 0; s < components.size(); ++s) {
    const std::string at =
        "component " + std::to_string(s) + " " + text_of(components[s]);
    // BCNF needs no keys, and is every form: only the rest go through
    // normal_forms().
    if (is_bcnf(components[s], list)) continue;
    if (form > 3) return at + " is not in BCNF";
    const int got = normal_forms(components[s], list).form;
    if (got < form) {
      return at + " is in form " + std::to_string(got) + ", below " +
             std::to_string(form);
    }
  }
  return "";
}

// Rebuilds the groups from the given cover and compares everything else with them, so the cover is
// checked first. Later steps rely on its left sides and names being sound.
std::string check_synthesis(const Synthesis& synthesis,
                            const AttributeSet& schema,
                            const DependencyList& list) {
  const std::vector<CoverDependency>& cover = synthesis.cover;
  std::string failed = check_schema_cover(cover, schema, list);
  if (!failed.empty()) return failed;

  std::vector<AttributeSet> sets;
  bool holds_key = false;
  const std::vector<Group> groups = groups_of(cover);
  for (const Group& g : groups) {
    sets.push_back(g.names);
    holds_key = holds_key || superkey(g.names, schema, list);
  }
  const std::vector<SynthesisComponent>& components = synthesis.components;
  for (std::size_t c = 0; c < components.size(); ++c) {
    const SynthesisComponent& component = components[c];
    const bool made =
        std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
          return g.left == component.left && g.names == component.names;
        });
    // A component marked key must have no left side; any other must match a group in both its left
    // side and its names.
    if (component.key ? !component.left.empty() : !made) {
      return "component " + std::to_string(c) + " " + text_of(component.names) +
             " is not made by its left side " + text_of(component.left);
    }
  }
  const bool want_key = !holds_key && !schema.empty();
  for (std::size_t c = 0; c < components.size(); ++c) {
    const bool last_and_wanted = want_key && c + 1 == components.size();
    if (components[c].key != last_and_wanted) {
      return "component " + std::to_string(c) + " " +
             text_of(components[c].names) +
             (components[c].key ? " is marked key" : " is not marked key");
    }
  }
  if (want_key) {
    if (components.empty()) return "no key is added";
    const AttributeSet& key = components.back().names;
    // Any minimal key passes, not just the one first_key() would choose. It then joins the
    // expected sets below, so the comparison with the components takes it as given.
    if (!is_key(key, schema, list)) {
      return "the key added " + text_of(key) + " is not a key of the schema";
    }
    sets.push_back(key);
  }
  std::vector<AttributeSet> kept;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (!held_by_another(sets, s)) kept.push_back(sets[s]);
  }
  const Decomposition names = names_of(components);
  // Order counts in this comparison: components must follow the groups' first appearance, with the
  // key last.
  if (names != kept) {
    std::string want, got;
    for (const AttributeSet& r : kept) want += text_of(r);
    for (const AttributeSet& r : names) got += text_of(r);
    return "the components are " + got + ", the cover's groups " + want;
  }

  std::vector<std::size_t> taken(cover.size(), 0);
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::vector<std::size_t>& taken_pairs = components[c].groups;
    const std::string at = "component " + std::to_string(c) + " " +
                           text_of(components[c].names) + " with pairs " +
                           indices_text(taken_pairs);
    if (!std::is_sorted(taken_pairs.begin(), taken_pairs.end())) {
      return at + ": not in cover order";
    }
    for (std::size_t k : taken_pairs) {
      // The bound is checked before k indexes taken and cover.
      if (k >= cover.size()) return at + ": no such pair";
      ++taken[k];
      if (!includes(components[c].names, cover[k].left) ||
          components[c].names.count(cover[k].right) == 0) {
        return at + ": pair " + std::to_string(k) + " is not inside it";
      }
    }
  }
  for (std::size_t k = 0; k < cover.size(); ++k) {
    // Both zero and two are faults: each pair belongs to exactly one component, even if its names
    // fit in several.
    if (taken[k] != 1) {
      return "cover pair " + std::to_string(k) + " is taken by " +
             std::to_string(taken[k]) + " components";
    }
  }

  failed = check_decomposition(names, schema, list, 3);
  if (!failed.empty()) return failed;
  const std::vector<std::size_t> want_never = never_kept(list);
  if (synthesis.never_kept != want_never) {
    return "never kept " + indices_text(synthesis.never_kept) + ", not " +
           indices_text(want_never);
  }
  const std::vector<std::size_t> lost = not_preserved(names, list);
  // Equality means that each dependency is preserved except those with an empty left side and a
  // non-empty right side, which no decomposition keeps.
  if (lost != want_never) {
    return "the components lose " + indices_text(lost) + ", not only " +
           indices_text(want_never);
  }
  return "";
}

// Expects a synthesis that has already passed check_synthesis(), since its components and
// never_kept serve as the standard here.
std::string check_bcnf(const Bcnf& bcnf, const Synthesis& synthesis,
                       const AttributeSet& schema, const DependencyList& list) {
  std::string failed = check_decomposition(bcnf.components, schema, list, 4);
  if (!failed.empty()) return failed;
  const Decomposition names = names_of(synthesis.components);
  bool all_bcnf = true;
  for (const AttributeSet& r : names) {
    all_bcnf = all_bcnf && is_bcnf(r, list);
  }
  // split has to be the opposite of all_bcnf, so equal values are the fault: both true is a
  // needless split, both false a missing one.
  if (bcnf.split == all_bcnf) {
    return all_bcnf ? "split, though every component of the synthesis is BCNF"
                    : "not split, though the synthesis is not all BCNF";
  }
  if (!bcnf.split) {
    // The synthesis loses exactly never_kept (check_synthesis()).
    if (bcnf.components != names) {
      return "not split, but the components are not the synthesis's";
    }
    if (bcnf.lost != synthesis.never_kept) {
      return "not split, but lost " + indices_text(bcnf.lost) + ", not " +
             indices_text(synthesis.never_kept);
    }
    return "";
  }
  // After a split the loss can exceed never_kept, so it is worked out afresh from the components.
  const std::vector<std::size_t> lost = not_preserved(bcnf.components, list);
  if (bcnf.lost != lost) {
    return "lost " + indices_text(bcnf.lost) + ", but the components lose " +
           indices_text(lost);
  }
  return "";
}

}  // namespace reference

}  // namespace fdpreserve::internal
