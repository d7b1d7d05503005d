// exercise_draft.cpp: drafts drawn and changed, all from one ExerciseRng,
// so that the same seed gives the same drafts everywhere.
#include "explain/exercise/exercise_draft.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

// The most names a change leaves on either side of a dependency, so that
// the exercise stays one to work by hand.
constexpr std::size_t kMostOnASide = 3;

NameMask all_names(std::size_t names) {
  return names >= 32 ? ~NameMask{0} : (NameMask{1} << names) - 1;
}

std::size_t count_of(NameMask set) {
  std::size_t n = 0;
  for (; set != 0; set &= set - 1) ++n;
  return n;
}

// A name of `set` (not empty), each as likely.
NameMask draw_name_of(NameMask set, ExerciseRng* rng) {
  std::size_t skip = rng->below(count_of(set));
  for (; skip > 0; --skip) set &= set - 1;
  return set & (0 - set);
}

// `size` names drawn from `from`, which holds at least that many.
NameMask draw_names(NameMask from, std::size_t size, ExerciseRng* rng) {
  NameMask drawn = 0;
  for (; size > 0; --size) drawn |= draw_name_of(from & ~drawn, rng);
  return drawn;
}

// The closure of a non-empty set under the draft's dependencies.
NameMask closure_of(NameMask set, const std::vector<DraftDependency>& list) {
  for (bool grown = true; grown;) {
    grown = false;
    for (const DraftDependency& d : list) {
      if ((d.left & ~set) == 0 && (d.right & ~set) != 0) {
        set |= d.right;
        grown = true;
      }
    }
  }
  return set;
}

bool holds_dependency(const std::vector<DraftDependency>& list,
                      const DraftDependency& d, std::size_t except) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != except && list[i].left == d.left && list[i].right == d.right) {
      return true;
    }
  }
  return false;
}

// A dependency of one to three names on the left and one or two on the
// right, not in `list` but at `except`; false when a few draws all were.
bool draw_dependency(std::size_t names,
                     const std::vector<DraftDependency>& list,
                     std::size_t except, ExerciseRng* rng,
                     DraftDependency* drawn) {
  const NameMask all = all_names(names);
  for (int attempt = 0; attempt < 32; ++attempt) {
    DraftDependency d;
    d.left = draw_names(
        all, rng->between(1, std::min<std::size_t>(3, names - 1)), rng);
    const std::size_t rest = names - count_of(d.left);
    d.right = draw_names(all & ~d.left,
                         rng->between(1, std::min<std::size_t>(2, rest)), rng);
    if (!holds_dependency(list, d, except)) {
      *drawn = d;
      return true;
    }
  }
  return false;
}

// A key of all the names: all of them, less each name in turn (in an
// order drawn) while the rest still reaches them all.
NameMask draw_key(std::size_t names, const std::vector<DraftDependency>& list,
                  ExerciseRng* rng) {
  const NameMask all = all_names(names);
  NameMask key = all;
  for (NameMask left = all; left != 0;) {
    const NameMask name = draw_name_of(left, rng);
    left &= ~name;
    if ((key & ~name) != 0 && closure_of(key & ~name, list) == all) {
      key &= ~name;
    }
  }
  return key;
}

// Every name no component holds goes to a component drawn.
void cover_names(ExerciseRng* rng, Draft* draft) {
  NameMask held = 0;
  for (const NameMask c : draft->components) held |= c;
  for (NameMask missing = all_names(draft->names) & ~held; missing != 0;
       missing &= missing - 1) {
    draft->components[rng->below(draft->components.size())] |=
        missing & (0 - missing);
  }
}

// A component drawn among the dependency's names, or a few names drawn.
NameMask draw_component(const Draft& draft, ExerciseRng* rng) {
  if (!draft.dependencies.empty() && !rng->one_in(3)) {
    const DraftDependency& d =
        draft.dependencies[rng->below(draft.dependencies.size())];
    return d.left | d.right;
  }
  return draw_names(all_names(draft.names),
                    rng->between(1, std::min<std::size_t>(3, draft.names)),
                    rng);
}

// The smallest number of names that allows `count` of what `most` counts.
std::size_t names_for(std::uint64_t count, std::uint64_t (*most)(std::size_t)) {
  std::size_t names = 1;
  while (names < kExerciseMaxNames && most(names) < count) ++names;
  return names;
}

}  // namespace

std::uint64_t most_dependencies(std::size_t names) {
  // Pairs of disjoint non-empty sets: 3^n - 2 * 2^n + 1.
  std::uint64_t three = 1;
  for (std::size_t i = 0; i < names; ++i) three *= 3;
  return three - (std::uint64_t{2} << names) + 1;
}

std::uint64_t most_components(std::size_t names) {
  return (std::uint64_t{1} << names) - 1;
}

