// dependency_analysis.cpp: the door to the analysis. It owns the index
// and a checker on it (the closures and their memo, the saturating
// attributes and the worklist of Z) and asks it; lost() and
// leading_preserved() test on threads in blocks, and over at most 64 ids
// Z and closures are words.
#include "fdpreserve/dependency_analysis.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "analysis/closure/list_closure.h"
#include "analysis/closure/word_closure.h"
#include "analysis/index/analysis_index.h"
#include "analysis/preservation/block_runner.h"
#include "analysis/preservation/goal_steps.h"
#include "analysis/preservation/needed_steps.h"
#include "analysis/preservation/preservation_checker.h"
#include "analysis/preservation/test_threads.h"
#include "analysis/preservation/tuning.h"
#include "analysis/preservation/word_reach.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/hash.h"
#include "fdpreserve/parallel_jobs.h"

namespace fdpreserve {

using internal::AnalysisIndex;
using internal::AnalysisTuning;
using internal::GoalSteps;
using internal::leading_in_blocks;
using internal::list_closure;
using internal::lost_in_blocks;
using internal::needed_steps;
using internal::PreservationChecker;
using internal::test_threads;
using internal::TracedSteps;
using internal::WordClosure;
using internal::WordReach;

// The index of the lists, and a checker on it for the questions asked one
// by one.
struct Analysis::Rep {
  // Builds the index, then hands it to the constructor below, which helpers() also uses with an
  // index already built.
  Rep(const Decomposition& decomposition, const DependencyList& dependencies,
      const AnalysisOptions& asked, const AnalysisTuning& tuned)
      : Rep(std::make_shared<const AnalysisIndex>(
                decomposition, dependencies, 0, thread_count(asked.threads),
                tuned.min_dependencies_per_slice),
            asked, tuned) {}
  // Members are initialized in the order they are declared, and this code leans on it: index
  // refers into shared_index, the checker and words are made on index, and goal_steps borrows the
  // checker's saturation. Moving a declaration can leave one of them using a member not yet made.
  Rep(std::shared_ptr<const AnalysisIndex> shared, const AnalysisOptions& asked,
      const AnalysisTuning& tuned)
      : shared_index(std::move(shared)),
        index(*shared_index),
        checker(index, tuned),
        options(asked),
        tuning(tuned),
        words(index, tuned.memo_word_limit / 4),
        goal_steps(index, &checker.saturation(), tuned.first_stamp) {}

  // Shared with the helpers made of this analysis.
  std::shared_ptr<const AnalysisIndex> shared_index;
  const AnalysisIndex& index;
  PreservationChecker checker;
  AnalysisOptions options;
  AnalysisTuning tuning;

