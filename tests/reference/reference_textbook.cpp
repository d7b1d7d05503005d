/*
 * Grows closures to a fixed point and holds covers, projections and step lists to them. closure_of
 * carries the rest: implies and every_nonempty put single questions to it, check_needed uses
 * implies to find what a cover could drop, and closures_differ and check_projection compare
 * closures subset by subset. Those subsets include kFresh, so that the effect of empty left sides
 * is tried on a set holding no listed name. The checks stop at the first failure and return its
 * text, whereas not_implied collects every dependency that falls short.
 */
#include "reference_textbook.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "reference_sets.h"
#include "schema/schema_lists_internal.h"

namespace fdpreserve::internal {

namespace reference {

const std::string kFresh = "\n";

std::string text_of(const AttributeSet& set) {
  std::string out = "{";
  for (const std::string& name : set) {
    if (out.size() > 1) out += ",";
    if (name.compare(0, kFresh.size(), kFresh) == 0) {
      out += "<fresh" + name.substr(kFresh.size()) + ">";
      continue;
    }
    // The unsigned type keeps bytes from 0x80 up from giving a negative index into kHex. Comma and
    // backslash are escaped too, since they serve as separator and escape mark: a comma in a name
    // prints as \x2C.
    for (unsigned char c : name) {
      if (c >= 0x21 && c < 0x7F && c != ',' && c != '\\') {
        out += static_cast<char>(c);
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  }
  return out + "}";
}

namespace {

std::string text(const AttributeSet& set) { return text_of(set); }

std::string text(const Dependency& d) {
  return text(d.left) + "->" + text(d.right);
}

DependencyList as_list(const std::vector<CoverDependency>& cover) {
  DependencyList list;
  for (const CoverDependency& d : cover) list.push_back({d.left, {d.right}});
  return list;
}

// No dependency twice, none implied by the others, no name of a left side
// that can go.
std::string check_needed(const std::vector<CoverDependency>& cover) {
  const DependencyList list = as_list(cover);
  std::set<std::pair<AttributeSet, std::string>> seen;
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const Dependency& d = list[k];
    const std::string at = "dependency " + std::to_string(k) + " " + text(d);
    if (!seen.emplace(d.left, cover[k].right).second) return at + " twice";
    if (d.left.count(cover[k].right)) return at + " is trivial";
    DependencyList others = list;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
    if (implies(others, d)) return at + " is implied by the others";
    for (const std::string& b : d.left) {
      // The shortened dependency is tried against the full list, d included. In A->B, AB->C,
      // dropping B leaves A->C, and {A} closes to {A,B,C}, so B can go. A one-name left side
      // becomes empty here, which implies handles apart.
      Dependency smaller = d;
      smaller.left.erase(b);
      if (implies(list, smaller)) return at + " can do without " + text({b});
    }
  }
  return "";
}

}  // namespace

AttributeSet names_of_ids(const AttributeNames& names,
                          const std::vector<AttributeId>& ids) {
  AttributeSet out;
  for (AttributeId id : ids) {
    // Keeping the number after kFresh makes two different unknown ids two different names.
    out.insert(id < names.count() ? std::string(names.name(id))
                                  : kFresh + std::to_string(id));
  }
  return out;
}

AttributeSet names_in(const DependencyList& list) {
  AttributeSet out;
  for (const Dependency& d : list) {
    out.insert(d.left.begin(), d.left.end());
    out.insert(d.right.begin(), d.right.end());
  }
  return out;
}

std::vector<AttributeSet> parts_of(const AttributeSet& names) {
  std::vector<AttributeSet> parts{{}};
  for (const std::string& name : names) {
    // The count is fixed before the loop because parts grows inside it. Each name doubles the
    // list: {A,B} gives {}, {A}, {B}, {A,B}.
    const std::size_t count = parts.size();
    for (std::size_t i = 0; i < count; ++i) {
      parts.push_back(parts[i]);
      parts.back().insert(name);
    }
  }
  return parts;
}

AttributeSet closure_of(const AttributeSet& set, const DependencyList& list) {
  // Without this return, a dependency with an empty left side would fire on the empty set, as
  // every set includes the empty one.
  if (set.empty()) return {};
  AttributeSet w = set;
  for (bool grew = true; grew;) {
    grew = false;
    for (const Dependency& d : list) {
      if (!includes(w, d.left)) continue;
      for (const std::string& name : d.right) grew |= w.insert(name).second;
    }
  }
  return w;
}

AttributeSet every_nonempty(const DependencyList& list) {
  // No left side read from input holds kFresh, so only empty left sides can fire at first, then
  // whatever they lead to: {}->A and A->B give {A,B}.
  AttributeSet reached = closure_of({kFresh}, list);
  reached.erase(kFresh);
  return reached;
}

bool implies(const DependencyList& list, const Dependency& d) {
  // closure_of gives nothing for an empty set, so an empty left side has to be judged by what
  // every non-empty set reaches.
  return includes(
      d.left.empty() ? every_nonempty(list) : closure_of(d.left, list),
      d.right);
}

std::string closures_differ(const DependencyList& a, const DependencyList& b,
                            const AttributeSet& names) {
  AttributeSet all = names;
  all.insert(kFresh);
  for (const AttributeSet& s : parts_of(all)) {
    const AttributeSet under_a = closure_of(s, a), under_b = closure_of(s, b);
    if (under_a != under_b) {
      return "the closures of " + text(s) + " differ: " + text(under_a) +
             " and " + text(under_b);
    }
  }
  return "";
}

std::string check_steps(const AttributeSet& of, const AttributeSet& names,
                        const std::vector<Step>& steps,
                        const DependencyList& list) {
  const AttributeSet want = closure_of(of, list);
  if (names != want)
    return "the closure is " + text(names) + ", not " + text(want);
  AttributeSet reached = of;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string at = "step " + std::to_string(i);
    if (steps[i].dependency >= list.size()) return at + " has no dependency";
    const Dependency& d = list[steps[i].dependency];
    // The test for an empty start is needed because an empty left side passes includes, though
    // nothing fires from the empty set.
    if (!includes(reached, d.left) || of.empty()) {
      return at + " fires " + text(d) + " on " + text(reached);
    }
    // Only new names count: from {A}, A->AB must be recorded as adding {B}, and firing it again is
    // a failure.
    const AttributeSet adds = minus(d.right, reached);
    if (adds.empty()) return at + " adds nothing";
    if (steps[i].adds != adds) {
      return at + " adds " + text(steps[i].adds) + ", not " + text(adds);
    }
    reached.insert(adds.begin(), adds.end());
  }
  if (reached != names) return "the steps end at " + text(reached);
  return "";
}

std::string check_cover(const std::vector<CoverDependency>& cover,
                        const DependencyList& list) {
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    // The bound is tested first, as the later operands index the list. The left side may be
    // smaller than its source's, since reducing drops names: A->C may come from AB->CD.
    if (d.source >= list.size() || !includes(list[d.source].left, d.left) ||
        list[d.source].right.count(d.right) == 0) {
      return "dependency " + std::to_string(k) + " is not from its source";
    }
  }
  std::string failed = check_needed(cover);
  if (!failed.empty()) return failed;
  AttributeSet names = names_in(list);
  const AttributeSet more = names_in(as_list(cover));
  names.insert(more.begin(), more.end());
  return closures_differ(as_list(cover), list, names);
}

std::string check_projection(const std::vector<CoverDependency>& cover,
                             bool complete, const AttributeSet& relation,
                             const DependencyList& list) {
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    const std::string at = "dependency " + std::to_string(k) + " " +
                           text(d.left) + "->" + text({d.right});
    if (d.left.empty() || !includes(relation, d.left) ||
        relation.count(d.right) == 0) {
      return at + " is not inside the relation";
    }
    if (closure_of(d.left, list).count(d.right) == 0) return at + " fails";
    // Before the right name is in, only dependencies without it fire.
    DependencyList without;
    for (const Dependency& e : list) {
      if (e.right.count(d.right) == 0) without.push_back(e);
    }
    // With A->B, B->C projected onto {A,C}, A->C has source B->C: without that dependency {A}
    // still closes to {A,B}, which holds B.
    if (d.source >= list.size() || list[d.source].right.count(d.right) == 0 ||
        !includes(closure_of(d.left, without), list[d.source].left)) {
      return at + " does not come from its source";
    }
  }
  std::string failed = check_needed(cover);
  // An incomplete cover is held only to being sound and free of excess; its closures may fall
  // short.
  if (!failed.empty() || !complete) return failed;
  const DependencyList under = as_list(cover);
  AttributeSet all = relation;
  all.insert(kFresh);
  for (const AttributeSet& s : parts_of(all)) {
    // kFresh is cut away before closing and put back after, so it must reach nothing by itself.
    // For {}->A on {A,B}, the cover B->A closes {B} to {A,B} and leaves {<fresh>} alone.
    AttributeSet want = meet(closure_of(meet(s, relation), list), relation);
    want.insert(s.begin(), s.end());
    const AttributeSet got = closure_of(s, under);
    if (got != want) {
      return "the cover closes " + text(s) + " to " + text(got) + ", not " +
             text(want);
    }
  }
  return "";
}

