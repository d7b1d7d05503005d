// The 3NF synthesis and the BCNF decomposition of every name of an input,
// held to what they claim by the literal reference: textbook cases with
// their exact components, then seeded random inputs of a few names and
// the example inputs, each answer checked by going through every part of
// the schema and of its components. The reference's own answers are held
// to the same checks.
#include "fdpreserve/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "reference_design.h"
#include "reference_normal_forms.h"
#include "support/example_inputs.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// Every id of the input: the names of its components and dependencies.
std::vector<AttributeId> schema_of(const SchemaInput& input) {
  std::vector<AttributeId> ids(input.names.count());
  for (std::size_t id = 0; id < ids.size(); ++id) {
    ids[id] = static_cast<AttributeId>(id);
  }
  return ids;
}

bool sorted_once(const std::vector<AttributeId>& ids) {
  return std::is_sorted(ids.begin(), ids.end()) &&
         std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

reference::AttributeSet names_of(const SchemaInput& input,
                                 const std::vector<AttributeId>& ids) {
  return reference::names_of_ids(input.names, ids);
}

reference::Synthesis as_reference(const SchemaInput& input,
                                  const Synthesis& synthesis) {
  reference::Synthesis out;
  for (const CoverDependency& d : synthesis.cover) {
    out.cover.push_back({names_of(input, d.left),
                         *names_of(input, {d.right}).begin(), d.source});
  }
  for (const SynthesisComponent& c : synthesis.components) {
    out.components.push_back(
        {names_of(input, c.names), c.groups, names_of(input, c.left), c.key});
  }
  out.never_kept = synthesis.never_kept;
  return out;
}

reference::Bcnf as_reference(const SchemaInput& input,
                             const BcnfDecomposition& bcnf) {
  reference::Bcnf out;
  for (const BcnfComponent& c : bcnf.components) {
    out.components.push_back(names_of(input, c.names));
  }
  out.split = bcnf.split;
  out.lost = bcnf.lost;
  return out;
}

// What the door says of its ids beyond the reference's checks: sorted
// sets, the BCNF decomposition's synthesis that of synthesize(), each
// component inside the one of the synthesis it is from (itself, when
// nothing was split), and each certificate true.
void expect_ids_hold(const std::string& text, const SchemaInput& input,
                     const Synthesis& synthesis,
                     const BcnfDecomposition& bcnf) {
  const reference::DependencyList list =
      reference::from_lists(input.names, input.dependencies);
  for (const CoverDependency& d : synthesis.cover) {
    EXPECT_TRUE(sorted_once(d.left)) << show(text);
  }
  for (const SynthesisComponent& c : synthesis.components) {
    EXPECT_TRUE(sorted_once(c.names)) << show(text);
    EXPECT_TRUE(sorted_once(c.left)) << show(text);
  }
  const reference::Synthesis again = as_reference(input, bcnf.synthesis);
  const reference::Synthesis first = as_reference(input, synthesis);
  EXPECT_EQ(reference::names_of(again.components),
            reference::names_of(first.components))
      << show(text);
  EXPECT_EQ(again.cover.size(), first.cover.size()) << show(text);
  for (std::size_t c = 0; c < bcnf.components.size(); ++c) {
    const BcnfComponent& component = bcnf.components[c];
    const std::string at = show(text) + " BCNF component " + std::to_string(c);
    EXPECT_TRUE(sorted_once(component.names)) << at;
    ASSERT_LT(component.from, synthesis.components.size()) << at;
    const std::vector<AttributeId>& from =
        synthesis.components[component.from].names;
    EXPECT_TRUE(std::includes(from.begin(), from.end(), component.names.begin(),
                              component.names.end()))
        << at << " is not inside the component it is from";
    if (!bcnf.split) {
      EXPECT_EQ(component.from, c) << at;
    }
    if (component.certificate == BcnfCertificate::kNoPair) {
      EXPECT_TRUE(reference::no_pair(names_of(input, component.names), list))
          << at << " has a pair";
    }
  }
}

// The door's synthesis and BCNF decomposition of every name of `text`,
// and (unless told not to) the reference's, each held to the reference's
// checks.
void expect_designs_hold(const std::string& text, const SchemaInput& input,
                         bool and_the_reference = true) {
  const std::vector<AttributeId> ids = schema_of(input);
  const reference::AttributeSet schema = names_of(input, ids);
  const reference::DependencyList list =
      reference::from_lists(input.names, input.dependencies);

  const Synthesis synthesis = synthesize(ids, input.dependencies);
  const BcnfDecomposition bcnf = bcnf_decomposition(ids, input.dependencies);
  const reference::Synthesis got = as_reference(input, synthesis);
  EXPECT_EQ(reference::check_synthesis(got, schema, list), "")
      << "synthesize: " << show(text);
  EXPECT_EQ(reference::check_bcnf(as_reference(input, bcnf), got, schema, list),
            "")
      << "bcnf_decomposition: " << show(text);
  expect_ids_hold(text, input, synthesis, bcnf);
  if (!and_the_reference) return;

  const reference::Synthesis want = reference::synthesize(schema, list);
  EXPECT_EQ(reference::check_synthesis(want, schema, list), "")
      << "reference synthesis: " << show(text);
  EXPECT_EQ(reference::check_bcnf(reference::bcnf_decomposition(schema, list),
                                  want, schema, list),
            "")
      << "reference BCNF decomposition: " << show(text);
}

// Components as text, "A,B" each, sorted: their order is the cover's.
std::vector<std::string> written(const reference::Decomposition& components) {
  std::vector<std::string> out;
  for (const reference::AttributeSet& r : components) {
    std::string line;
    for (const std::string& name : r) line += (line.empty() ? "" : ",") + name;
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Design, TextbookCases) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> synthesis;
    bool key;  // a key was added
    // Empty when nothing is split.
    std::vector<std::string> bcnf;
    std::vector<std::size_t> lost;
  };
  const Case kCases[] = {
      {"3NF, not BCNF: the split loses A,B->C",
       "A,B,C\n\nA,B->C\nC->B\n",
       {"A,B,C"},
       false,
       {"A,C", "B,C"},
       {0}},
      {"the street, city and zip",
       "Street,City,Zip\n\nStreet,City->Zip\nZip->City\n",
       {"City,Street,Zip"},
       false,
       {"City,Zip", "Street,Zip"},
       {0}},
      {"a transitive dependency: two components, both BCNF",
       "A,B,C\n\nA->B\nB->C\n",
       {"A,B", "B,C"},
       false,
       {},
       {}},
      {"no dependency: the schema is the key",
       "A,B,C\n\n",
       {"A,B,C"},
       true,
       {},
       {}},
      {"no group holds a key: one is added",
       "A,B,C,D\n\nA->B\nC->D\n",
       {"A,B", "A,C", "C,D"},
       true,
       {},
       {}},
      {"a group inside another goes",
       "A,B,C\n\nA->B,C\nB->A\n",
       {"A,B,C"},
       false,
       {},
       {}},
      {"a cycle is one component",
       "A,B\n\nA->B\nB->A\n",
       {"A,B"},
       false,
       {},
       {}},
      {"an empty left side stands for each name, and is never kept",
       "A,B,C\n\n->C\nA->B\n",
       {"A,B", "B,C"},
       false,
       {},
       {0}},
      {"an empty left side with an empty right side is kept",
       "A,B\n\n->\nA->B\n",
       {"A,B"},
       false,
       {},
       {}},
      {"the key needs a name no dependency holds",
       "A,B,C\nD\n\nA->B\nA->C\n",
       {"A,B,C", "A,D"},
       true,
       {},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SchemaInput input = read_text(c.input);
    const std::vector<AttributeId> ids = schema_of(input);
    const Synthesis synthesis = synthesize(ids, input.dependencies);
    const BcnfDecomposition bcnf = bcnf_decomposition(ids, input.dependencies);
    const reference::Synthesis got = as_reference(input, synthesis);
    EXPECT_EQ(written(reference::names_of(got.components)), c.synthesis);
    EXPECT_EQ(!synthesis.components.empty() && synthesis.components.back().key,
              c.key);
    EXPECT_EQ(bcnf.split, !c.bcnf.empty());
    EXPECT_EQ(written(as_reference(input, bcnf).components),
              c.bcnf.empty() ? c.synthesis : c.bcnf);
    EXPECT_EQ(bcnf.lost, c.lost);

    const reference::AttributeSet schema = names_of(input, ids);
    const reference::DependencyList list =
        reference::from_lists(input.names, input.dependencies);
    EXPECT_EQ(written(reference::names_of(
                  reference::synthesize(schema, list).components)),
              c.synthesis);
    const reference::Bcnf want = reference::bcnf_decomposition(schema, list);
    EXPECT_EQ(written(want.components), c.bcnf.empty() ? c.synthesis : c.bcnf);
    EXPECT_EQ(want.lost, c.lost);
    // The split ones are 3NF and not BCNF by normal_forms(), as is_bcnf()
    // says; every BCNF component is BCNF by normal_forms() too.
    for (const reference::SynthesisComponent& r : got.components) {
      EXPECT_EQ(reference::normal_forms(r.names, list).form,
                c.bcnf.empty() ? 4 : 3);
    }
    for (const reference::AttributeSet& r : want.components) {
      EXPECT_EQ(reference::normal_forms(r, list).form, 4);
    }
    expect_designs_hold(c.input, input);
  }
}

// The textbook's split from the whole schema: R(A,B,C) with A->B and
// B->C splits on B; and where a split part splits again (the door may
// split otherwise: the checks of the random inputs hold it).
TEST(Design, ReferenceSplitsTheSchema) {
  const struct {
    const char* input;
    std::vector<std::string> split;
  } kCases[] = {
      {"A,B,C\n\nA->B\nB->C\n", {"A,B", "B,C"}},
      {"A,B,C,D\n\nA,B->C,D\nC->A\nD->B\n", {"A,C", "B,D", "C,D"}},
  };
  for (const auto& c : kCases) {
    const SchemaInput input = read_text(c.input);
    const reference::DependencyList list =
        reference::from_lists(input.names, input.dependencies);
    const reference::Decomposition split =
        reference::bcnf_split({names_of(input, schema_of(input))}, list);
    EXPECT_EQ(written(split), c.split) << show(c.input);
  }
}

// Dependencies among a few names with left sides of two names and right
// sides that lead back into other left sides (A,B->C with C->B): the
// syntheses that are 3NF and not BCNF, which the shared shapes seldom
// give; now and then a left side is empty or a name in no component.
std::string overlapping_keys_input(random_inputs::Rng& rng) {
  using random_inputs::pick;
  const std::size_t count = pick(rng, 3, 6);
  auto name = [](std::size_t i) {
    return std::string(1, static_cast<char>('A' + i));
  };
  std::string text;
  const std::size_t in_components = count - pick(rng, 0, 1);
  for (std::size_t i = 0; i < in_components; ++i) {
    text += (i == 0 ? "" : ",") + name(i);
  }
  text += "\n\n";
  // Each dependency X -> Y drawn at random (names of a side distinct,
  // the right not in the left), or back from the right name of an earlier
  // one into its left side.
  auto other_than = [&](const std::vector<std::size_t>& taken) {
    std::size_t a = pick(rng, 0, count - 1);
    while (std::find(taken.begin(), taken.end(), a) != taken.end()) {
      a = (a + 1) % count;
    }
    return a;
  };
  std::vector<std::pair<std::vector<std::size_t>, std::size_t>> drawn;
  const std::size_t dependencies = pick(rng, 1, 5);
  for (std::size_t k = 0; k < dependencies; ++k) {
    std::vector<std::size_t> left;
    std::size_t right = 0;
    if (!drawn.empty() && pick(rng, 0, 1) == 0) {
      const auto& [before, to] = drawn[pick(rng, 0, drawn.size() - 1)];
      left.push_back(to);
      right = before.empty() ? other_than(left)
                             : before[pick(rng, 0, before.size() - 1)];
    } else {
      if (pick(rng, 0, 11) != 0) left.push_back(other_than(left));
      if (pick(rng, 0, 3) != 0) left.push_back(other_than(left));
      right = other_than(left);
    }
    drawn.emplace_back(left, right);
    std::string line;
    for (std::size_t a : left) line += (line.empty() ? "" : ",") + name(a);
    line += "->" + name(right);
    if (pick(rng, 0, 3) == 0) {
      std::vector<std::size_t> taken = left;
      taken.push_back(right);
      if (taken.size() < count) line += "," + name(other_than(taken));
    }
    text += line + "\n";
  }
  return text;
}

// Seeded small inputs: the shared shapes the reference can go through,
// and every third one with overlapping keys.
std::vector<std::string> small_inputs(std::size_t count) {
  using Draw = std::string (*)(random_inputs::Rng&);
  static const Draw kShapes[] = {
      random_inputs::small_input, overlapping_keys_input,
      random_inputs::join_input,  random_inputs::small_input,
      overlapping_keys_input,     random_inputs::near_input,
      random_inputs::dag_input,   overlapping_keys_input,
      random_inputs::chain_input, random_inputs::grid_input,
      overlapping_keys_input,     random_inputs::far_chain_input};
  std::vector<std::string> texts;
  for (std::uint64_t seed = 0; texts.size() < count; ++seed) {
    random_inputs::Rng rng(seed * 104729 + 11);
    std::string text = kShapes[seed % std::size(kShapes)](rng);
    if (read_text(text).names.count() > 7) continue;
    texts.push_back(std::move(text));
  }
  return texts;
}

// The door's answers on every input, the reference's on every fourth (it
// is held to the same checks only to show they are sound).
TEST(Design, HoldsOnRandomInputs) {
  const std::vector<std::string> texts = small_inputs(2000);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    expect_designs_hold(texts[i], read_text(texts[i]), i % 4 == 0);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Design, HoldsOnTheExampleInputs) {
  for (const std::filesystem::path& file : example_inputs()) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    SCOPED_TRACE(file.filename().string());
    expect_designs_hold(text, read_text(text));
  }
}

}  // namespace

}  // namespace fdpreserve::internal
