// fdpreserve-explain on seeded random inputs: its lines, its JSON document
// and its repairs agree with the textbook analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "explain_fixture.h"
#include "support/expected_texts.h"

namespace fdpreserve::internal {

namespace fs = std::filesystem;
using namespace std::string_literals;
using nlohmann::json;

namespace {

// On random inputs, the lines printed are those the textbook analysis
// gives: every lost dependency with its Z and its missing names.
TEST_F(Explain, AgreesWithTheTextbookAnalysis) {
  // The seed is fixed, so a failing input comes up again on the next run.
  random_inputs::Rng rng(7);
  for (int i = 0; i < 300; ++i) {
    const RandomCase c = random_case(rng, i);
    const std::string& text = c.text;
    const std::vector<std::string>& lines = c.lines;
    const auto& components = c.components;
    const auto& list = c.list;
    const std::size_t first = components.size() + 1;
    std::string expected;
    std::size_t preserved = 0;
    auto names = [](const reference::AttributeSet& set) {
      std::string out;
      for (const std::string& name : set) {
        // Comparing addresses finds the first element even when that element is the empty name:
        // the set of the empty name and A must read ",A", which a test for an empty `out` would
        // turn into "A".
        if (&name != &*set.begin()) out += ',';
        out += name;
      }
      return out;
    };
    for (std::size_t d = 0; d < list.size(); ++d) {
      reference::AttributeSet z = reference::reach(list[d], components, list);
      reference::AttributeSet missing;
      // set_difference needs both ranges in the same order, which the sets give.
      std::set_difference(list[d].right.begin(), list[d].right.end(), z.begin(),
                          z.end(), std::inserter(missing, missing.end()));
      // An empty right side lands here too: nothing can be missing from it, so it counts as
      // preserved and gets no line.
      if (missing.empty()) {
        ++preserved;
        continue;
      }
      expected += std::to_string(first + d + 1) + "\t" + lines[first + d] +
                  "\treached: " + names(z) + "\tmissing: " + names(missing) +
                  "\n";
    }
    expected += "preserved: " + std::to_string(preserved) + " of " +
                std::to_string(list.size()) + "\n";
    ProcessResult r = explain(text);
    ASSERT_EQ(show(r.out), show(expected)) << show(text);
    // With no dependencies both counts are 0, and the status must be 0.
    ASSERT_EQ(r.status, preserved == list.size() ? 0 : 1) << show(text);
  }
}

// On random inputs: the JSON document parses and agrees with the textbook
// analysis and with the text of --why; the repaired input keeps every
// component and dependency and preserves all but the empty-left ones.
TEST_F(Explain, JsonAndRepairsAgreeWithTheTextbookAnalysis) {
  random_inputs::Rng rng(11);
  for (int round = 0; round < 150; ++round) {
    const RandomCase c = random_case(rng, round);
    const std::string& text = c.text;
    const std::vector<std::string>& lines = c.lines;
    const auto& components = c.components;
    const auto& list = c.list;
    const std::size_t first = components.size() + 1;

    ProcessResult j = explain(text, {"--json"});
    // With exceptions turned off, a malformed document comes back as a discarded value, so the
    // assertion below can show the input that caused it.
    json doc = json::parse(j.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << show(text) << show(j.out);
    ProcessResult why = explain(text, {"--why"});
    std::vector<std::string> text_lines;
    for (std::size_t at = 0; at < why.out.size();) {
      std::size_t end = why.out.find('\n', at);
      text_lines.push_back(why.out.substr(at, end - at));
      at = end + 1;
    }
    // One line for each dependency, in input order, and the count at the end; the loop below
    // indexes text_lines by dependency and relies on this.
    ASSERT_EQ(text_lines.size(), list.size() + 1) << show(text);

    std::size_t preserved = 0, hopeless = 0;
    ASSERT_EQ(doc["dependencies"].size(), list.size()) << show(text);
    for (std::size_t d = 0; d < list.size(); ++d) {
      const json& item = doc["dependencies"][d];
      const bool kept = reference::preserves(list[d], components, list);
      const std::string prefix =
          std::to_string(first + d + 1) + "\t" + lines[first + d] + "\t";
      EXPECT_EQ(item["line"], first + d + 1) << show(text);
      EXPECT_EQ(item["text"], as_json_text(lines[first + d])) << show(text);
      EXPECT_EQ(item["left"], names_json(list[d].left)) << show(text);
      EXPECT_EQ(item["right"], names_json(list[d].right)) << show(text);
      EXPECT_EQ(item["preserved"], kept) << show(text);
      // rfind from position 0 tests for a prefix: the line number, the dependency's text and the
      // verdict must match, while the steps or names after them are not compared here.
      EXPECT_EQ(text_lines[d].rfind(
                    prefix + (kept ? "derivation: " : "reached: "), 0),
                0u)
          << show(text) << show(text_lines[d]);
      if (kept) {
        ++preserved;
        EXPECT_TRUE(item.contains("steps")) << show(text);
      } else {
        reference::AttributeSet z = reference::reach(list[d], components, list);
        reference::AttributeSet missing;
        std::set_difference(list[d].right.begin(), list[d].right.end(),
                            z.begin(), z.end(),
                            std::inserter(missing, missing.end()));
        EXPECT_EQ(item["reached"], names_json(z)) << show(text);
        EXPECT_EQ(item["missing"], names_json(missing)) << show(text);
      }
      // From an empty left side nothing is ever reached, so no added component can preserve such a
      // dependency unless its right side is empty as well.
      if (list[d].left.empty() && !list[d].right.empty()) ++hopeless;
    }
    EXPECT_EQ(doc["preserved"], preserved) << show(text);
    EXPECT_EQ(doc["total"], list.size()) << show(text);
    reference::Chase chase = reference::chase(components, list);
    EXPECT_EQ(doc["lossless"], chase.lossless) << show(text);
    if (chase.lossless) {
      // The chase counts rows from 0, the document from 1.
      EXPECT_EQ(doc["distinguished_row"], chase.row + 1) << show(text);
    } else {
      const json& tableau = doc["tableau"];
      ASSERT_EQ(tableau["rows"].size(), components.size()) << show(text);
      for (std::size_t col = 0; col < tableau["columns"].size(); ++col) {
        // The columns are the names in order of first appearance; each
        // must be one of the chase's with the same symbols.
        bool found = false;
        for (const auto& [name, symbols] : chase.symbols) {
          // The document holds names as UTF-8 text, so the chase's raw bytes are converted before
          // they are compared.
          if (as_json_text(name) != tableau["columns"][col]) continue;
          bool same = true;
          for (std::size_t r = 0; r < components.size(); ++r) {
            const int symbol = symbols[r];
            // A negative symbol is the distinguished one, written "a"; the others are row indices
            // from 0, so 1 reads "b2".
            const std::string want =
                symbol < 0 ? "a" : "b" + std::to_string(symbol + 1);
            same = same && tableau["rows"][r]["symbols"][col] == want;
          }
          found = found || same;
        }
        EXPECT_TRUE(found) << show(text) << " column " << col;
      }
    }
    EXPECT_EQ(text_lines.back(), "preserved: " + std::to_string(preserved) +
                                     " of " + std::to_string(list.size()))
        << show(text);
    // Both modes answer the same preservation question, so their exit statuses must agree.
    EXPECT_EQ(j.status, why.status) << show(text);

    ProcessResult fixed = explain(text, {"--repair"});
    EXPECT_EQ(fixed.status, hopeless == 0 ? 0 : 1) << show(text);
    SchemaInput repaired = read_text(fixed.out);
    // The repaired text is read afresh and compared as sets of names, so it does not matter how
    // either reading numbers them.
    auto new_components =
        reference::from_lists(repaired.names, repaired.decomposition);
    auto new_list =
        reference::from_lists(repaired.names, repaired.dependencies);
    // Must stop here on failure: the unsigned subtraction below would wrap around, and std::equal
    // would read past the end of new_components.
    ASSERT_GE(new_components.size(), components.size()) << show(text);
    // At most one component is added for each lost dependency, and fewer when one serves several:
    // {B,C} alone repairs both B->C and B,D->C.
    EXPECT_LE(new_components.size() - components.size(),
              list.size() - preserved)
        << show(text);
    // The old components must come first and in their old order; added ones may only follow them.
    EXPECT_TRUE(std::equal(components.begin(), components.end(),
                           new_components.begin()))
        << show(text) << show(fixed.out);
    ASSERT_EQ(new_list.size(), list.size()) << show(text) << show(fixed.out);
    for (std::size_t d = 0; d < list.size(); ++d) {
      EXPECT_EQ(new_list[d].left, list[d].left) << show(fixed.out);
      EXPECT_EQ(new_list[d].right, list[d].right) << show(fixed.out);
    }
    // The count uses the repaired lists alone, so it also shows that the added components really
    // preserve what was lost.
    EXPECT_EQ(reference::count_preserved(new_components, new_list),
              list.size() - hopeless)
        << show(text) << show(fixed.out);
    // The EXPECT checks let a round run to its end; leaving after the first bad round keeps the
    // report to one input.
    if (HasFailure()) return;
  }
}

}  // namespace

}  // namespace fdpreserve::internal