DraftSizes draw_sizes(const ExerciseAsk& ask, ExerciseRng* rng) {
  DraftSizes sizes;
  const std::size_t lost = ask.lost.value_or(0);
  if (ask.names.has_value()) {
    sizes.names = *ask.names;
  } else {
    std::size_t least = 3;
    least = std::max(
        least, names_for(ask.dependencies.value_or(lost), most_dependencies));
    least =
        std::max(least, names_for(ask.components.value_or(1), most_components));
    sizes.names = std::min(kExerciseMaxNames, rng->between(least, least + 4));
  }
  const std::uint64_t dependencies_allowed = std::min<std::uint64_t>(
      kExerciseMaxDependencies, most_dependencies(sizes.names));
  if (ask.dependencies.has_value()) {
    sizes.dependencies = *ask.dependencies;
  } else {
    const std::size_t least = std::max<std::size_t>(lost, 2);
    sizes.dependencies = static_cast<std::size_t>(std::min<std::uint64_t>(
        dependencies_allowed, rng->between(least, least + 4)));
  }
  if (ask.components.has_value()) {
    sizes.components = *ask.components;
  } else {
    const bool split =
        lost > 0 || ask.join == ExerciseJoin::kLossy || ask.form.has_value();
    const std::size_t least = split ? 2 : 1;
    sizes.components = static_cast<std::size_t>(std::min<std::uint64_t>(
        std::min<std::uint64_t>(kExerciseMaxComponents,
                                most_components(sizes.names)),
        rng->between(least, least + 3)));
  }
  return sizes;
}

bool draw_draft(const ExerciseAsk& ask, const DraftSizes& sizes,
                ExerciseRng* rng, Draft* draft) {
  *draft = Draft();
  draft->names = sizes.names;
  for (std::size_t i = 0; i < sizes.dependencies; ++i) {
    DraftDependency d;
    if (sizes.names < 2 ||
        !draw_dependency(sizes.names, draft->dependencies, i, rng, &d)) {
      return false;
    }
    draft->dependencies.push_back(d);
  }
  // The dependencies to keep inside a component, in an order drawn: those
  // that are not to be lost.
  std::vector<std::size_t> order(sizes.dependencies);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[rng->below(i)]);
  }
  std::size_t kept = order.size();
  if (ask.lost.has_value()) {
    kept -= std::min(kept, *ask.lost);
  } else {
    kept = rng->below(kept + 1);
  }
  for (std::size_t i = 0; i < kept; ++i) {
    const DraftDependency& d = draft->dependencies[order[i]];
    if (draft->components.size() < sizes.components) {
      draft->components.push_back(d.left | d.right);
    } else {
      draft->components[rng->below(sizes.components)] |= d.left | d.right;
    }
  }
  while (draft->components.size() < sizes.components) {
    draft->components.push_back(draw_names(
        all_names(sizes.names),
        rng->between(1, std::min<std::size_t>(3, sizes.names)), rng));
  }
  if (ask.join == ExerciseJoin::kLossless) {
    draft->components[rng->below(sizes.components)] |=
        draw_key(sizes.names, draft->dependencies, rng);
  }
  cover_names(rng, draft);
  return well_formed(*draft);
}

bool change_draft(ExerciseRng* rng, Draft* draft) {
  const std::size_t names = draft->names;
  const NameMask all = all_names(names);
  const std::size_t dependencies = draft->dependencies.size();
  const std::size_t components = draft->components.size();
  // A change of a dependency once in two draws, when there are some.
  if (dependencies > 0 && rng->one_in(2)) {
    const std::size_t i = rng->below(dependencies);
    DraftDependency& d = draft->dependencies[i];
    switch (rng->below(3)) {
      case 0:
        if (!draw_dependency(names, draft->dependencies, i, rng, &d)) {
          return false;
        }
        break;
      case 1: {  // a name in or out of the left side
        const NameMask name = draw_name_of(all, rng);
        d.left ^= name;
        d.right &= ~name;
        break;
      }
      default: {  // a name in or out of the right side
        const NameMask name = draw_name_of(all, rng);
        d.right ^= name;
        d.left &= ~name;
        break;
      }
    }
    if (count_of(d.left) > kMostOnASide || count_of(d.right) > kMostOnASide) {
      return false;
    }
  } else {
    NameMask& c = draft->components[rng->below(components)];
    switch (rng->below(4)) {
      case 0:
        c = draw_component(*draft, rng);
        break;
      case 1:  // the names of a dependency added
        if (dependencies > 0) {
          const DraftDependency& d =
              draft->dependencies[rng->below(dependencies)];
          c |= d.left | d.right;
        }
        break;
      default: {  // a name in or out, another component taking it if need be
        const NameMask name = draw_name_of(all, rng);
        if ((c ^ name) != 0) c ^= name;
        break;
      }
    }
    cover_names(rng, draft);
  }
  return well_formed(*draft);
}

bool well_formed(const Draft& draft) {
  const NameMask all = all_names(draft.names);
  NameMask held = 0;
  for (std::size_t i = 0; i < draft.components.size(); ++i) {
    const NameMask c = draft.components[i];
    if (c == 0 || (c & ~all) != 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (draft.components[j] == c) return false;
    }
    held |= c;
  }
  if (held != all || draft.components.empty()) return false;
  for (std::size_t i = 0; i < draft.dependencies.size(); ++i) {
    const DraftDependency& d = draft.dependencies[i];
    if (d.left == 0 || d.right == 0 || (d.left & d.right) != 0 ||
        ((d.left | d.right) & ~all) != 0 ||
        holds_dependency(draft.dependencies, d, i)) {
      return false;
    }
  }
  return true;
}

}  // namespace fdpreserve::internal