  // The whole closures closure_holds() has taken, by their sets.
  struct SetHash {
    std::size_t operator()(const std::vector<AttributeId>& ids) const {
      return static_cast<std::size_t>(hash_ids(ids.begin(), ids.end()));
    }
  };
  // The key is the list of ids as given, order included, so {1, 2} and {2, 1} are closed and kept
  // as two entries.
  std::unordered_map<std::vector<AttributeId>, Mask, SetHash> closures_of_sets;
  // Over at most 64 ids, closure_holds() and reach() close words instead;
  // the closures taken are kept, up to a quarter of the memo's limit of
  // words in entries.
  WordReach words;
  // Scratch of derivation(): the steps that may matter, found from the
  // goal, and per attribute and step.
  GoalSteps goal_steps;
  TracedSteps traced;
  // Sized on the first derivation and then handed to needed_steps() again and again without being
  // cleared here.
  std::vector<std::uint32_t> added_by;
  std::vector<char> kept;
  // Counts the words of the masks in closures_of_sets, not the ids of their keys; it must return
  // to zero whenever that map is cleared.
  std::size_t closure_words = 0;
};

Analysis::Analysis(const Decomposition& decomposition,
                   const DependencyList& dependencies,
                   const AnalysisOptions& options)
    : Analysis(decomposition, dependencies, options, AnalysisTuning()) {}

Analysis::Analysis(const Decomposition& decomposition,
                   const DependencyList& dependencies,
                   const AnalysisOptions& options, const AnalysisTuning& tuning)
    : rep_(std::make_unique<Rep>(decomposition, dependencies, options,
                                 tuning)) {}
Analysis::Analysis(std::unique_ptr<Rep> rep) : rep_(std::move(rep)) {}
// The destructor and the moves are defaulted here rather than in the header because they need Rep
// to be a complete type.
Analysis::~Analysis() = default;
Analysis::Analysis(Analysis&&) noexcept = default;
Analysis& Analysis::operator=(Analysis&&) noexcept = default;

// The helpers share this analysis's index, which lives as long as the last of them, but each has
// its own checker, memo and scratch, because even a question writes to those.
std::vector<Analysis> Analysis::helpers(std::size_t count) const {
  std::vector<Analysis> made;
  if (count == 0) return made;
  // The tuning is split for one more than count, since this analysis works beside its helpers:
  // three helpers are tuned as four threads. Its own tuning stays as it was.
  const AnalysisTuning shared =
      thread_tuning(rep_->tuning, count + 1, rep_->index.attribute_count());
  AnalysisOptions options = rep_->options;
  // A helper asks for a single thread of its own, so that helpers do not multiply the threads.
  options.threads = 1;
  made.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    made.push_back(
        Analysis(std::make_unique<Rep>(rep_->shared_index, options, shared)));
  }
  return made;
}

std::size_t Analysis::worthwhile_threads(std::size_t asked) const {
  return std::max<std::size_t>(1,
                               test_threads(rep_->index, asked, rep_->tuning));
}

bool Analysis::preserves(std::size_t index) {
  return rep_->checker.preserves(index);
}

// Up to 64 ids the answer comes from word closures, and above that from a trace by the checker;
// both paths must give the same set.
std::vector<AttributeId> Analysis::reach(std::size_t index) {
  Rep& rep = *rep_;
  if (WordClosure::fits(rep.index)) {
    return rep.words.reach(dependency_at(rep.index.dependencies(), index));
  }
  std::vector<AttributeId> z;
  rep.checker.trace(index, true, &z, nullptr);
  // The trace fills z in an order of its own, so it is sorted to give ascending ids.
  std::sort(z.begin(), z.end());
  return z;
}

std::vector<DerivationStep> Analysis::derivation(std::size_t index) {
  Rep& rep = *rep_;
  const Dependency d = dependency_at(rep.index.dependencies(), index);
  // The result is not looked at: for a lost dependency the traced steps are the whole run, and
  // they are pruned by needed_steps() in the same way.
  rep.goal_steps.trace(d, &rep.traced, rep.tuning.derivations_back_first);
  if (rep.added_by.empty()) rep.added_by.assign(rep.index.attribute_count(), 0);
  return needed_steps(rep.index.decomposition(), d, rep.traced, &rep.added_by,
                      &rep.kept);
}

