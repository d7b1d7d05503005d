// fuzz_analysis: feeds arbitrary bytes through the reader, the analysis,
// the chase and the normal forms, and checks what must hold for every
// input:
//   - the lines handed to the sink, joined with line feeds, are the input
//     less the carriage returns dropped before line feeds, followed by the
//     line feeds of at most two empty reads at the end;
//   - the components are the lines before the first empty one, and the
//     dependencies number the dependency reads less one, or all of them
//     when the last one counts;
//   - the same bytes parsed on a thread of their own give the same lines,
//     names and lists, and read as a file in shares on several threads the
//     same names, lists and line digest;
//   - on small inputs, every dependency gets the textbook verdict and Z,
//     the count and the leading count agree with it, an analysis in slices
//     on several threads loses the same dependencies and has the same
//     leading count, the same lists with their lines and names in another
//     order get the same verdicts and Z, and the chase gives the literal
//     chase's answer;
//   - on components of a few names, the keys and normal forms agree with
//     the literal ones, exactly and through the searches past the exact
//     width: each key is a key, a complete list is every key, a decided
//     form is the form, and each certificate holds;
//   - on lists of at most 8 names, the textbook's answers hold by going
//     through every set of names: closures with their steps replayed, the
//     minimal cover (the list's closures, nothing to drop, its sources and
//     order), the projections onto each component and all the names,
//     exactly and past the limits, and the comparison of the list with its
//     cover and with itself less its last dependency;
//   - on lists of at most 7 names, the 3NF synthesis and the BCNF
//     decomposition of every name hold by enumeration: their names are the
//     schema's, the literal chase finds them lossless, every component is
//     in 3NF (in BCNF) by the literal forms, the synthesis keeps every
//     dependency with a left side, and the BCNF one loses exactly what it
//     says, nothing more when it split nothing.
// An input of at most 8 bytes is also a seed: the shape of the shapes
// library it picks (by the seed, modulo their number) is drawn with it and
// checked the same way, so that the fuzzer explores the shapes too.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/preservation/dependency_analysis_internal.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/design.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema_file.h"
#include "fdpreserve/schema_input.h"
#include "fdpreserve/textbook.h"
#include "reference_analysis.h"
#include "reference_normal_forms.h"
#include "reference_textbook.h"
#include "reordered_lists.h"
#include "shapes/shapes.h"

namespace fdpreserve::internal {

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string drop_line_break_returns(const std::string& input) {
  std::string out;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
      continue;
    }
    out += input[i];
  }
  return out;
}

// Holds normal_form() of `relation` to the literal one.
void check_forms(const SchemaInput& schema,
                 const reference::DependencyList& list,
                 const std::vector<AttributeId>& relation,
                 const NormalFormLimits& limits) {
  auto names = [&schema](const std::vector<AttributeId>& ids) {
    return reference::names_of(schema.names,
                               {ids.data(), ids.data() + ids.size()});
  };
  const reference::AttributeSet r = names(relation);
  const reference::Forms want = reference::normal_forms(r, list);
  const RelationForms got = normal_form(relation, schema.dependencies, limits);
  std::vector<reference::AttributeSet> keys;
  for (const std::vector<AttributeId>& key : got.keys) {
    keys.push_back(names(key));
    check(std::find(want.keys.begin(), want.keys.end(), keys.back()) !=
          want.keys.end());
  }
  if (got.keys_complete) check(keys.size() == want.keys.size());
  static const int kForm[] = {1, 2, 3, 4};
  if (got.decided) check(kForm[static_cast<int>(got.form)] == want.form);
  for (const FormViolation& v : got.violations) {
    const reference::AttributeSet x = names(v.left);
    const std::string a = *names({v.right}).begin();
    check(r.count(a) == 1 && x.count(a) == 0);
    check(reference::closure(x, list).count(a) == 1);
    check(!reference::is_superkey(x, r, list));
    if (v.form != NormalForm::kBoyceCodd) check(want.prime.count(a) == 0);
  }
}

std::vector<reference::CoverDependency> reference_cover(
    const SchemaInput& schema, const std::vector<CoverDependency>& cover) {
  std::vector<reference::CoverDependency> out;
  for (const CoverDependency& d : cover) {
    check(std::is_sorted(d.left.begin(), d.left.end()));
    out.push_back({reference::names_of_ids(schema.names, d.left),
                   std::string(schema.names.name(d.right)), d.source});
  }
  return out;
}

