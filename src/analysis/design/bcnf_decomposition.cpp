// bcnf_decomposition.cpp: the synthesis, each component kept when it is
// certified in BCNF and split when it is not, and what the parts lose.
#include <algorithm>

#include "analysis/design/bcnf_split.h"
#include "analysis/design/outermost_sets.h"
#include "analysis/design/pair_search.h"
#include "analysis/textbook/pair_closures.h"
#include "fdpreserve/built_lists.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/design.h"

namespace fdpreserve {

using internal::NamePair;
using internal::outermost_sets;
using internal::PairClosures;
using internal::PairList;
using internal::PairSearch;
using internal::split_into_bcnf;

namespace {

// Up to this many names, a component is tried part by part.
constexpr std::size_t kEveryPartWidth = 12;

// Whether every part of `names` was closed and showed it in BCNF: each
// part X gives either no name of the rest or all of them.
bool in_bcnf(const std::vector<AttributeId>& names, PairClosures* closures) {
  const std::size_t width = names.size();
  if (width > kEveryPartWidth) return false;
  std::vector<AttributeId> part;
  for (std::uint32_t mask = 1; mask + 1 < (std::uint32_t{1} << width); ++mask) {
    part.clear();
    for (std::size_t i = 0; i < width; ++i) {
      if ((mask >> i & 1) != 0) part.push_back(names[i]);
    }
    const AttributeSet x = view_of(part);
    bool some = false, all = true;
    for (std::size_t i = 0; i < width; ++i) {
      if ((mask >> i & 1) != 0) continue;
      if (closures->give(x, names[i])) {
        some = true;
      } else {
        all = false;
      }
      if (some && !all) return false;
    }
  }
  return true;
}

// Component `c` of the synthesis as the pieces it first splits into: a
// group's left side with each other name of it, or the key whole.
std::vector<std::vector<AttributeId>> group_pieces(const Synthesis& synthesis,
                                                   std::size_t c) {
  const SynthesisComponent& component = synthesis.components[c];
  if (component.key) return {component.names};
  const std::vector<AttributeId>& left = component.left;
  std::vector<std::vector<AttributeId>> pieces;
  for (AttributeId a : component.names) {
    if (std::binary_search(left.begin(), left.end(), a)) continue;
    std::vector<AttributeId> piece = left;
    piece.insert(std::upper_bound(piece.begin(), piece.end(), a), a);
    pieces.push_back(std::move(piece));
  }
  if (pieces.size() < 2) return {component.names};
  return pieces;
}

}  // namespace

BcnfDecomposition bcnf_decomposition(const std::vector<AttributeId>& schema,
                                     const DependencyList& dependencies) {
  BcnfDecomposition out;
  out.synthesis = synthesize(schema, dependencies);
  const Synthesis& synthesis = out.synthesis;
  PairList pairs;
  for (const CoverDependency& c : synthesis.cover) {
    pairs.add(view_of(c.left), c.right, c.source);
  }
  AttributeId fresh = 0;
  if (!schema.empty()) fresh = schema.back() + 1;
  PairClosures closures(pairs, fresh);
  DependencyList cover;
  std::vector<AttributeId> right(1);
  for (const CoverDependency& c : synthesis.cover) {
    right[0] = c.right;
    append_dependency(c.left, right, &cover);
  }
  PairSearch search(&closures, cover, fresh);

  std::vector<BcnfComponent> parts;
  std::vector<AttributeId> dead;
  for (std::size_t i = 0; i < synthesis.components.size(); ++i) {
    const std::vector<AttributeId>& names = synthesis.components[i].names;
    dead.clear();
    NamePair pair;
    if (!search.find(names, &dead, &pair)) {
      parts.push_back({names, BcnfCertificate::kNoPair, i});
      continue;
    }
    if (in_bcnf(names, &closures)) {
      parts.push_back({names, BcnfCertificate::kEveryPart, i});
      continue;
    }
    out.split = true;
    // A group's left side gives the whole component: it splits first into
    // that side with each of its right names, which keeps each of the
    // group's dependencies and joins back losslessly on the left side.
    for (const std::vector<AttributeId>& piece : group_pieces(synthesis, i)) {
      dead.clear();
      if (!search.find(piece, &dead, &pair)) {
        parts.push_back({piece, BcnfCertificate::kNoPair, i});
      } else if (in_bcnf(piece, &closures)) {
        parts.push_back({piece, BcnfCertificate::kEveryPart, i});
      } else {
        for (std::vector<AttributeId>& part : split_into_bcnf(piece, &search)) {
          parts.push_back({std::move(part), BcnfCertificate::kNoPair, i});
        }
      }
    }
  }
  std::vector<std::vector<AttributeId>> sets;
  sets.reserve(parts.size());
  for (const BcnfComponent& p : parts) sets.push_back(p.names);
  const std::vector<std::size_t> kept_in = outermost_sets(sets);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (kept_in[p] == p) out.components.push_back(std::move(parts[p]));
  }
  if (!out.split) {
    out.lost = synthesis.never_kept;
  } else {
    std::vector<std::vector<AttributeId>> kept;
    for (const BcnfComponent& c : out.components) kept.push_back(c.names);
    const Decomposition decomposition = make_decomposition(kept);
    Analysis analysis(decomposition, dependencies);
    out.lost = analysis.lost();
  }
  return out;
}

}  // namespace fdpreserve
