// The walks that find what a set's forms need, and the searches' closures
// that are counted without walking: each held to the plain closure, on
// seeded random inputs and the hostile shapes in small.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/forms/forms_internal.h"
#include "fdpreserve/normal_forms.h"
#include "reference_analysis.h"
#include "support/random_inputs.h"
#include "support/shapes/shapes.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using random_inputs::Rng;

// Random small inputs, the shapes the walks are for, and inputs where a
// name leads to everything (star, hub) or back along a chain.
std::vector<std::string> inputs() {
  std::vector<std::string> texts;
  for (unsigned seed = 0; seed < 300; ++seed) {
    Rng rng(seed);
    switch (seed % 6) {
      case 0:
        texts.push_back(random_inputs::chain_input(rng));
        break;
      case 1:
        texts.push_back(random_inputs::hub_input(rng));
        break;
      case 2:
        texts.push_back(random_inputs::dag_input(rng));
        break;
      case 3:
        texts.push_back(random_inputs::long_left_input(rng));
        break;
      default:
        texts.push_back(random_inputs::small_input(rng));
    }
  }
  // Closures of a component that pass through names outside it.
  texts.push_back("A,C\nB,D\n\nA->B\nB->C\nD,C->A\n");
  texts.push_back("A,E\n\nA->B\nB->C\nC,A->D\nD->E\n");
  texts.push_back(star_workload(12));
  texts.push_back(hub_workload(9));
  texts.push_back(tree_workload(40, 3));
  texts.push_back(wide_component_workload(70, false));
  texts.push_back(dag_workload(40, 40, 5, 10));
  return texts;
}

std::vector<std::vector<AttributeId>> relations_of(const SchemaInput& schema) {
  std::vector<std::vector<AttributeId>> relations;
  std::set<AttributeId> all;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    relations.push_back(ids_of(component_at(schema.decomposition, c)));
    all.insert(relations.back().begin(), relations.back().end());
  }
  relations.emplace_back(all.begin(), all.end());
  return relations;
}

// For every part of a narrow relation, its closure under the lists either
// search gives, cut to R, is the whole list's.
TEST(FormsWalk, EitherSearchClosesEveryPartAsTheWholeList) {
  using Search = FormsWalk::Search;
  for (const std::string& text : inputs()) {
    const SchemaInput schema = read_text(text);
    const reference::DependencyList list =
        reference::from_lists(schema.names, schema.dependencies);
    FormsIndex index(schema.dependencies);
    FormsWalk walk(index);
    LocalNumbers numbers;
    for (const std::vector<AttributeId>& relation : relations_of(schema)) {
      if (relation.empty() || relation.size() > 9) continue;
      // Each part of R, and its closure cut to R, by local numbers.
      const std::size_t parts = std::size_t{1} << relation.size();
      std::vector<std::size_t> want(parts, 0);
      for (std::size_t x = 1; x < parts; ++x) {
        std::vector<AttributeId> part;
        for (std::size_t i = 0; i < relation.size(); ++i) {
          if ((x >> i) & 1) part.push_back(relation[i]);
        }
        const reference::AttributeSet closed = reference::closure(
            reference::names_of(schema.names,
                                {part.data(), part.data() + part.size()}),
            list);
        for (std::size_t i = 0; i < relation.size(); ++i) {
          const std::string name =
              *reference::names_of(schema.names,
                                   {&relation[i], &relation[i] + 1})
                   .begin();
          if (closed.count(name)) want[x] |= std::size_t{1} << i;
        }
      }
      for (Search only :
           {Search::kFirstToEnd, Search::kForward, Search::kBackward}) {
        std::vector<AttributeId> names;
        std::vector<std::uint32_t> kept;
        walk.relevant(relation, &names, &kept, only);
        const LocalLists l =
            local_lists(relation, names, kept, schema.dependencies, &numbers);
        LocalClosure closer(l.dependencies);
        for (std::size_t x = 1; x < parts; ++x) {
          Mask set(l.words, 0);
          set[0] = x;
          closer.close(&set);
          ASSERT_EQ(set[0] & (parts - 1), want[x]) << show(text);
        }
      }
    }
  }
}

