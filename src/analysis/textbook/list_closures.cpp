// list_closures.cpp: closures under one whole list, inside targets, with
// the fresh id and the firings.
#include "analysis/textbook/list_closures.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

namespace {

// One more than every id of `list` and at least `names`.
AttributeId bound_of(const DependencyList& list, std::size_t names) {
  // Starting from `names` keeps every id a caller may ask about below the result, even one the
  // list never holds: list ids 2 and 5 give 6 for `names` 3, and 9 for `names` 9.
  std::size_t bound = names;
  for (AttributeId id : SchemaLists::ids(list)) {
    bound = std::max<std::size_t>(bound, std::size_t{id} + 1);
  }
  return static_cast<AttributeId>(bound);
}

// The sorted, duplicate-free union of two sorted sets, in *out.
void merge_into(AttributeSet a, AttributeSet b, std::vector<AttributeId>* out) {
  // Neither `a` nor `b` may view *out, which is emptied before they are read.
  out->clear();
  std::set_union(a.begin(), a.end(), b.begin(), b.end(),
                 std::back_inserter(*out));
}

}  // namespace

// `fresh_` must be set before `index_`, whose size comes from it: the index covers ids 0 to
// `fresh_`, so the fresh id can seed a closure like any other.
ListClosures::ListClosures(const DependencyList& list, std::size_t names)
    : fresh_(bound_of(list, names)),
      index_(none_, list, std::size_t{fresh_} + 1),
      counting_(index_, 0),
      all_(index_.attribute_count()) {
  std::iota(all_.begin(), all_.end(), AttributeId{0});
  // Past the limit `words_` stays 0, which is what keeps_singles() tests, and closures then start
  // from the bare set.
  if (all_.size() <= kKeptSingles) words_ = mask_words(all_.size());
}

// The table is sized once, so the returned pointer stays good across later calls. The first
// request for an id runs a closure, which overwrites `result_` and the reached names of
// `counting_`.
const MaskWord* ListClosures::single(AttributeId id) {
  if (singles_.empty()) {  // when first asked
    singles_.assign(words_ * all_.size(), 0);
    single_taken_.assign(all_.size(), 0);
  }
  MaskWord* closed = singles_.data() + std::size_t{id} * words_;
  if (single_taken_[id] == 0) {
    close_inside(view_of(all_), {&id, &id + 1});
    for (AttributeId a : counting_.reached()) mask_set(closed, a);
    single_taken_[id] = 1;
  }
  return closed;
}

// The union lies inside the closure of `set` but can fall short of it: with AB -> C alone, the
// closures of A and B are {A} and {B}, and C is still missing.
void ListClosures::start_of(AttributeSet set) {
  start_.assign(words_, 0);
  for (AttributeId id : set) {
    const MaskWord* closed = single(id);
    for (std::size_t w = 0; w < words_; ++w) start_[w] |= closed[w];
  }
  start_ids_.clear();
  for (std::size_t w = 0; w < words_; ++w) {
    for_each_bit(start_[w], w, [&](std::size_t a) {
      start_ids_.push_back(static_cast<AttributeId>(a));
    });
  }
}

void ListClosures::close_inside(AttributeSet target, AttributeSet seed) {
  mask_clear(&seed_, target.size());
  const AttributeId* at = target.begin();
  for (AttributeId id : seed) {
    // Both sets ascend, so each search resumes where the last one ended. Target {2, 5, 9} with
    // seed {5} marks bit 1; an id absent from the target would mark another name's position.
    at = std::lower_bound(at, target.end(), id);
    mask_set(seed_.data(), static_cast<std::size_t>(at - target.begin()));
  }
  counting_.raw_closure(target, seed_, CountingClosure::kNoBudget, &result_);
}

