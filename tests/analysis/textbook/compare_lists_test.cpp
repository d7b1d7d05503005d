// The comparison of two lists: textbook cases with every dependency not
// implied; seeded random pairs of lists over one name table (a list and
// the same list changed a little, or its cover), held to the reference;
// and long lists over more than 64 names, against their own shuffles and
// covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fdpreserve/schema_input.h"
#include "fdpreserve/textbook.h"
#include "shapes/shapes.h"
#include "textbook_cases.h"

namespace fdpreserve::internal {

namespace {

// Feeds pairs of lists to compare_lists and checks each direction by itself: first_not_implied
// numbers dependencies of the first list that the second does not imply, and second_not_implied
// the reverse. Lists are edited as vectors of id pairs and turned back by reference::list_of
// before the call. Answers from both implementations become lines of text over names, so they
// compare directly and a mismatch prints in full. Where the reference is too slow, the long lists
// are held to facts known beforehand, such as a list being equivalent to its cover.
std::vector<reference::IdDependency> sets_of(const DependencyList& list) {
  std::vector<reference::IdDependency> sets;
  for (std::size_t i = 0; i < dependency_count(list); ++i) {
    const Dependency d = dependency_at(list, i);
    sets.push_back({ids_of(d.left), ids_of(d.right)});
  }
  return sets;
}

// Dependencies not implied, one line each, as the reference names them.
std::vector<std::string> lines(const std::vector<reference::NotImplied>& all) {
  std::vector<std::string> out;
  for (const reference::NotImplied& n : all) {
    // The reached names are compared as well as the missing ones, so a right verdict with a wrong
    // closure still fails.
    out.push_back(std::to_string(n.dependency) + " reaches " +
                  ::testing::PrintToString(n.reached) + " missing " +
                  ::testing::PrintToString(n.missing));
  }
  return out;
}

// What the door says of `list` against `other`, in the reference's names.
std::vector<std::string> reference_answer(const SchemaInput& schema,
                                          const std::vector<NotImplied>& got) {
  std::vector<reference::NotImplied> out;
  for (const NotImplied& n : got) {
    out.push_back({n.dependency, names_of(schema, n.reached),
                   names_of(schema, n.missing)});
  }
  return lines(out);
}

// In "the other way round", A reaches only itself under B->A, so the first list's dependency 0
// misses B, written "0:B". An empty left side needs the other list to derive the name from
// nothing: A->B does not imply ->B, but ->A with A->B does. A dependency with an empty right side
// is implied by any list, even an empty one.
TEST(CompareLists, TextbookCases) {
  struct Case {
    const char* name;
    const char* names;
    std::vector<const char*> first, second;
    // Per list, "dependency:missing" of each not implied.
    std::vector<std::string> first_not_implied, second_not_implied;
  };
  const Case kCases[] = {
      {"a transitive dependency more",
       "A,B,C",
       {"A->B", "B->C"},
       {"A->B", "B->C", "A->C"},
       {},
       {}},
      {"a list and its minimal cover",
       "A,B,C",
       {"A->B,C", "B->C", "A,B->C"},
       {"A->B", "B->C"},
       {},
       {}},
      {"the other way round", "A,B", {"A->B"}, {"B->A"}, {"0:B"}, {"0:A"}},
      {"an empty left side", "A,B", {"->B"}, {"A->B"}, {"0:B"}, {}},
      {"an empty left side implied by one",
       "A,B",
       {"->B", "->A"},
       {"->A", "A->B"},
       {},
       {}},
      {"empty sides are implied", "A,B", {"A->", "->"}, {}, {}, {}},
      {"only the missing names", "A,B,C", {"A->B,C"}, {"A->B"}, {"0:C"}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both lists are read as one text so that they share a name table; read apart, the same id
    // could stand for different names. The names go first, as the single component.
    std::string text = std::string(c.names) + "\n\n";
    for (const char* line : c.first) text += std::string(line) + "\n";
    for (const char* line : c.second) text += std::string(line) + "\n";
    const SchemaInput schema = read_text(text);
    const std::vector<reference::IdDependency> all =
        sets_of(schema.dependencies);
    // The split relies on each line giving exactly one dependency, including "A->" and "->". With
    // two lines in the first list and none in the second, the second range starts at the end and
    // is empty.
    const DependencyList first = reference::list_of(
        {all.begin(),
         all.begin() + static_cast<std::ptrdiff_t>(c.first.size())});
    const DependencyList second = reference::list_of(
        {all.begin() + static_cast<std::ptrdiff_t>(c.first.size()), all.end()});
    const Equivalence got = compare_lists(first, second);
    auto summary = [&](const std::vector<NotImplied>& found) {
      std::vector<std::string> out;
      for (const NotImplied& n : found) {
        // Names are joined without a separator, which stays readable because the cases use single
        // letters.
        std::string missing;
        for (AttributeId a : n.missing) missing += schema.names.name(a);
        out.push_back(std::to_string(n.dependency) + ":" + missing);
      }
      return out;
    };
    EXPECT_EQ(summary(got.first_not_implied), c.first_not_implied);
    EXPECT_EQ(summary(got.second_not_implied), c.second_not_implied);
    // equivalent() has to be true exactly when neither direction reports anything.
    EXPECT_EQ(got.equivalent(),
              c.first_not_implied.empty() && c.second_not_implied.empty());
  }
}

// A list changed a little: its lines shuffled, one dropped, one repeated,
// a right side cut, one line of another list added, or its minimal cover.
std::vector<reference::IdDependency> changed(
    const std::vector<reference::IdDependency>& sets,
    const DependencyList& list, random_inputs::Rng& rng, std::size_t names) {
  std::vector<reference::IdDependency> out = sets;
  // Shuffling comes first, so case 0 still yields a list in a new order, and the later edits work
  // on the shuffled one.
  std::shuffle(out.begin(), out.end(), rng);
  // Must not be called on an empty list: size() - 1 would wrap round to the largest value and give
  // an index out of range. Each caller tests for that first.
  auto any = [&] { return random_inputs::pick(rng, 0, out.size() - 1); };
  switch (random_inputs::pick(rng, 0, 5)) {
    case 0:
      break;
    case 1:
      if (!out.empty())
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(any()));
      break;
    case 2:
      // Pushing back an element of the same vector is valid even when the vector has to grow.
      if (!out.empty()) out.push_back(out[any()]);
      break;
    case 3:
      if (!out.empty()) {
        std::vector<AttributeId>& right = out[any()].second;
        // May leave the right side empty, which turns the dependency into one that any list
        // implies.
        if (!right.empty()) right.pop_back();
      }
      break;
    case 4: {
      // Without names there is no id to draw, and names - 1 would wrap round.
      if (names == 0) break;
      reference::IdDependency extra;
      for (int k = 0; k < 2; ++k) {
        // The first draw goes to the left side and the second to the right. Both may be the same
        // id, which gives a dependency that adds nothing.
        const auto id =
            static_cast<AttributeId>(random_inputs::pick(rng, 0, names - 1));
        (k == 0 ? extra.first : extra.second).push_back(id);
      }
      // One time in three the left side is emptied, so that dependencies with no left side are
      // added too.
      if (random_inputs::pick(rng, 0, 2) == 0) extra.first.clear();
      out.push_back(extra);
      break;
    }
    default:
      // The cover replaces the shuffled copy altogether. It is computed from `list`, so `sets` and
      // `list` must describe the same dependencies. Each cover dependency has a single name on the
      // right.
      out.clear();
      for (const CoverDependency& d : minimal_cover(list)) {
        out.push_back({d.left, {d.right}});
      }
  }
  return out;
}

TEST(CompareLists, AgreesWithTheReferenceOnRandomInputs) {
  std::size_t equivalent = 0, cases = 0;
  for (const SmallCase& c : small_cases(3000, 2)) {
    const SchemaInput& schema = c.schema;
    // Seeded with the number of the case, so the change made to one case does not depend on how
    // many draws earlier cases took.
    random_inputs::Rng rng(cases);
    const DependencyList& first = schema.dependencies;
    const DependencyList second = reference::list_of(
        changed(sets_of(first), first, rng, schema.names.count()));
    const reference::DependencyList a =
        reference::from_lists(schema.names, first);
    const reference::DependencyList b =
        reference::from_lists(schema.names, second);
    const Equivalence got = compare_lists(first, second);
    // Swapping the arguments of not_implied gives the other direction; the numbers in each answer
    // refer to its first argument.
    EXPECT_EQ(reference_answer(schema, got.first_not_implied),
              lines(reference::not_implied(a, b)))
        << show(c.text);
    EXPECT_EQ(reference_answer(schema, got.second_not_implied),
              lines(reference::not_implied(b, a)))
        << show(c.text);
    // Equivalence is also checked by a second route, comparing closures under both lists. It needs
    // the names of both, since the added or dropped dependency may hold a name that the other list
    // lacks.
    reference::AttributeSet names = reference::names_in(a);
    const reference::AttributeSet more = reference::names_in(b);
    names.insert(more.begin(), more.end());
    EXPECT_EQ(got.equivalent(), reference::closures_differ(a, b, names).empty())
        << show(c.text);
    equivalent += got.equivalent();
    ++cases;
    if (::testing::Test::HasFailure()) return;
  }
  // Both answers are met often.
  EXPECT_GT(equivalent, cases / 4);
  // Guards the mix of inputs rather than compare_lists: for 3000 cases, between 751 and 2249 must
  // be equivalent. Altering the weights in `changed` can break this while every comparison is
  // still right.
  EXPECT_LT(equivalent, cases * 3 / 4);
}

// Lists over ids far past a few thousand (so that no closure of a single
// name is kept), with no name table: the reference names each id.
TEST(CompareLists, ListsOverIdsInTheThousands) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    random_inputs::Rng rng(seed);
    // Seven ids spread over 0 to 6000 keep the table sparse, while the pool is small enough for
    // the dependencies to share names and chain. The same id may be drawn twice.
    std::vector<AttributeId> pool;
    for (int k = 0; k < 7; ++k) {
      pool.push_back(
          static_cast<AttributeId>(random_inputs::pick(rng, 0, 6000)));
    }
    // Gives between none and `most` ids, unsorted and possibly repeated, so list_of also receives
    // empty sides and duplicates.
    auto some = [&](std::size_t most) {
      std::vector<AttributeId> ids;
      for (std::size_t k = random_inputs::pick(rng, 0, most); k > 0; --k) {
        ids.push_back(pool[random_inputs::pick(rng, 0, pool.size() - 1)]);
      }
      return ids;
    };
    std::vector<reference::IdDependency> sets[2];
    for (std::vector<reference::IdDependency>& list : sets) {
      for (std::size_t k = random_inputs::pick(rng, 0, 8); k > 0; --k) {
        // Braces evaluate left to right, so the left side is always drawn before the right and a
        // seed keeps its meaning.
        list.push_back({some(2), some(2)});
      }
    }
    const DependencyList first = reference::list_of(sets[0]);
    const DependencyList second = reference::list_of(sets[1]);
    auto named = [](const DependencyList& list) {
      reference::DependencyList out;
      auto names = [](AttributeSet set) {
        reference::AttributeSet n;
        // The same "n" prefix is used wherever ids are named in this test; the answers match only
        // if id 42 is "n42" on both sides. As text "n10" sorts before "n9", which does no harm
        // because both sides sort alike.
        for (AttributeId a : set) n.insert("n" + std::to_string(a));
        return n;
      };
      for (std::size_t i = 0; i < dependency_count(list); ++i) {
        const Dependency d = dependency_at(list, i);
        out.push_back({names(d.left), names(d.right)});
      }
      return out;
    };
    auto ids_named_back = [](const std::vector<NotImplied>& all) {
      std::vector<reference::NotImplied> out;
      for (const NotImplied& n : all) {
        reference::NotImplied r{n.dependency, {}, {}};
        for (AttributeId a : n.reached)
          r.reached.insert("n" + std::to_string(a));
        for (AttributeId a : n.missing)
          r.missing.insert("n" + std::to_string(a));
        out.push_back(r);
      }
      return lines(out);
    };
    const Equivalence got = compare_lists(first, second);
    EXPECT_EQ(ids_named_back(got.first_not_implied),
              lines(reference::not_implied(named(first), named(second))))
        << "seed " << seed;
    EXPECT_EQ(ids_named_back(got.second_not_implied),
              lines(reference::not_implied(named(second), named(first))))
        << "seed " << seed;
    // The minimal cover of the first list is checked on the same sparse ids, with its sides named
    // in the same way; an empty text from check_cover means that it holds.
    std::vector<reference::CoverDependency> cover;
    for (const CoverDependency& d : minimal_cover(first)) {
      reference::CoverDependency r;
      for (AttributeId a : d.left) r.left.insert("n" + std::to_string(a));
      r.right = "n" + std::to_string(d.right);
      r.source = d.source;
      cover.push_back(r);
    }
    EXPECT_EQ(reference::check_cover(cover, named(first)), "")
        << "seed " << seed;
    if (::testing::Test::HasFailure()) return;
  }
}

