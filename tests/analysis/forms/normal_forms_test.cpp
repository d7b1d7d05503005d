// Keys and normal forms, held to the literal reference: the textbook
// cases, then seeded random inputs, both where every part is closed and
// through the searches past that width.
#include "fdpreserve/normal_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reference_normal_forms.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using random_inputs::Rng;

// Collecting into a set leaves the ids ascending with each one once, however many components share
// a name: "A,B" and "B,C" give A, B, C. A name that only dependencies mention is not included.
std::vector<AttributeId> union_of_components(const SchemaInput& schema) {
  std::set<AttributeId> all;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    for (AttributeId a : component_at(schema.decomposition, c)) all.insert(a);
  }
  return {all.begin(), all.end()};
}

// The result is a set, so a repeated id collapses: a component "A,A,B" becomes {A, B}. The checks
// below therefore compare relations and keys without regard to repeats or id order.
reference::AttributeSet names(const SchemaInput& schema,
                              const std::vector<AttributeId>& ids) {
  return reference::names_of(schema.names,
                             {ids.data(), ids.data() + ids.size()});
}

// Ranks the forms from weakest to strongest on the scale that the reference's `form` uses, so that
// they can be compared and subtracted. A value outside the four cases gives 0, which is below
// every form.
int form_number(NormalForm form) {
  switch (form) {
    case NormalForm::kFirst:
      return 1;
    case NormalForm::kSecond:
      return 2;
    case NormalForm::kThird:
      return 3;
    case NormalForm::kBoyceCodd:
      return 4;
  }
  return 0;
}

// Everything `normal_form` says of `relation` must hold by the reference:
// each key is one, a complete list is all of them, a decided form is the
// form, and each certificate holds. Exact answers must be complete.
void expect_agrees(const std::string& text, const SchemaInput& schema,
                   const std::vector<AttributeId>& relation,
                   const NormalFormLimits& limits) {
  const reference::DependencyList list =
      reference::from_lists(schema.names, schema.dependencies);
  const reference::AttributeSet r = names(schema, relation);
  const reference::Forms want = reference::normal_forms(r, list);
  const RelationForms got = normal_form(relation, schema.dependencies, limits);
  // As sets of sets, both key lists compare without regard to the order in which keys were found.
  const std::set<reference::AttributeSet> want_keys(want.keys.begin(),
                                                    want.keys.end());
  std::set<reference::AttributeSet> got_keys;
  for (const std::vector<AttributeId>& key : got.keys) {
    EXPECT_TRUE(std::is_sorted(key.begin(), key.end())) << show(text);
    EXPECT_EQ(want_keys.count(names(schema, key)), 1u) << show(text);
    got_keys.insert(names(schema, key));
  }
  // A key reported twice would collapse in the set and make it smaller than the list.
  EXPECT_EQ(got_keys.size(), got.keys.size()) << show(text);
  // A list cut short by the limits is held only to the checks above: what it holds are keys, each
  // listed once.
  if (got.keys_complete) {
    EXPECT_EQ(got_keys, want_keys) << show(text);
  }
  if (got.exact) {
    EXPECT_TRUE(got.decided) << show(text);
    EXPECT_TRUE(got.keys_complete) << show(text);
  }
  if (got.decided) {
    EXPECT_EQ(form_number(got.form), want.form) << show(text);
    // One certificate for each form that fails: first normal form needs three (BCNF, 3NF, 2NF),
    // BCNF none. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(got.violations.size(), static_cast<std::size_t>(4 - want.form))
        << show(text);
  }
  // Starts above BCNF's 4 so that the first certificate passes; after that the numbers must
  // strictly fall. The loop also runs when the form is undecided, since a certificate that is
  // given must hold either way.
  int last = 5;
  for (const FormViolation& v : got.violations) {
    const int form = form_number(v.form);
    EXPECT_LT(form, last) << show(text);  // BCNF first, a form once
    last = form;
    const reference::AttributeSet x = names(schema, v.left);
    // `v.right` is a single id, so the set has one element to take. The name is copied because the
    // set is gone at the end of the statement.
    const std::string a = names(schema, {v.right}).begin()->c_str();
    const reference::AttributeSet closed = reference::closure(x, list);
    // What every violation needs: left side X and name A lie within R, X gives A without
    // containing it, and X is no superkey. That alone breaks BCNF; the lower forms need more.
    EXPECT_TRUE(std::includes(r.begin(), r.end(), x.begin(), x.end()));
    EXPECT_EQ(r.count(a), 1u) << show(text);
    EXPECT_EQ(closed.count(a), 1u) << show(text);
    EXPECT_EQ(x.count(a), 0u) << show(text);
    EXPECT_FALSE(reference::is_superkey(x, r, list)) << show(text);
    // 3NF excuses a right side that is in some key, so a certificate against 3NF or 2NF must name
    // one that is in none.
    if (form <= 3) {
      EXPECT_EQ(want.prime.count(a), 0u) << show(text);
    }
    // For 2NF, X must also be a proper part of a key. With A,B->C and A->C the key is {A,B}, and X
    // = {A} with C on the right is such a certificate.
    if (form == 2) {
      EXPECT_TRUE(std::any_of(want.keys.begin(), want.keys.end(),
                              [&](const reference::AttributeSet& k) {
                                return k != x &&
                                       std::includes(k.begin(), k.end(),
                                                     x.begin(), x.end());
                              }))
          << show(text);
    }
  }
}