void ListClosures::reach(AttributeSet set, AttributeSet names,
                         std::vector<char>* in) {
  in->assign(names.size(), 0);
  if (set.empty()) {
    const std::vector<AttributeId>& every = every_nonempty();
    for (std::size_t i = 0; i < names.size(); ++i) {
      (*in)[i] = static_cast<char>(
          std::binary_search(every.begin(), every.end(), names.first[i]));
    }
    return;
  }
  if (keeps_singles()) {
    start_of(set);
    bool all = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
      (*in)[i] = static_cast<char>(mask_test(start_.data(), names.first[i]));
      // A name found in the union is surely in the closure, so when all are found no closure is
      // run; a name not found is still undecided if `set` has several names.
      all = all && (*in)[i];
    }
    // The closure of one name is its own.
    if (all || set.size() == 1) return;
    // Closing the union gives the same closure as closing `set`, with fewer firings left to do.
    // The view stays valid because close_inside() leaves `start_ids_` alone.
    set = view_of(start_ids_);
  }
  merge_into(set, names, &target_);
  close_inside(view_of(target_), set);
  auto at = target_.cbegin();
  for (std::size_t i = 0; i < names.size(); ++i) {
    at = std::lower_bound(at, target_.cend(), names.first[i]);
    const auto position = static_cast<std::size_t>(at - target_.cbegin());
    (*in)[i] = static_cast<char>(mask_test(result_.data(), position));
  }
}

std::vector<AttributeId> ListClosures::gives(AttributeSet set) {
  if (set.empty()) return every_nonempty();
  if (keeps_singles()) {
    start_of(set);
    if (set.size() == 1) return start_ids_;
    set = view_of(start_ids_);
  }
  close_inside(view_of(all_), set);
  std::vector<AttributeId> closed = counting_.reached();
  std::sort(closed.begin(), closed.end());
  return closed;
}

const std::vector<AttributeId>& ListClosures::every_nonempty() {
  if (!have_every_nonempty_) {
    // No left side holds the fresh id, so only dependencies with an empty left side can start this
    // closure: {} -> C and C -> D give {C, D}.
    close_inside(view_of(all_), {&fresh_, &fresh_ + 1});
    for (AttributeId id : counting_.reached()) {
      if (id != fresh_) every_nonempty_.push_back(id);
    }
    std::sort(every_nonempty_.begin(), every_nonempty_.end());
    have_every_nonempty_ = true;
  }
  return every_nonempty_;
}

ClosureSteps ListClosures::steps(AttributeSet set) {
  counting_.record_firings(&firings_);
  // The closure starts from `set` itself, not from the kept union, which would hide the firings
  // that built it. Recording is switched off afterwards so that later closures leave `firings_`
  // alone.
  close_inside(view_of(all_), set);
  counting_.record_firings(nullptr);
  const std::vector<AttributeId>& reached = counting_.reached();
  ClosureSteps result;
  result.names = reached;
  std::sort(result.names.begin(), result.names.end());
  std::size_t begin = set.size();  // past the seed
  for (const CountingClosure::Firing& f : firings_) {
    ClosureStep step;
    step.dependency = index_.adding_dependency(f.adding);
    // Each firing owns the names reached since the previous one ended. From seed {A}, reached A,
    // C, B, D with ends 3 and 4 gives the steps {B, C} and {D}; this needs `reached` in its
    // original order, so only copies are sorted.
    step.adds.assign(reached.begin() + static_cast<std::ptrdiff_t>(begin),
                     reached.begin() + f.end);
    std::sort(step.adds.begin(), step.adds.end());
    result.steps.push_back(std::move(step));
    begin = f.end;
  }
  return result;
}

std::size_t ListClosures::source_of(AttributeSet set, AttributeId name) {
  const AttributeSet seed =
      set.empty() ? AttributeSet{&fresh_, &fresh_ + 1} : set;
  // The target holds just the seed and `name`, since nothing else is asked.
  merge_into(seed, {&name, &name + 1}, &target_);
  counting_.record_firings(&firings_);
  close_inside(view_of(target_), seed);
  counting_.record_firings(nullptr);
  const std::vector<AttributeId>& reached = counting_.reached();
  std::size_t begin = seed.size();
  for (const CountingClosure::Firing& f : firings_) {
    if (std::find(reached.begin() + static_cast<std::ptrdiff_t>(begin),
                  reached.begin() + f.end, name) != reached.begin() + f.end) {
      return index_.adding_dependency(f.adding);
    }
    begin = f.end;
  }
  return 0;  // `name` is not in the closure, against the call's terms
}

}  // namespace fdpreserve::internal
