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
#include "fdpreserve/normal_forms.h"

namespace fdpreserve {

using internal::find_pair;
using internal::NamePair;
using internal::outermost_sets;
using internal::PairClosures;
using internal::PairList;
using internal::split_into_bcnf;

namespace {

// The cover as a list of its own: the closures of the schema's non-empty
// parts under it are the list's, over far fewer dependencies.
DependencyList cover_list(const std::vector<CoverDependency>& cover) {
  DependencyList list;
  std::vector<AttributeId> right(1);
  for (const CoverDependency& c : cover) {
    right[0] = c.right;
    append_dependency(c.left, right, &list);
  }
  return list;
}

}  // namespace

BcnfDecomposition bcnf_decomposition(const std::vector<AttributeId>& schema,
                                     const DependencyList& dependencies) {
  BcnfDecomposition out;
  out.synthesis = synthesize(schema, dependencies);
  const Synthesis& synthesis = out.synthesis;
  PairList pairs;
  for (const CoverDependency& c : synthesis.cover) {
    pairs.add({c.left.data(), c.left.data() + c.left.size()}, c.right,
              c.source);
  }
  AttributeId fresh = 0;
  if (!schema.empty()) fresh = schema.back() + 1;
  PairClosures closures(pairs, fresh);
  const DependencyList cover = cover_list(synthesis.cover);

  std::vector<BcnfComponent> parts;
  std::vector<AttributeId> dead;
  for (std::size_t i = 0; i < synthesis.components.size(); ++i) {
    const std::vector<AttributeId>& names = synthesis.components[i].names;
    dead.clear();
    NamePair pair;
    if (!find_pair(names, &closures, &dead, &pair)) {
      parts.push_back({names, BcnfCertificate::kNoPair, i});
      continue;
    }
    const RelationForms forms = normal_form(names, cover);
    if (forms.exact && forms.form == NormalForm::kBoyceCodd) {
      parts.push_back({names, BcnfCertificate::kEveryPart, i});
      continue;
    }
    out.split = true;
    for (std::vector<AttributeId>& part : split_into_bcnf(names, &closures)) {
      parts.push_back({std::move(part), BcnfCertificate::kNoPair, i});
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
