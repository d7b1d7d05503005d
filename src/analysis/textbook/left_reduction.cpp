// left_reduction.cpp: left sides cut name by name, the pairs of one left
// side together.
#include "analysis/textbook/left_reduction.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/textbook/set_table.h"
#include "analysis/textbook/undo_closure.h"

namespace fdpreserve::internal {

namespace {

// The left side `x` of one pair cut to what its right side `a` needs,
// with the names tried in order as one at a time would, but in halves:
// the names of [l, r) are decided while the closure holds the names kept
// before l and every name from r on. When that closure holds a, every name
// of [l, r) goes; else the left half is decided with the right half in,
// then the right half with what the left half kept. A long left side most
// of whose names stay costs about its length times the depth of the
// halving, where one closure a name would cost its length squared.
class HalvingCut {
 public:
  HalvingCut(UndoClosure* closure, ListClosures* closures, bool to_empty)
      : closure_(closure), closures_(closures), to_empty_(to_empty) {}

  std::vector<AttributeId> cut(const std::vector<AttributeId>& x,
                               AttributeId a) {
    x_ = &x;
    a_ = a;
    kept_.clear();
    closure_->start(a);
    decide(0, x.size());
    return kept_;
  }

 private:
  void decide(std::size_t l, std::size_t r) {
    if (closure_->holds_target()) return;
    if (r - l == 1) {
      if (closure_->empty()) {
        // Only the empty set is left without this name.
        if (to_empty_) {
          closures_->reach({}, {&a_, &a_ + 1}, &in_);
          if (in_[0]) return;
        }
      }
      kept_.push_back((*x_)[l]);
      return;
    }
    const std::size_t mid = l + (r - l) / 2;
    const UndoClosure::Mark before = closure_->mark();
    for (std::size_t i = mid; i < r; ++i) closure_->add((*x_)[i]);
    const std::size_t kept_before = kept_.size();
    decide(l, mid);
    closure_->undo(before);
    for (std::size_t i = kept_before; i < kept_.size(); ++i) {
      closure_->add(kept_[i]);
    }
    decide(mid, r);
  }

  UndoClosure* closure_;
  ListClosures* closures_;
  bool to_empty_;
  const std::vector<AttributeId>* x_ = nullptr;
  AttributeId a_ = 0;
  std::vector<AttributeId> kept_;
  std::vector<char> in_;
};

// Whether cutting a left side of `size` names for `members` pairs one at
// a time in halves costs less than trying each name for all of them at
// once.
bool halving_pays(std::size_t size, std::size_t members) {
  std::size_t depth = 1;
  while ((std::size_t{1} << depth) < size) ++depth;
  return members * 2 * depth < size;
}

// The pairs of one left side X still cut to the same remainder `left`,
// the names of X from `next` on yet to be tried.
struct Branch {
  std::vector<AttributeId> left;
  std::size_t next = 0;
  std::vector<std::uint32_t> members;
};

}  // namespace

PairList reduced_lefts(const PairList& pairs, ListClosures* closures,
                       bool to_empty, LeftCut how) {
  // The pairs of each left side.
  const SetGroups lefts =
      group_by_set(pairs.size(), [&](std::size_t k) { return pairs.left(k); });
  const std::vector<std::uint32_t>& starts = lefts.starts;
  const std::vector<std::uint32_t>& members = lefts.members;

  SetTable cut;
  std::vector<std::uint32_t> cut_of(pairs.size());
  std::vector<Branch> branches;
  std::vector<AttributeId> rest, names;
  std::vector<char> in;
  std::vector<std::uint32_t> yes, no;
  std::unique_ptr<UndoClosure> undo;
  std::unique_ptr<HalvingCut> halving;
  for (std::uint32_t g = 0; g < lefts.sets.size(); ++g) {
    const std::vector<AttributeId> x = ids_of(lefts.sets.at(g));
    const bool in_halves =
        how == LeftCut::kCheaper
            ? halving_pays(x.size(), starts[g + 1] - starts[g])
            : how == LeftCut::kInHalves && !x.empty();
    if (in_halves) {
      if (halving == nullptr) {
        undo = std::make_unique<UndoClosure>(closures->index());
        halving = std::make_unique<HalvingCut>(undo.get(), closures, to_empty);
      }
      for (std::uint32_t at = starts[g]; at < starts[g + 1]; ++at) {
        const std::uint32_t m = members[at];
        cut_of[m] = cut.intern(view_of(halving->cut(x, pairs.right(m))));
      }
      continue;
    }
    branches.push_back(
        {x, 0, {members.begin() + starts[g], members.begin() + starts[g + 1]}});
    while (!branches.empty()) {
      Branch branch = std::move(branches.back());
      branches.pop_back();
      while (branch.next < x.size()) {
        const AttributeId b = x[branch.next++];
        rest.clear();
        for (AttributeId a : branch.left) {
          if (a != b) rest.push_back(a);
        }
        if (rest.empty() && !to_empty) continue;
        names.clear();
        for (std::uint32_t m : branch.members) names.push_back(pairs.right(m));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        closures->reach(view_of(rest), view_of(names), &in);
        yes.clear();
        no.clear();
        for (std::uint32_t m : branch.members) {
          const auto at =
              std::lower_bound(names.begin(), names.end(), pairs.right(m));
          (in[static_cast<std::size_t>(at - names.begin())] ? yes : no)
              .push_back(m);
        }
        if (yes.empty()) continue;
        if (!no.empty()) {
          branches.push_back({rest, branch.next, yes});
          branch.members = no;
          continue;
        }
        branch.left = rest;
      }
      const std::uint32_t n = cut.intern(view_of(branch.left));
      for (std::uint32_t m : branch.members) cut_of[m] = n;
    }
  }
  PairList out;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    out.add(cut.at(cut_of[k]), pairs.right(k), pairs.source(k));
  }
  return out;
}

}  // namespace fdpreserve::internal
