// pair_search.cpp: the pair of names a set less one of them still gives,
// each leaving out tried by halves.
#include "analysis/design/pair_search.h"

#include <algorithm>
#include <cstddef>

namespace fdpreserve::internal {

namespace {

// Merges `found` (ascending, none in *dead) into *dead.
void keep_dead(const std::vector<AttributeId>& found,
               std::vector<AttributeId>* dead) {
  const std::size_t before = dead->size();
  dead->insert(dead->end(), found.begin(), found.end());
  std::inplace_merge(dead->begin(),
                     dead->begin() + static_cast<std::ptrdiff_t>(before),
                     dead->end());
}

}  // namespace

PairSearch::PairSearch(PairClosures* closures, const DependencyList& list,
                       std::size_t names, std::size_t one_by_one)
    : closures_(closures),
      one_by_one_(one_by_one),
      index_(list, names),
      undo_(index_.index()) {}

void PairSearch::add(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last && !undo_.holds_target(); ++i) {
    undo_.add(others_[i]);
  }
}

void PairSearch::given_alone(std::size_t first, std::size_t last) {
  if (last - first == 1) {
    given_[first] = undo_.holds(others_[first]) ? 1 : 0;
    return;
  }
  const std::size_t middle = first + (last - first) / 2;
  const UndoClosure::Mark before = undo_.mark();
  add(middle, last);
  given_alone(first, middle);
  undo_.undo(before);
  add(first, middle);
  given_alone(middle, last);
  undo_.undo(before);
}

bool PairSearch::first_spared(std::size_t first, std::size_t last,
                              AttributeId* b) {
  if (last - first == 1) {
    *b = others_[first];
    return undo_.holds_target();
  }
  const std::size_t middle = first + (last - first) / 2;
  const UndoClosure::Mark before = undo_.mark();
  add(middle, last);
  // Held without the whole first half: its first name is the first B.
  bool found = undo_.holds_target() ? (*b = others_[first], true)
                                    : first_spared(first, middle, b);
  undo_.undo(before);
  if (found) return true;
  add(first, middle);
  found = undo_.holds_target() ? (*b = others_[middle], true)
                               : first_spared(middle, last, b);
  undo_.undo(before);
  return found;
}

bool PairSearch::find(const std::vector<AttributeId>& y,
                      std::vector<AttributeId>* dead, NamePair* pair) {
  if (y.size() < 3) return false;       // the closure of the empty set is empty
  std::vector<AttributeId> found_dead;  // ascending, as `y` is
  const bool by_halves = y.size() > one_by_one_;
  if (by_halves) {
    // Which names the rest of `y` gives, all at once: a closure that
    // never stops, at the id no list holds.
    others_ = y;
    given_.assign(y.size(), 0);
    undo_.start(index_.fresh());
    given_alone(0, y.size());
  }
  const std::vector<char> given = given_;
  std::vector<AttributeId> rest;
  bool found = false;
  for (std::size_t k = 0; k < y.size() && !found; ++k) {
    const AttributeId a = y[k];
    if (std::binary_search(dead->begin(), dead->end(), a)) continue;
    if (!closures_->gives_some(a)) {
      found_dead.push_back(a);
      continue;
    }
    others_.clear();
    for (AttributeId c : y) {
      if (c != a) others_.push_back(c);
    }
    const AttributeSet view = view_of(others_);
    if (by_halves ? given[k] == 0 : !closures_->give(view, a)) {
      found_dead.push_back(a);
      continue;
    }
    if (by_halves) {
      undo_.start(a);
      found = first_spared(0, others_.size(), &pair->b);
    } else {
      for (std::size_t i = 0; i < others_.size() && !found; ++i) {
        rest.assign(others_.begin(),
                    others_.begin() + static_cast<std::ptrdiff_t>(i));
        rest.insert(rest.end(),
                    others_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    others_.end());
        found = closures_->give(view_of(rest), a);
        pair->b = others_[i];
      }
    }
    if (found) pair->a = a;
  }
  keep_dead(found_dead, dead);
  return found;
}

}  // namespace fdpreserve::internal
