// dependency_analysis.cpp: the door to the analysis. It owns the index
// and a checker on it (the closures and their memo, the saturation masks
// and the worklist of Z) and asks it.
#include "fdpreserve/dependency_analysis.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

#include "analysis/index/analysis_index.h"
#include "analysis/closure/counting_closure.h"
#include "analysis/preservation/preservation_checker.h"
#include "analysis/preservation/tuning_internal.h"
#include "analysis/closure/word_closure.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/hash.h"
#include "fdpreserve/parallel_jobs.h"

namespace {

// Dependencies are handed to the threads of lost() and leading_preserved()
// in blocks of at most this many, and at least four blocks a thread.
constexpr std::size_t kTestBlock = 4096;

// The threads that test the dependencies of `index`, and the size of
// their blocks.
std::size_t test_threads(const AnalysisIndex& index, std::size_t asked,
                         const AnalysisTuning& tuning) {
  std::size_t least = tuning.min_dependencies_per_test_thread;
  if (least == AnalysisTuning::kAutomatic) {
    least = std::max<std::size_t>(
        512,
        4 * (index.attribute_count() + component_count(index.decomposition())));
  }
  return std::min(thread_count(asked), dependency_count(index.dependencies()) /
                                           std::max<std::size_t>(least, 1));
}
std::size_t test_block(std::size_t n, std::size_t threads) {
  return std::clamp<std::size_t>(n / (4 * threads), 1, kTestBlock);
}

// The tuning of one of `threads` checkers on lists of `attributes`
// attributes: the memos and saturation runs of them all take no more room
// than one checker's would.
AnalysisTuning thread_tuning(const AnalysisTuning& tuning, std::size_t threads,
                             std::size_t attributes) {
  AnalysisTuning shared = tuning;
  shared.memo_word_limit = std::max<std::size_t>(
      tuning.memo_word_limit / threads,
      std::min<std::size_t>(tuning.memo_word_limit, 1 << 14));
  const std::size_t runs =
      tuning.saturation_run_limit == AnalysisTuning::kAutomatic
          ? (std::size_t{1} << 20) + attributes
          : tuning.saturation_run_limit;
  shared.saturation_run_limit = runs / threads;
  return shared;
}

// Tests the dependencies of `index` on `threads` threads, each with a
// checker of its own: each takes the next block of dependencies not yet
// taken, in order, while it starts before `end`, and calls
// on_lost(thread, i) for each dependency i it finds lost, which says
// whether to go on with the block.
template <typename OnLost>
void test_in_blocks(const AnalysisIndex& index, const AnalysisTuning& tuning,
                    std::size_t threads, const std::atomic<std::size_t>& end,
                    OnLost on_lost) {
  const std::size_t n = dependency_count(index.dependencies());
  const std::size_t block = test_block(n, threads);
  const AnalysisTuning shared =
      thread_tuning(tuning, threads, index.attribute_count());
  std::atomic<std::size_t> next_block{0};
  run_jobs(threads, [&](std::size_t t) {
    PreservationChecker checker(index, shared);
    for (;;) {
      const std::size_t first = next_block.fetch_add(block);
      if (first >= end.load()) return;
      const std::size_t last = std::min(n, first + block);
      for (std::size_t i = first; i < last; ++i) {
        if (!checker.preserves(i) && !on_lost(t, i)) break;
      }
    }
  });
}

// The derivation of a preserved `d` from its trace, without the steps the
// goal does not need. Going back from the last step: a step stays when it
// adds a name of the right side that the steps kept after it do not, or a
// name that a kept later step's component held in Z before that step. The
// steps kept replay exactly as before: each kept step's component holds
// the same part of Z as it did (every name of that part is on the left
// side or added by a kept step), so its closure adds the same names. A
// lost dependency keeps every step: its goal is the whole of Z.
//
// *added_by is scratch of one entry per attribute, all 0, and left so;
// *kept is scratch too.
std::vector<DerivationStep> needed_steps(const Decomposition& decomposition,
                                         const Dependency& d,
                                         const TracedSteps& traced,
                                         std::vector<std::uint32_t>* added_by,
                                         std::vector<char>* kept) {
  const std::size_t n = traced.size();
  auto adds_of = [&traced](std::size_t i) {
    return std::make_pair(
        traced.adds.begin() + static_cast<std::ptrdiff_t>(traced.starts[i]),
        traced.adds.begin() +
            static_cast<std::ptrdiff_t>(traced.starts[i + 1]));
  };
  kept->assign(n, n < 2 ? 1 : 0);
  if (n >= 2) {
    // added_by[a] is one more than the step that added a, or 0.
    std::vector<std::uint32_t>& by = *added_by;
    for (std::size_t i = 0; i < n; ++i) {
      for (auto [a, end] = adds_of(i); a != end; ++a) {
        by[*a] = static_cast<std::uint32_t>(i + 1);
      }
    }
    auto on_left = [&d](AttributeId a) {
      return std::binary_search(d.left.begin(), d.left.end(), a);
    };
    bool lost = false;
    for (AttributeId a : d.right) {
      if (on_left(a)) continue;
      if (by[a] == 0) {
        lost = true;
        break;
      }
      (*kept)[by[a] - 1] = 1;
    }
    for (std::size_t i = n; i-- > 0 && !lost;) {
      if (!(*kept)[i]) continue;
      for (AttributeId a : component_at(decomposition, traced.components[i])) {
        if (by[a] != 0 && by[a] - 1 < i) (*kept)[by[a] - 1] = 1;
      }
    }
    for (AttributeId a : traced.adds) by[a] = 0;
    if (lost) kept->assign(n, 1);
  }
  std::vector<DerivationStep> steps;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(*kept)[i]) continue;
    auto [first, last] = adds_of(i);
    steps.push_back(
        {traced.components[i], std::vector<AttributeId>(first, last)});
  }
  return steps;
}

}  // namespace