// What the searches count without walking is what the closure counts:
// every answer and every unit of work the same, so that a budget runs out
// where it did.
TEST(FormSearch, CountedClosuresCostWhatClosuresCost) {
  const NormalFormLimits limits;
  for (const std::string& text : inputs()) {
    const SchemaInput schema = read_text(text);
    FormsIndex index(schema.dependencies);
    FormsWalk walk(index);
    LocalNumbers numbers;
    for (const std::vector<AttributeId>& relation : relations_of(schema)) {
      std::vector<AttributeId> names;
      std::vector<std::uint32_t> kept;
      ASSERT_TRUE(walk.firing(relation, std::size_t(-1), &names, &kept));
      const LocalLists l =
          local_lists(relation, names, kept, schema.dependencies, &numbers);
      FormSearch counted(l, limits), walked(l, limits);
      // A superkey's closure (of a set not empty: that of the empty set
      // is empty and costs nothing), and each name of R alone.
      std::size_t before = walked.work();
      Mask c;
      if (l.width != 0) {
        ASSERT_TRUE(walked.closed_inside(walked.whole(), &c));
        ASSERT_TRUE(counted.closed_whole());
        ASSERT_EQ(counted.work(), walked.work() - before) << show(text);
      }
      for (std::size_t i = 0; i < l.width; ++i) {
        Mask x(l.words, 0);
        mask_set(x.data(), i);
        std::vector<std::uint32_t> closed;
        const std::size_t was = counted.work();
        before = walked.work();
        ASSERT_TRUE(
            counted.closed_names({static_cast<std::uint32_t>(i)}, &closed));
        ASSERT_TRUE(walked.closed_inside(x, &c));
        ASSERT_EQ(counted.work() - was, walked.work() - before) << show(text);
        Mask got(l.words, 0);
        for (std::uint32_t a : closed) mask_set(got.data(), a);
        walked.keep_inside(&got);
        ASSERT_EQ(got, c) << show(text);
      }
      // Shrinking the whole, name by name, as plain superkey tests would.
      Mask key = walked.whole();
      before = walked.work();
      std::size_t was = counted.work();
      for (std::size_t i = 0; i < l.width; ++i) {
        mask_reset(key.data(), i);
        bool is = false;
        ASSERT_TRUE(walked.superkey(key, &is));
        if (!is) mask_set(key.data(), i);
      }
      const std::size_t plain = walked.work() - before;
      Mask shrunk = counted.whole();
      ASSERT_TRUE(counted.shrink(&shrunk));
      EXPECT_EQ(shrunk, key) << show(text);
      EXPECT_EQ(counted.work() - was, plain) << show(text);
      // A superkey less each of its names.
      for (std::size_t i = 0; i < l.width; ++i) {
        if (!mask_test(key.data(), i)) continue;
        Mask rest = key;
        mask_reset(rest.data(), i);
        bool is = true, plain_is = true;
        was = counted.work();
        before = walked.work();
        ASSERT_TRUE(counted.superkey_without(rest, i, &is));
        ASSERT_TRUE(walked.superkey(rest, &plain_is));
        EXPECT_EQ(is, plain_is) << show(text);
        EXPECT_EQ(counted.work() - was, walked.work() - before) << show(text);
      }
    }
  }
}

// One NormalForms answers every component and the schema as a fresh call
// does, whatever the sets asked before left in its scratch.
TEST(NormalForms, ManySetsAnswerAsOne) {
  const NormalFormLimits kLimits[] = {
      NormalFormLimits(), {0, 0, 1000, 1 << 26}, {4, 64, 3, 5000}};
  for (const std::string& text : inputs()) {
    const SchemaInput schema = read_text(text);
    for (const NormalFormLimits& limits : kLimits) {
      NormalForms forms(schema.dependencies, limits);
      for (const std::vector<AttributeId>& relation : relations_of(schema)) {
        const RelationForms got = forms.of(relation);
        const RelationForms want =
            normal_form(relation, schema.dependencies, limits);
        ASSERT_EQ(got.keys, want.keys) << show(text);
        ASSERT_EQ(got.keys_complete, want.keys_complete) << show(text);
        ASSERT_EQ(got.decided, want.decided) << show(text);
        ASSERT_EQ(got.exact, want.exact) << show(text);
        if (got.decided) {
          ASSERT_EQ(got.form, want.form) << show(text);
        }
        ASSERT_EQ(got.violations.size(), want.violations.size()) << show(text);
        for (std::size_t v = 0; v < got.violations.size(); ++v) {
          EXPECT_EQ(got.violations[v].form, want.violations[v].form);
          EXPECT_EQ(got.violations[v].left, want.violations[v].left);
          EXPECT_EQ(got.violations[v].right, want.violations[v].right);
        }
      }
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
