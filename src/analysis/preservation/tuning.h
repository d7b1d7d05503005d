// tuning.h: the knobs of one analysis, which only tests turn.
//
// Every default is the value the tools run with; the tests turn them to
// reach the paths that only large or unlucky inputs take (a memo dropped
// at once, probes that give up, the saturation runs spent or kept not at
// all, stamps about to wrap around, work shared out in tiny slices). No
// setting changes a result, only how it is computed.
#ifndef FDPRESERVE_ANALYSIS_TUNING_H_
#define FDPRESERVE_ANALYSIS_TUNING_H_

#include <cstddef>
#include <cstdint>

namespace fdpreserve::internal {

struct AnalysisTuning {
  // Past this many words the memo of closures is dropped and started afresh.
  std::size_t memo_word_limit = std::size_t{1} << 20;
  // A probe made while following saturating attributes (does one attribute
  // alone reach its whole component?) gives up past this many dependency-list
  // entries for each attribute of the component and one more, so that an
  // attribute whose closure is long but never holds its component costs
  // little. The full test still probes it without a limit when it needs to.
  std::size_t probe_budget = 32;
  // A closure inside a component first probes at most this many attributes
  // of its seed not yet probed, each for whether it alone reaches the whole
  // component; later closures probe the rest.
  std::size_t probes_per_closure = 8;
  // What attributes reach through saturating ones is kept as runs of ids,
  // at most this many; kAutomatic is 2^20 plus one per attribute, and 0
  // keeps none, so that the shortcut is never taken.
  static constexpr std::size_t kAutomatic = static_cast<std::size_t>(-1);
  std::size_t saturation_run_limit = kAutomatic;
  // Once the closures of single attributes have walked this many list
  // entries, the closure of every name of the components is found at once,
  // 256 names a pass; kAutomatic is what those passes would cost, weighed
  // once the probes have walked the whole list.
  std::size_t single_closures_after = kAutomatic;
  // Those closures are found this many names a pass, from 1 to 256: fewer
  // make many passes of a small input.
  std::size_t single_closure_batch = 256;
  // The generation stamps of the scratch arrays start after this value.
  std::uint32_t first_stamp = 0;
  // The index gives no thread a slice of fewer dependencies than this.
  std::size_t min_dependencies_per_slice = std::size_t{1} << 15;
  // lost() and leading_preserved() test on no more threads than leave
  // each this many dependencies; kAutomatic is 512, or four per attribute
  // and component when that is more, so that the scratch each thread
  // keeps per attribute and component is paid for by its share of the
  // work, and all of it stays within a few bytes per dependency.
  std::size_t min_dependencies_per_test_thread = kAutomatic;
  // A derivation goes back from its goal to the end before the full run of
  // the worklist takes a turn (see goal_steps.h).
  bool derivations_back_first = false;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TUNING_H_