// The index of the lists, and a checker on it for the questions asked one
// by one.
struct Analysis::Rep {
  Rep(const Decomposition& decomposition, const DependencyList& dependencies,
      const AnalysisOptions& options, const AnalysisTuning& tuning)
      : Rep(std::make_shared<const AnalysisIndex>(
                decomposition, dependencies, 0, thread_count(options.threads),
                tuning.min_dependencies_per_slice),
            options, tuning) {}
  Rep(std::shared_ptr<const AnalysisIndex> shared,
      const AnalysisOptions& options, const AnalysisTuning& tuning)
      : shared_index(std::move(shared)),
        index(*shared_index),
        checker(index, tuning),
        options(options),
        tuning(tuning) {}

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
  std::unordered_map<std::vector<AttributeId>, Mask, SetHash> closures_of_sets;
  // Over at most 64 ids, closure_holds() and reach() close words instead,
  // by a WordClosure made when first asked; the closures taken are kept,
  // up to a quarter of the memo's limit of words in entries.
  std::unique_ptr<WordClosure> word_closure;
  std::unordered_map<MaskWord, MaskWord> word_closures;
  std::vector<MaskWord> component_words;  // per component, its names
  MaskWord word_closed(MaskWord seed) {
    if (!word_closure) word_closure = std::make_unique<WordClosure>(index);
    auto found = word_closures.find(seed);
    if (found != word_closures.end()) return found->second;
    if (word_closures.size() >= tuning.memo_word_limit / 4) {
      word_closures.clear();
    }
    const MaskWord closed = word_closure->close(seed);
    word_closures.emplace(seed, closed);
    return closed;
  }
  // Scratch of derivation(): the trace, and per attribute and step.
  TracedSteps traced;
  std::vector<std::uint32_t> added_by;
  std::vector<char> kept;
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
Analysis::~Analysis() = default;
Analysis::Analysis(Analysis&&) noexcept = default;
Analysis& Analysis::operator=(Analysis&&) noexcept = default;

std::vector<Analysis> Analysis::helpers(std::size_t count) const {
  std::vector<Analysis> made;
  if (count == 0) return made;
  const AnalysisTuning shared =
      thread_tuning(rep_->tuning, count + 1, rep_->index.attribute_count());
  AnalysisOptions options = rep_->options;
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

std::vector<AttributeId> Analysis::reach(std::size_t index) {
  Rep& rep = *rep_;
  std::vector<AttributeId> z;
  if (WordClosure::fits(rep.index)) {
    // Over at most 64 ids, Z is one word, grown by the kept closures of
    // its parts in each component until no component adds to it.
    const Dependency d = dependency_at(rep.index.dependencies(), index);
    const Decomposition& decomposition = rep.index.decomposition();
    if (rep.component_words.empty()) {
      for (std::size_t c = 0; c < component_count(decomposition); ++c) {
        MaskWord word = 0;
        for (AttributeId a : component_at(decomposition, c)) {
          word |= mask_bit(a);
        }
        rep.component_words.push_back(word);
      }
    }
    MaskWord in_z = 0;
    for (AttributeId a : d.left) in_z |= mask_bit(a);
    for (MaskWord before = 0; in_z != 0 && before != in_z;) {
      before = in_z;
      for (MaskWord r : rep.component_words) {
        if ((in_z & r) != 0) in_z |= rep.word_closed(in_z & r) & r;
      }
    }
    for (; in_z != 0; in_z &= in_z - 1) {
      z.push_back(static_cast<AttributeId>(__builtin_ctzll(in_z)));
    }
    return z;
  }
  rep.checker.trace(index, true, &z, nullptr);
  std::sort(z.begin(), z.end());
  return z;
}

std::vector<DerivationStep> Analysis::derivation(std::size_t index) {
  Rep& rep = *rep_;
  rep.checker.trace(index, false, nullptr, &rep.traced);
  if (rep.added_by.empty()) rep.added_by.assign(rep.index.attribute_count(), 0);
  return needed_steps(rep.index.decomposition(),
                      dependency_at(rep.index.dependencies(), index),
                      rep.traced, &rep.added_by, &rep.kept);
}

bool Analysis::closure_holds(const std::vector<AttributeId>& set,
                             const std::vector<AttributeId>& goal) {
  if (set.empty()) return goal.empty();
  Rep& rep = *rep_;
  if (WordClosure::fits(rep.index)) {
    MaskWord seed = 0, want = 0;
    for (AttributeId id : set) seed |= mask_bit(id);
    for (AttributeId id : goal) want |= mask_bit(id);
    return (want & ~rep.word_closed(seed)) == 0;
  }
  // The whole closure of each set asked is kept, up to the memo's limit of
  // words: a repair asks of the same sets again and again.
  const std::size_t n = rep.index.attribute_count();
  auto it = rep.closures_of_sets.find(set);
  if (it == rep.closures_of_sets.end()) {
    const std::size_t words = mask_words(n);
    if (rep.closure_words + words > rep.tuning.memo_word_limit) {
      rep.closures_of_sets.clear();
      rep.closure_words = 0;
    }
    Mask seed, closed;
    mask_clear(&seed, n);
    for (AttributeId id : set) mask_set(seed.data(), id);
    rep.checker.closures().whole_closure(seed, &closed);
    rep.closure_words += words;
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
  std::vector<std::size_t> lost;
  if (threads < 2) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!rep.checker.preserves(i)) lost.push_back(i);
    }
    return lost;
  }
  // Each thread keeps the numbers it finds lost; blocks come in order, so
  // that each thread's numbers ascend.
  std::vector<std::vector<std::size_t>> found(threads);
  const std::atomic<std::size_t> end{n};
  test_in_blocks(rep.index, rep.tuning, threads, end,
                 [&found](std::size_t t, std::size_t i) {
                   found[t].push_back(i);
                   return true;
                 });
  for (const std::vector<std::size_t>& numbers : found) {
    lost.insert(lost.end(), numbers.begin(), numbers.end());
  }
  std::sort(lost.begin(), lost.end());
  return lost;
}