TEST(NormalForms, TextbookCases) {
  struct Case {
    const char* name;
    const char* input;
    std::size_t component;  // or, past the last, the schema
    // Names within a key are joined in name order, hence "J,S", while the keys themselves must
    // come in the order listed here.
    std::vector<std::string> keys;
    NormalForm form;
  };
  // In the first case T->J makes {S,T} a key and S,J->T makes {S,J} one. Every name is then in a
  // key, so 3NF holds, but T alone is no superkey, so T->J breaks BCNF.
  const Case kCases[] = {
      {"3NF not BCNF",
       "S,T,J\n\nS,J->T\nT->J\n",
       0,
       {"S,T", "J,S"},
       NormalForm::kThird},
      {"2NF violated through a partial key",
       "A,B,C\n\nA,B->C\nA->C\n",
       0,
       {"A,B"},
       NormalForm::kFirst},
      {"2NF, not 3NF (a transitive dependency)",
       "A,B,C\n\nA->B\nB->C\n",
       0,
       {"A"},
       NormalForm::kSecond},
      {"BCNF", "A,B\n\nA->B\n", 0, {"A"}, NormalForm::kBoyceCodd},
      {"no dependency: the whole relation is the key",
       "A,B,C\n\n",
       0,
       {"A,B,C"},
       NormalForm::kBoyceCodd},
      {"through a name outside the component",
       "A,B\nB,C\n\nA->C\nC->B\n",
       0,
       {"A"},
       NormalForm::kBoyceCodd},
      {"a projection that is not BCNF",
       "A,B,C\nC,D\n\nA->D\nD->B\n",
       0,
       {"A,C"},
       NormalForm::kFirst},
      {"empty names", ",A\n\n->A\n", 0, {""}, NormalForm::kBoyceCodd},
      {"empty left side: every non-empty part reaches B",
       "A,B,C\n\n->B\n",
       0,
       {"A,C"},
       NormalForm::kFirst},
      {"a component that repeats a name",
       "A,A,B\n\nB->A\n",
       0,
       {"B"},
       NormalForm::kBoyceCodd},
      {"the schema's keys",
       "A,B\nB,C\n\nA->B\nB->C\n",
       2,
       {"A"},
       NormalForm::kSecond},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SchemaInput schema = read_text(c.input);
    // An index equal to the component count selects the union: the last case has two components
    // and asks for 2.
    const std::vector<AttributeId> relation =
        c.component < component_count(schema.decomposition)
            ? ids_of(component_at(schema.decomposition, c.component))
            : union_of_components(schema);
    const RelationForms forms = normal_form(relation, schema.dependencies);
    std::vector<std::string> keys;
    for (const std::vector<AttributeId>& key : forms.keys) {
      std::string joined;
      for (const std::string& name : names(schema, key)) {
        joined += (joined.empty() ? "" : ",") + name;
      }
      keys.push_back(joined);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_TRUE(forms.exact && forms.decided);
    EXPECT_EQ(forms.form, c.form);
    // The default limits must settle each case exactly, as checked above; the second set need only
    // agree with the reference wherever it gives an answer.
    for (const NormalFormLimits& limits :
         {NormalFormLimits(), NormalFormLimits{0, 0, 1000, 1 << 26}}) {
      expect_agrees(c.input, schema, relation, limits);
    }
  }
}

// Thousands of random inputs, each component and the schema, exactly and
// through the searches (all width past the exact one), with the searches'
// budget ample or nearly none.
TEST(NormalForms, AgreeWithTheReferenceOnRandomInputs) {
  // Order matters: the entry at index 1, the searches with an ample budget, is the one counted at
  // the end.
  const NormalFormLimits kLimits[] = {
      NormalFormLimits(),
      {0, 0, 1000, 1 << 26},
      {0, 0, 2, 1 << 26},
      {0, 0, 1000, 30},
  };
  std::size_t decided_past = 0, searched = 0;
  // Each input has its own generator, so a seed reproduces its input without running the ones
  // before it. Every third seed gives a chain.
  for (unsigned seed = 0; seed < 2000; ++seed) {
    Rng rng(seed);
    const std::string text = seed % 3 == 2 ? random_inputs::chain_input(rng)
                                           : random_inputs::small_input(rng);
    const SchemaInput schema = read_text(text);
    std::vector<std::vector<AttributeId>> relations;
    for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
      relations.push_back(ids_of(component_at(schema.decomposition, c)));
    }
    relations.push_back(union_of_components(schema));
    for (const std::vector<AttributeId>& relation : relations) {
      if (relation.size() > 8) continue;  // the reference is exponential
      for (const NormalFormLimits& limits : kLimits) {
        expect_agrees(text, schema, relation, limits);
        // Stops at the first bad input instead of repeating the failure over thousands more.
        if (::testing::Test::HasFailure()) return;
      }
      // Counts relations, not runs: one for each relation narrow enough for the reference,
      // whatever the number of limits tried.
      ++searched;
      if (normal_form(relation, schema.dependencies, kLimits[1]).decided) {
        ++decided_past;
      }
    }
  }
  // The searches settle a good share of these small cases.
  EXPECT_GT(decided_past, searched / 4);
}

}  // namespace

}  // namespace fdpreserve::internal
