// dependency_analysis.h: decides which dependencies a decomposition
// preserves.
//
// X -> Y is preserved when Y lies inside Z, the least set that holds X and
// is closed under Z := Z | (closure(Z & R) & R) for every component R.
// Closures are taken under the whole dependency list; the closure of the
// empty set is empty, and a dependency with an empty left side adds its
// right side to the closure of every non-empty set. So a dependency with an
// empty right side is always preserved, and one with an empty left side and
// a non-empty right side never is.
//
// In: a decomposition and a dependency list, only read, which must outlive
// every Analysis made of them. Out: verdicts, counts and sets of ids, as
// values the caller owns. Nothing here fails except by running out of
// memory.
#ifndef FDPRESERVE_DEPENDENCY_ANALYSIS_H_
#define FDPRESERVE_DEPENDENCY_ANALYSIS_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "fdpreserve/derivation.h"
#include "fdpreserve/schema.h"

namespace fdpreserve {

// What a caller chooses for one analysis. No setting changes a result.
struct AnalysisOptions {
  // How many threads the index is built on and lost() and
  // leading_preserved() test on, each with scratch of its own; 0 is as
  // many as the machine runs at once, up to eight.
  std::size_t threads = 1;
};

namespace internal {
// Knobs that only tests turn; none changes a result.
struct AnalysisTuning;
class AnalysisInternal;
}  // namespace internal

// The analysis of one pair of lists, for asking about their dependencies
// one by one: it builds its indexes once and keeps what it learns (the
// closures inside components, the saturating attributes) for the next
// question. Asking never changes an answer.
class Analysis {
 public:
  Analysis(const Decomposition& decomposition,
           const DependencyList& dependencies,
           const AnalysisOptions& options = AnalysisOptions());
  ~Analysis();
  Analysis(Analysis&&) noexcept;
  Analysis& operator=(Analysis&&) noexcept;

  // `count` more analyses of the same lists that share this one's index,
  // each with scratch of its own, so that questions can be asked on as
  // many threads at once, one analysis a thread. Together they keep no
  // more than this one alone would. They may outlive this one.
  std::vector<Analysis> helpers(std::size_t count) const;

  // How many threads, of `asked` (0: one per core), questions about every
  // dependency of the list are worth: a thread's scratch grows with the
  // names and components, so each must have a share of the list that pays
  // for it (lost() takes no more). At least 1.
  std::size_t worthwhile_threads(std::size_t asked) const;

  // True when dependency `index` of the list is preserved; stops as soon as
  // the answer is known.
  bool preserves(std::size_t index);

  // The whole of Z for dependency `index`, as sorted ids: the dependency is
  // preserved exactly when its right side lies in it.
  std::vector<AttributeId> reach(std::size_t index);

  // How Z grows for dependency `index`, component by component, from its
  // left side: each step adds the names of closure(Z & R) & R not yet in Z,
  // no step adds nothing, and for a preserved dependency the steps stop as
  // soon as Z holds the right side (none when it lies in the left side). A
  // lost one gets the steps up to its whole Z. A preserved one gets only
  // the steps its right side needs: a step stays when it adds a name of
  // the right side, or a name that the component of a later step kept held
  // in Z before that step.
  std::vector<DerivationStep> derivation(std::size_t index);

  // True when the closure of `set` under the list holds every id of `goal`;
  // both are sorted ids of attributes the lists hold.
  bool closure_holds(const std::vector<AttributeId>& set,
                     const std::vector<AttributeId>& goal);

  // How many dependencies of the list are preserved, duplicates counted
  // separately: 0 to dependency_count().
  std::size_t count_preserved();

  // The numbers of the dependencies that are not preserved, ascending. It
  // tests on as many threads as the options say, each with scratch of its
  // own; what it learns on them is not kept.
  std::vector<std::size_t> lost();

  // How many dependencies are preserved before the first one that is not:
  // it equals dependency_count() exactly when every one is preserved. It
  // tests on as many threads as the options say, in order, and stops
  // testing at the first one lost.
  std::size_t leading_preserved();

 private:
  friend class internal::AnalysisInternal;
  Analysis(const Decomposition& decomposition,
           const DependencyList& dependencies, const AnalysisOptions& options,
           const internal::AnalysisTuning& tuning);

  struct Rep;
  explicit Analysis(std::unique_ptr<Rep> rep);
  std::unique_ptr<Rep> rep_;
};

// The closure of `set` under `dependencies`, as sorted ids. `set` may name
// ids that the list does not hold.
std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies);

// True when `dependency`, which may name ids that neither list holds, is
// preserved by `decomposition` under `dependencies`.
bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& dependencies);

// Analysis(decomposition, dependencies).count_preserved().
std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& dependencies);

// Analysis(decomposition, dependencies).leading_preserved().
std::size_t leading_preserved(const Decomposition& decomposition,
                              const DependencyList& dependencies);

}  // namespace fdpreserve

#endif  // FDPRESERVE_DEPENDENCY_ANALYSIS_H_