std::vector<NotImplied> not_implied(const DependencyList& list,
                                    const DependencyList& other) {
  std::vector<NotImplied> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Dependency& d = list[i];
    NotImplied n;
    n.dependency = i;
    n.reached =
        d.left.empty() ? every_nonempty(other) : closure_of(d.left, other);
    // For A->BC against a list holding just A->B, reached is {A,B} and missing is {C}. An empty
    // right side is never reported.
    n.missing = minus(d.right, n.reached);
    if (!n.missing.empty()) out.push_back(n);
  }
  return out;
}

fdpreserve::DependencyList list_of(const std::vector<IdDependency>& sets) {
  fdpreserve::DependencyList list;
  for (std::size_t k = 0; k < sets.size(); ++k) {
    std::vector<AttributeId> left = sets[k].first, right = sets[k].second;
    for (std::vector<AttributeId>* side : {&left, &right}) {
      // std::unique drops only neighbouring repeats, so the sort must come first: 3,1,3 becomes
      // 1,3. Both sides are copies, leaving the caller's sets as they were.
      std::sort(side->begin(), side->end());
      side->erase(std::unique(side->begin(), side->end()), side->end());
    }
    SchemaListsInternal::append(&list, left, right);
  }
  return list;
}

}  // namespace reference

}  // namespace fdpreserve::internal