SchemaInput read_shuffled(const std::string& text, std::uint64_t seed) {
  return read_text(shuffled_lines(text, seed, false));
}

// Past what the reference can go through: lists of thousands over 100
// names. A list is equivalent to its cover, and to itself shuffled, which
// reads its names in another order: the ids are mapped across by name.
// Dropping a dependency of the cover loses exactly that one.
TEST(CompareLists, LongListsAgainstTheirCoversAndShuffles) {
  const std::string text = profile_workload(3000, 100, 7);
  const SchemaInput schema = read_text(text);
  const DependencyList& list = schema.dependencies;
  const std::vector<CoverDependency> cover = minimal_cover(list);
  std::vector<reference::IdDependency> sets;
  for (const CoverDependency& d : cover) sets.push_back({d.left, {d.right}});
  EXPECT_TRUE(compare_lists(list, reference::list_of(sets)).equivalent());
  // Takes out the middle dependency, index 4 of 9 for instance; the cover must not be empty here.
  sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(sets.size() / 2));
  // What remains of the cover still follows from the full list, so the first direction is empty.
  // The second is not, because a minimal cover has no dependency that the others imply. How many
  // of the list's dependencies rest on the dropped one is not fixed, so only the presence of an
  // entry is asked for.
  const Equivalence dropped = compare_lists(reference::list_of(sets), list);
  EXPECT_TRUE(dropped.first_not_implied.empty());
  ASSERT_FALSE(dropped.second_not_implied.empty());

  const SchemaInput shuffled = read_shuffled(text, 3);
  std::vector<reference::IdDependency> renamed;
  auto id_in = [&](AttributeId a) {
    // front() relies on the name being in the original table, which holds because shuffling the
    // lines changes no name.
    return ids_named(schema, {std::string(shuffled.names.name(a))}).front();
  };
  for (const reference::IdDependency& d : sets_of(shuffled.dependencies)) {
    renamed.emplace_back();
    // Mapped ids land in the order of the shuffled table, so a side is in general no longer sorted
    // by the original ids when it reaches list_of.
    for (AttributeId a : d.first) renamed.back().first.push_back(id_in(a));
    for (AttributeId a : d.second) renamed.back().second.push_back(id_in(a));
  }
  EXPECT_TRUE(compare_lists(list, reference::list_of(renamed)).equivalent());
}

}  // namespace

}  // namespace fdpreserve::internal