std::size_t Analysis::leading_preserved() {
  Rep& rep = *rep_;
  const std::size_t n = dependency_count(rep.index.dependencies());
  const std::size_t threads =
      test_threads(rep.index, rep.options.threads, rep.tuning);
  if (threads < 2) {
    std::size_t count = 0;
    while (count < n && rep.checker.preserves(count)) ++count;
    return count;
  }
  // A dependency found lost lowers `first_lost` and ends its block; no
  // thread takes a block past it. Blocks are taken in order, so every
  // dependency before the first one lost has been tested.
  std::atomic<std::size_t> first_lost{n};
  test_in_blocks(
      rep.index, rep.tuning, threads, first_lost,
      [&first_lost](std::size_t, std::size_t i) {
        std::size_t known = first_lost.load();
        while (i < known && !first_lost.compare_exchange_weak(known, i)) {
        }
        return false;
      });
  return first_lost.load();
}

namespace {

std::size_t bound_of(AttributeSet set) {
  return set.empty() ? 0 : set.last[-1] + std::size_t{1};
}

}  // namespace

std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies) {
  if (set.empty()) return {};
  // Every attribute is the target, so the closure runs to its end.
  const Decomposition none;
  AnalysisIndex index(none, dependencies, bound_of(set));
  std::vector<AttributeId> all(index.attribute_count());
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<AttributeId>(i);
  }
  Mask seed;
  mask_clear(&seed, all.size());
  for (AttributeId id : set) mask_set(seed.data(), id);
  Mask closed;
  CountingClosure counting(index, AnalysisTuning().first_stamp);
  counting.raw_closure({all.data(), all.data() + all.size()}, seed,
                       CountingClosure::kNoBudget, &closed);
  std::vector<AttributeId> result;
  for (AttributeId id : all) {
    if (mask_test(closed.data(), id)) result.push_back(id);
  }
  return result;
}

bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& dependencies) {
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
  return Analysis(decomposition, dependencies).leading_preserved();
}
