// The closures of one set: under a few locally numbered dependencies, and
// under the whole list as ids, both held to the literal reference; and
// under the local dependencies with some left out, name by name.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "analysis/closure/closure_internal.h"
#include "reference_analysis.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using random_inputs::Rng;

// The whole list, with each id its own local number.
LocalDependencies local_of(const SchemaInput& schema) {
  LocalDependencies local(schema.names.count());
  for (std::size_t k = 0; k < dependency_count(schema.dependencies); ++k) {
    const Dependency d = dependency_at(schema.dependencies, k);
    for (AttributeId a : d.left) local.add_left(a);
    for (AttributeId a : d.right) local.add_right(a);
    local.end_dependency();
  }
  local.index_uses();
  return local;
}

// Closes `ids` both ways with `closer` (which is reused, so that what one
// closure leaves must not touch the next) and holds both to the reference.
// Closing again costs the same work; the empty set costs none.
void expect_closes(const std::string& text, const SchemaInput& schema,
                   LocalClosure* closer, const std::vector<AttributeId>& ids) {
  const std::size_t names = schema.names.count();
  const reference::DependencyList list =
      reference::from_lists(schema.names, schema.dependencies);
  const AttributeSet set{ids.data(), ids.data() + ids.size()};
  const reference::AttributeSet want =
      reference::closure(reference::names_of(schema.names, set), list);
  const std::vector<AttributeId> whole = list_closure(set, schema.dependencies);
  EXPECT_EQ(reference::names_of(schema.names,
                                {whole.data(), whole.data() + whole.size()}),
            want)
      << show(text);
  Mask local;
  mask_clear(&local, names);
  for (AttributeId a : ids) mask_set(local.data(), a);
  const Mask seed = local;
  const std::size_t before = closer->work;
  closer->close(&local);
  const std::size_t work = closer->work - before;
  std::vector<AttributeId> closed;
  for (std::size_t i = 0; i < names; ++i) {
    if (mask_test(local.data(), i))
      closed.push_back(static_cast<AttributeId>(i));
  }
  EXPECT_EQ(reference::names_of(schema.names,
                                {closed.data(), closed.data() + closed.size()}),
            want)
      << show(text);
  Mask again = seed;
  closer->close(&again);
  EXPECT_EQ(again, local) << show(text);
  EXPECT_EQ(closer->work - before - work, work) << show(text);
  if (ids.empty()) {
    EXPECT_EQ(work, 0u) << show(text);
  }
}

// Every part of the names of small inputs with every oddity (empty sides
// and names, duplicates, names no dependency holds).
TEST(LocalClosure, EveryPartOfSmallInputsAgrees) {
  Rng rng(41);
  for (int round = 0; round < 150; ++round) {
    const std::string text = random_inputs::small_input(rng);
    const SchemaInput schema = read_text(text);
    const LocalDependencies local = local_of(schema);
    LocalClosure closer(local);
    const std::size_t names = schema.names.count();
    for (std::size_t part = 0; part < (std::size_t{1} << names); ++part) {
      std::vector<AttributeId> ids;
      for (std::size_t i = 0; i < names; ++i) {
        if ((part >> i) & 1) ids.push_back(static_cast<AttributeId>(i));
      }
      expect_closes(text, schema, &closer, ids);
    }
  }
}

// Names past one word: a few names at random, and all of them.
TEST(LocalClosure, SetsWiderThanAWordAgree) {
  Rng rng(43);
  for (int round = 0; round < 60; ++round) {
    const std::string text = random_inputs::wide_input(rng);
    const SchemaInput schema = read_text(text);
    const LocalDependencies local = local_of(schema);
    LocalClosure closer(local);
    const std::size_t names = schema.names.count();
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<AttributeId> ids;
      for (std::size_t i = 0; i < names; ++i) {
        if (trial == 0 || random_inputs::pick(rng, 0, 20) == 0) {
          ids.push_back(static_cast<AttributeId>(i));
        }
      }
      expect_closes(text, schema, &closer, ids);
    }
  }
}

// Whether a name is reached with some dependencies left out: every part
// and every name of small inputs, a random few dependencies off, against
// the reference under the list without them; one closer for all, so that
// what one question leaves must not touch the next.
TEST(LocalClosure, ReachesWithDependenciesLeftOut) {
  Rng rng(47);
  for (int round = 0; round < 150; ++round) {
    const std::string text = random_inputs::small_input(rng);
    const SchemaInput schema = read_text(text);
    const LocalDependencies local = local_of(schema);
    LocalClosure closer(local);
    const std::size_t names = schema.names.count();
    const reference::DependencyList list =
        reference::from_lists(schema.names, schema.dependencies);
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<std::uint8_t> off(list.size());
      reference::DependencyList on;
      for (std::size_t k = 0; k < list.size(); ++k) {
        off[k] = random_inputs::pick(rng, 0, 2) == 0;
        if (off[k] == 0) on.push_back(list[k]);
      }
      for (std::size_t part = 0; part < (std::size_t{1} << names); ++part) {
        std::vector<AttributeId> ids;
        for (std::size_t i = 0; i < names; ++i) {
          if ((part >> i) & 1) ids.push_back(static_cast<AttributeId>(i));
        }
        const reference::AttributeSet want = reference::closure(
            reference::names_of(schema.names,
                                {ids.data(), ids.data() + ids.size()}),
            on);
        for (AttributeId a = 0; a < names; ++a) {
          EXPECT_EQ(closer.reaches(ids, {a}, off),
                    want.count(std::string(schema.names.name(a))) == 1)
              << show(text) << " part " << part << " name " << a;
        }
        // All the names at once: false but for the whole set, and then
        // the whole closure reached.
        std::vector<AttributeId> all(names);
        std::iota(all.begin(), all.end(), AttributeId{0});
        const bool whole = closer.reaches(ids, all, off);
        EXPECT_EQ(whole, want.size() == names)
            << show(text) << " part " << part;
        if (!whole) {
          std::vector<AttributeId> reached = closer.reached();
          EXPECT_EQ(reference::names_of(
                        schema.names,
                        {reached.data(), reached.data() + reached.size()}),
                    want)
              << show(text) << " part " << part;
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