std::vector<reference::NotImplied> reference_not_implied(
    const SchemaInput& schema, const std::vector<NotImplied>& found) {
  std::vector<reference::NotImplied> out;
  for (const NotImplied& n : found) {
    out.push_back({n.dependency,
                   reference::names_of_ids(schema.names, n.reached),
                   reference::names_of_ids(schema.names, n.missing)});
  }
  return out;
}

// Holds the textbook's answers to the reference (see the top).
void check_textbook(const SchemaInput& schema,
                    const reference::DependencyList& list) {
  const std::size_t names = schema.names.count();
  if (names > 8) return;
  const DependencyList& dependencies = schema.dependencies;
  // Every set: the empty one, each name alone, every name with one no
  // list holds, each left side.
  std::vector<AttributeId> every;
  std::vector<std::vector<AttributeId>> sets = {{}};
  for (AttributeId id = 0; id <= names; ++id) {
    sets.push_back({id});
    every.push_back(id);
  }
  sets.push_back(every);
  for (std::size_t i = 0; i < dependency_count(dependencies); ++i) {
    sets.push_back(ids_of(dependency_at(dependencies, i).left));
  }
  for (const std::vector<AttributeId>& of : sets) {
    const ClosureSteps got =
        closure_steps({of.data(), of.data() + of.size()}, dependencies);
    std::vector<reference::Step> steps;
    for (const ClosureStep& step : got.steps) {
      steps.push_back(
          {step.dependency, reference::names_of_ids(schema.names, step.adds)});
    }
    check(reference::check_steps(
              reference::names_of_ids(schema.names, of),
              reference::names_of_ids(schema.names, got.names), steps, list)
              .empty());
  }
  const std::vector<CoverDependency> cover = minimal_cover(dependencies);
  check(reference::check_cover(reference_cover(schema, cover), list).empty());
  for (std::size_t k = 1; k < cover.size(); ++k) {
    check(std::make_pair(cover[k - 1].source, cover[k - 1].right) <
          std::make_pair(cover[k].source, cover[k].right));
  }
  every.pop_back();
  std::vector<std::vector<AttributeId>> relations = {every};
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    relations.push_back(ids_of(component_at(schema.decomposition, c)));
  }
  for (const std::vector<AttributeId>& relation : relations) {
    for (const ProjectionLimits& limits :
         {ProjectionLimits(), ProjectionLimits{1, std::size_t{1} << 28}}) {
      const Projection got = projection(relation, dependencies, limits);
      check(got.complete || limits.exact_width < relation.size());
      check(reference::check_projection(
                reference_cover(schema, got.cover), got.complete,
                reference::names_of_ids(schema.names, relation), list)
                .empty());
    }
  }
  // The list against its cover, and against itself less its last line.
  std::vector<reference::IdDependency> as_sets;
  for (const CoverDependency& d : cover) as_sets.push_back({d.left, {d.right}});
  const DependencyList as_list = reference::list_of(as_sets);
  check(compare_lists(dependencies, as_list).equivalent());
  as_sets.clear();
  for (std::size_t i = 0; i + 1 < dependency_count(dependencies); ++i) {
    const Dependency d = dependency_at(dependencies, i);
    as_sets.push_back({ids_of(d.left), ids_of(d.right)});
  }
  const DependencyList shorter = reference::list_of(as_sets);
  const reference::DependencyList shorter_list(
      list.begin(), list.end() - (list.empty() ? 0 : 1));
  const Equivalence got = compare_lists(dependencies, shorter);
  check(reference_not_implied(schema, got.first_not_implied) ==
        reference::not_implied(list, shorter_list));
  check(reference_not_implied(schema, got.second_not_implied) ==
        reference::not_implied(shorter_list, list));
}

// Checks everything above on `input`.
// The designed decomposition `components` of every name of `schema`:
// its names are the schema's, its join lossless, each component in
// `form` (3 or 4) and the dependencies it loses exactly `lost`.
void check_designed(const SchemaInput& schema,
                    const reference::DependencyList& list,
                    const std::vector<std::vector<AttributeId>>& components,
                    int form, const std::vector<std::size_t>& lost) {
  reference::Decomposition designed;
  reference::AttributeSet all;
  for (const std::vector<AttributeId>& c : components) {
    designed.push_back(
        reference::names_of(schema.names, {c.data(), c.data() + c.size()}));
    all.insert(designed.back().begin(), designed.back().end());
    check(reference::normal_forms(designed.back(), list).form >= form);
  }
  check(all.size() == schema.names.count());
  if (!designed.empty()) check(reference::chase(designed, list).lossless);
  std::vector<std::size_t> want;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!reference::preserves(list[i], designed, list)) want.push_back(i);
  }
  check(want == lost);
}