bool Analysis::closure_holds(const std::vector<AttributeId>& set,
                             const std::vector<AttributeId>& goal) {
  // An empty set is taken to reach nothing, so it holds only for an empty goal; GoalSteps::trace()
  // treats an empty left side alike.
  if (set.empty()) return goal.empty();
  Rep& rep = *rep_;
  if (WordClosure::fits(rep.index)) {
    MaskWord seed = 0, want = 0;
    for (AttributeId id : set) seed |= mask_bit(id);
    for (AttributeId id : goal) want |= mask_bit(id);
    // The goal holds when no wanted bit is left outside the closure: want 0110 against closed 0011
    // leaves 0100, so it fails.
    return (want & ~rep.words.closed(seed)) == 0;
  }
  // The whole closure of each set asked is kept, up to the memo's limit of
  // words: a repair asks of the same sets again and again.
  const std::size_t n = rep.index.attribute_count();
  auto it = rep.closures_of_sets.find(set);
  if (it == rep.closures_of_sets.end()) {
    const std::size_t words = mask_words(n);
    // The whole map goes at once, and the new closure is stored afterwards in any case, so a
    // single closure larger than the limit is still kept.
    if (rep.closure_words + words > rep.tuning.memo_word_limit) {
      rep.closures_of_sets.clear();
      rep.closure_words = 0;
    }
    Mask seed, closed;
    mask_clear(&seed, n);
    for (AttributeId id : set) mask_set(seed.data(), id);
    rep.checker.closures().whole_closure(seed, &closed);
    rep.closure_words += words;
    // The iterator from find() was the end of the map, so it is replaced by the new entry's, and
    // both paths read the mask from there.
    it = rep.closures_of_sets.emplace(set, std::move(closed)).first;
  }
  const Mask& closed = it->second;
  return std::all_of(goal.begin(), goal.end(), [&](AttributeId id) {
    return mask_test(closed.data(), id);
  });
}

std::size_t Analysis::count_preserved() {
  const std::size_t n = dependency_count(rep_->index.dependencies());
  std::size_t count = 0;
  // Runs on the calling thread whatever the options ask, and one checker serves every question, so
  // what it learns early helps later ones.
  for (std::size_t i = 0; i < n; ++i) {
    if (rep_->checker.preserves(i)) ++count;
  }
  return count;
}

std::vector<std::size_t> Analysis::lost() {
  Rep& rep = *rep_;
  const std::size_t n = dependency_count(rep.index.dependencies());
  const std::size_t threads =
      test_threads(rep.index, rep.options.threads, rep.tuning);
  // The threads use checkers of their own, so this path leaves nothing learned in rep.checker.
  // Below two threads the loop underneath tests in list order, which makes the numbers ascend.
  if (threads >= 2) return lost_in_blocks(rep.index, rep.tuning, threads);
  std::vector<std::size_t> lost;
  for (std::size_t i = 0; i < n; ++i) {
    if (!rep.checker.preserves(i)) lost.push_back(i);
  }
  return lost;
}

std::size_t Analysis::leading_preserved() {
  Rep& rep = *rep_;
  const std::size_t n = dependency_count(rep.index.dependencies());
  const std::size_t threads =
      test_threads(rep.index, rep.options.threads, rep.tuning);
  // Both paths give the length of the preserved prefix: if dependencies 0, 1 and 2 are preserved
  // and 3 is lost, the answer is 3, whatever follows.
  if (threads >= 2) return leading_in_blocks(rep.index, rep.tuning, threads);
  std::size_t count = 0;
  while (count < n && rep.checker.preserves(count)) ++count;
  return count;
}

namespace {

std::size_t bound_of(AttributeSet set) {
  // The ids ascend, so the last is the largest: {2, 5, 9} gives 10, and an empty set gives 0.
  // Adding in size_t keeps the largest id from wrapping.
  return set.empty() ? 0 : set.last[-1] + std::size_t{1};
}

}  // namespace

std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies) {
  // Needs no decomposition, so it works straight from the list without building an index.
  return list_closure(set, dependencies);
}

bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& dependencies) {
  // The dependency need not be one of the list, so the index is also given a bound past the
  // largest id on either of its sides. The index and checker serve this one question and are then
  // dropped; for many questions an Analysis builds them once.
  const AnalysisIndex index(
      decomposition, dependencies,
      std::max(bound_of(dependency.left), bound_of(dependency.right)));
  PreservationChecker checker(index, AnalysisTuning());
  return checker.preserves(dependency);
}

std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& dependencies) {
  return Analysis(decomposition, dependencies).count_preserved();
}

std::size_t leading_preserved(const Decomposition& decomposition,
                              const DependencyList& dependencies) {
  // The default options apply, and the analysis with all it learned is gone on return.
  return Analysis(decomposition, dependencies).leading_preserved();
}

}  // namespace fdpreserve
