// pair_search.h: two names A, B of a set Y with A in the closure of Y
// less A and B.
//
// A set with no such pair is in BCNF: a part X of Y with a name A of
// closure(X) - X that does not give Y misses some name B of Y, and lies
// inside Y less A and B. When Y has one, Y less B keeps the pair's
// dependency (Y less A and B gives A) and Y less A and B joins it back to
// what Y less A leaves.
#ifndef FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_
#define FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_

#include <cstddef>
#include <vector>

#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/pair_closures.h"
#include "analysis/textbook/undo_closure.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct NamePair {
  AttributeId a = 0;  // given by the others but b
  AttributeId b = 0;
};

class PairSearch {
 public:
  static constexpr std::size_t kOneByOne = 32;

  // Over the pairs of `closures`, also given as `list` (which it must not
  // outlive), for sets of ids below `names`; sets of more than
  // `one_by_one` names are asked by halves.
  PairSearch(PairClosures* closures, const DependencyList& list,
             std::size_t names, std::size_t one_by_one = kOneByOne);

  // Finds such a pair in `y` (sorted ids), false when there is none: the
  // first name A in id order that the rest gives, with the first B whose
  // leaving out still leaves A given. A name of *dead (sorted) is never
  // tried as A: it is known to lie outside the closure of the rest of a
  // set that holds `y`, so of the rest of `y` too. Each name found so is
  // added, for the parts of `y` asked next. Up to kOneByOne names, each
  // closure is asked of the pairs' closures, which stop at the name asked;
  // past it, the closures of `y` less each name, and for an A the rest
  // gives, of the rest less each B, are taken by halves on one closure
  // that grows and is taken back: about the width times the depth of the
  // halving in names added, not the width squared.
  bool find(const std::vector<AttributeId>& y, std::vector<AttributeId>* dead,
            NamePair* pair);

  PairClosures* closures() { return closures_; }

 private:
  // With the closure holding the rest less others_[first, last), the
  // first B of that range whose leaving out alone leaves the target held.
  bool first_spared(std::size_t first, std::size_t last, AttributeId* b);
  // With the closure holding others_ less [first, last), marks in given_
  // each name of that range that the others give.
  void given_alone(std::size_t first, std::size_t last);
  // Adds others_[first, last).
  void add(std::size_t first, std::size_t last);

  PairClosures* closures_;
  std::size_t one_by_one_;
  ListClosures index_;
  UndoClosure undo_;
  std::vector<AttributeId> others_;
  std::vector<char> given_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_