void check_design(const SchemaInput& schema,
                  const reference::DependencyList& list) {
  if (schema.names.count() > 7) return;
  std::vector<AttributeId> every(schema.names.count());
  for (std::size_t id = 0; id < every.size(); ++id) {
    every[id] = static_cast<AttributeId>(id);
  }
  const BcnfDecomposition bcnf = bcnf_decomposition(every, schema.dependencies);
  std::vector<std::vector<AttributeId>> parts;
  for (const SynthesisComponent& c : bcnf.synthesis.components) {
    parts.push_back(c.names);
  }
  check_designed(schema, list, parts, 3, bcnf.synthesis.never_kept);
  parts.clear();
  for (const BcnfComponent& c : bcnf.components) parts.push_back(c.names);
  check_designed(schema, list, parts, 4, bcnf.lost);
  if (!bcnf.split) check(bcnf.lost == bcnf.synthesis.never_kept);
}

void check_input(const std::string& input) {
  const std::size_t size = input.size();
  std::istringstream in(input);
  std::vector<std::string> lines;
  SchemaInput schema = read_schema_input(in, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  check(schema.status == ReadStatus::kOk);

  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  const std::string expected = drop_line_break_returns(input);
  check(joined.compare(0, expected.size(), expected) == 0);
  check(joined.find_first_not_of('\n', expected.size()) == std::string::npos);
  check(joined.size() - expected.size() <= 2);

  std::size_t components = 0;
  while (components < lines.size() && !lines[components].empty()) {
    ++components;
  }
  check(component_count(schema.decomposition) == components);
  check(lines.size() >= components + 2);
  const std::size_t reads = lines.size() - components - 1;
  const std::size_t deps = dependency_count(schema.dependencies);
  check(deps == reads || deps + 1 == reads);

  // The same bytes as a file, read in shares of a few bytes on three
  // threads, give the very same names and lists. The threads and the file
  // cost more than the rest of a run, so one input in four takes them.
  const bool in_shares = size % 4 == 0;
  static const std::string path =
      "/tmp/fuzz_analysis." + std::to_string(static_cast<long>(getpid()));
  static const bool removed_at_exit =
      std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removed_at_exit;
  if (in_shares) {
    // Parsed on a thread of its own, the same lines and lists.
    std::istringstream again(input);
    std::vector<std::string> apart_lines;
    ReadOptions apart;
    apart.parse_apart = true;
    const SchemaInput parsed_apart = read_schema_input(
        again,
        [&apart_lines](std::string_view line) {
          apart_lines.emplace_back(line);
          return true;
        },
        apart);
    check(parsed_apart.status == ReadStatus::kOk);
    check(apart_lines == lines);
    check(parsed_apart.decomposition == schema.decomposition);
    check(parsed_apart.dependencies == schema.dependencies);
    check(parsed_apart.names.count() == schema.names.count());

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    check(static_cast<bool>(out.flush()));
    FileReadOptions shared;
    shared.threads = 3;
    shared.min_share = 2;
    SchemaInput from_file;
    LineDigest digest;
    check(read_schema_file(path.c_str(), shared, &from_file, &digest));
    LineDigest expected_digest;
    for (const std::string& line : lines) expected_digest.add(line);
    check(from_file.status == ReadStatus::kOk);
    check(digest == expected_digest);
    check(from_file.names.count() == schema.names.count());
    for (std::size_t id = 0; id < schema.names.count(); ++id) {
      const auto a = static_cast<AttributeId>(id);
      check(from_file.names.name(a) == schema.names.name(a));
    }
    check(from_file.decomposition == schema.decomposition);
    check(from_file.dependencies == schema.dependencies);
  }

  if (deps > 12 || components > 10 || schema.names.count() > 16) return;
  auto ref_components =
      reference::from_lists(schema.names, schema.decomposition);
  auto ref_list = reference::from_lists(schema.names, schema.dependencies);
  Analysis analysis(schema.decomposition, schema.dependencies);
  std::size_t count = 0, leading = deps;
  for (std::size_t i = 0; i < deps; ++i) {
    bool expected_verdict =
        reference::preserves(ref_list[i], ref_components, ref_list);
    check(analysis.preserves(i) == expected_verdict);
    std::vector<AttributeId> z = analysis.reach(i);
    check(reference::names_of(schema.names, {z.data(), z.data() + z.size()}) ==
          reference::reach(ref_list[i], ref_components, ref_list));
    if (expected_verdict) ++count;
    if (!expected_verdict && leading == deps) leading = i;
  }
  check(count_preserved(schema.decomposition, schema.dependencies) == count);
  // With the closures of every name found together at the first probe, a
  // name or two a pass, one input in four: the same verdicts and Z.
  if (size % 4 == 1) {
    AnalysisTuning tuning;
    tuning.single_closures_after = 0;
    tuning.single_closure_batch = 1 + size % 3;
    Analysis together = AnalysisInternal::tuned(
        schema.decomposition, schema.dependencies, AnalysisOptions(), tuning);
    for (std::size_t i = 0; i < deps; ++i) {
      check(together.preserves(i) == analysis.preserves(i));
      check(together.reach(i) == analysis.reach(i));
    }
  }
  // The same lists with their lines and names in another order: the same
  // verdicts and the same Z, renamed.
  const ReorderedLists other = reorder(
      schema.decomposition, schema.dependencies, schema.names.count(), size);
  Analysis reordered(other.decomposition, other.dependencies);
  for (std::size_t i = 0; i < deps; ++i) {
    const std::size_t at = other.dependency_at[i];
    check(reordered.preserves(at) == analysis.preserves(i));
    std::vector<AttributeId> z;
    for (AttributeId a : analysis.reach(i)) z.push_back(other.id_of[a]);
    std::sort(z.begin(), z.end());
    check(reordered.reach(at) == z);
  }
  // Indexed and tested in slices of one dependency on three threads, the
  // same dependencies are lost.
  if (in_shares) {
    AnalysisOptions options;
    options.threads = 3;
    AnalysisTuning tuning;
    tuning.min_dependencies_per_slice = 1;
    tuning.min_dependencies_per_test_thread = 1;
    Analysis sliced = AnalysisInternal::tuned(
        schema.decomposition, schema.dependencies, options, tuning);
    std::vector<std::size_t> lost = sliced.lost();
    check(lost.size() == deps - count);
    for (std::size_t i : lost) check(!analysis.preserves(i));
    check(sliced.leading_preserved() == leading);
  }
  // The chase agrees with the literal one.
  reference::Chase chase = reference::chase(ref_components, ref_list);
  LosslessJoin join =
      chase_lossless_join(schema.decomposition, schema.dependencies, nullptr);
  check(join.lossless == chase.lossless);
  check(!join.lossless || join.row == chase.row);
  check(leading_preserved(schema.decomposition, schema.dependencies) ==
        leading);
  for (std::size_t c = 0; c < components; ++c) {
    const std::vector<AttributeId> relation =
        ids_of(component_at(schema.decomposition, c));
    if (relation.size() > 8) continue;
    check_forms(schema, ref_list, relation, NormalFormLimits());
    check_forms(schema, ref_list, relation, NormalFormLimits{0, 0, 1000, 64});
  }
  check_textbook(schema, ref_list);
  check_design(schema, ref_list);
}

}  // namespace

}  // namespace fdpreserve::internal

using namespace fdpreserve;
using namespace fdpreserve::internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  check_input(std::string(reinterpret_cast<const char*>(data), size));
  if (size > 8) return 0;
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < size; ++i) {
    seed |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  }
  using Draw = std::string (*)(random_inputs::Rng&);
  static const Draw kShapes[] = {
      random_inputs::small_input,     random_inputs::chain_input,
      random_inputs::far_chain_input, random_inputs::wide_input,
      random_inputs::long_left_input, random_inputs::join_input,
      random_inputs::hostile_input,   random_inputs::hub_input,
      random_inputs::grid_input,      random_inputs::dag_input,
      random_inputs::near_input,      random_inputs::ring_input};
  random_inputs::Rng rng(seed);
  check_input(kShapes[seed % std::size(kShapes)](rng));
  return 0;
}
