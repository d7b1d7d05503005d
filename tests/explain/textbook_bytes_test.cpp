// The door's textbook runs on bytes (textbook_of_bytes,
// equivalence_of_bytes, and the counterexamples in explain_bytes's
// summary) give what the program gives of files of those bytes: the same
// cover lines, steps, projections, comparison and columns, and their
// summaries cut to their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/explain.h"
#include "support/example_inputs.h"
#include "support/process_harness.h"
#include "support/temp_dir.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Texts of the summary are JSON strings, the program's are bytes: they are
// compared where the two are the same, on inputs of ASCII alone.
bool ascii(const std::string& bytes) {
  // Where char is signed, a byte such as 0xC3 is negative and would pass as below 128, so it is
  // made unsigned before the comparison.
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 128;
  });
}

// The line feeds are dropped, and one at the very end adds no empty line: "a\nb\n" gives two
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Empty fields are kept, so positions stay fixed: "a\t\tb" gives three fields, and a line without
// a tab gives itself as the only field.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
       start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

class TextbookBytes : public ProcessTest {};

// The door runs once and the program twice, as text and as JSON. The JSON output checks totals,
// line numbers and names; the text output checks the cover's bytes and the wording of steps and
// projections.
TEST_F(TextbookBytes, ClosureCoverAndProjectionsAreTheProgramsOwn) {
  for (const fs::path& file : example_inputs()) {
    const std::string name = file.filename().string();
    const std::string bytes = read_file(file);
    ExplainOptions options;
    options.closure = "A,B";
    options.cover = true;
    options.project = true;
    options.threads = 1;
    const TextbookOfBytes r =
        textbook_of_bytes(bytes, options, SummaryLimits(), {});
    const std::vector<std::string> args = {"--closure", "A,B", "--cover",
                                           "--project", file.string()};
    std::vector<std::string> json_args = args;
    // Inserting at the front leaves the file path last and each option beside its value.
    json_args.insert(json_args.begin(), "--json");
    const ProcessResult text = run(FDPRESERVE_EXPLAIN_BINARY, args);
    const ProcessResult doc = run(FDPRESERVE_EXPLAIN_BINARY, json_args);
    if (!r.message.empty()) {
      // The program gives the same message, and no output.
      EXPECT_NE(text.err.find(r.message), std::string::npos) << name;
      EXPECT_EQ(text.out, "") << name;
      continue;
    }
    const json summary = json::parse(r.summary);
    const json expected = json::parse(doc.out);
    // The cover: its lines are the program's after its heading.
    const std::string heading = "cover: ";
    // This finds the last line that starts with the heading; adding 1 steps over the line feed
    // before it. If the heading opens the text, rfind gives npos, and adding 1 wraps to 0, which
    // is the right place too.
    const std::size_t at = text.out.rfind("\n" + heading) + 1;
    // Everything after the heading line is taken, so this relies on the cover being the last
    // section of the text.
    const std::string cover = text.out.substr(text.out.find('\n', at) + 1);
    EXPECT_TRUE(r.cover == cover) << name;
    EXPECT_EQ(summary["cover_total"], expected["cover"].size()) << name;
    // The closure, step by step.
    const json& closure = summary["closure"];
    const json& expected_closure = expected["closure"];
    EXPECT_EQ(closure["of"], expected_closure["of"]) << name;
    EXPECT_EQ(closure["names"], expected_closure["names"]) << name;
    ASSERT_EQ(closure["steps_total"], expected_closure["steps"].size());
    std::vector<std::string> step_lines;
    for (const std::string& line : lines_of(text.out)) {
      // Searching backwards from position 0 can match only there, which makes this a test for a
      // prefix.
      if (line.rfind("step ", 0) == 0) step_lines.push_back(line);
    }
    // The text lists the steps uncut, so this also requires that the default limits cut no
    // example's steps. The loop below indexes both lists by the same k.
    ASSERT_EQ(step_lines.size(), closure["steps"].size()) << name;
    for (std::size_t k = 0; k < step_lines.size(); ++k) {
      const json& step = closure["steps"][k];
      EXPECT_EQ(step["line"], expected_closure["steps"][k]["line"]) << name;
      EXPECT_EQ(step["adds"], expected_closure["steps"][k]["adds"]) << name;
      if (ascii(bytes)) {
        // The dependency's text is the third field of a step line, at index 2.
        EXPECT_EQ(fields_of(step_lines[k])[2], step["text"]) << name;
      }
    }
    // Each component's projection, its lines those of the program's block.
    const json& components = summary["components"];
    ASSERT_EQ(components.size(), expected["components"].size()) << name;
    EXPECT_EQ(summary["components_total"], components.size()) << name;
    const std::vector<std::string> lines = lines_of(text.out);
    // This finds the first projection heading. From there the iterator moves through the text in
    // step with the components, so both must come in the same order.
    auto block = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
      return l.rfind("projection of line ", 0) == 0;
    });
    for (std::size_t c = 0; c < components.size(); ++c) {
      const json& mine = components[c];
      const json& theirs = expected["components"][c];
      EXPECT_EQ(mine["line"], theirs["line"]) << name;
      EXPECT_EQ(mine["projection_complete"], theirs["projection_complete"]);
      ASSERT_EQ(mine["projection_total"], theirs["projection"].size()) << name;
      ASSERT_EQ(mine["projection"].size(), theirs["projection"].size());
      ASSERT_NE(block, lines.end()) << name;
      for (std::size_t k = 0; k < mine["projection"].size(); ++k) {
        const json& d = mine["projection"][k];
        EXPECT_EQ(d["line"], theirs["projection"][k]["line"]) << name;
        if (ascii(bytes)) {
          // The heading is at offset 0, so dependency k of the projection is at 1 + k.
          EXPECT_EQ(block[1 + k], d["text"]) << name;
        }
      }
      // Skips the heading and its dependencies to reach the next heading: after a projection of
      // two dependencies it moves by 3. The cast matches the iterator's signed distance type.
      block += 1 + static_cast<std::ptrdiff_t>(mine["projection"].size());
    }
  }
}

TEST(TextbookBytesSummary, CutsItsListsAndAnswersOnlyWhatIsAsked) {
  // A chain: the closure of a0 takes every step, each projection of a
  // component of three names keeps two dependencies.
  std::string bytes;
  // With i at 0, 2 and 4 the components are a0,a1,a2 then a2,a3,a4 then a4,a5,a6, neighbours
  // sharing one name.
  for (int i = 0; i < 6; i += 2) {
    bytes += "a" + std::to_string(i) + ",a" + std::to_string(i + 1) + ",a" +
             std::to_string(i + 2) + "\n";
  }
  bytes += "\n";
  for (int i = 0; i < 6; ++i) {
    bytes += "a" + std::to_string(i) + "->a" + std::to_string(i + 1) + "\n";
  }
  SummaryLimits limits;
  // This limit also cuts the closure's steps: six are counted below and two are listed.
  limits.dependencies = 2;
  limits.components = 2;
  limits.projection_dependencies = 1;
  ExplainOptions options;
  options.closure = "a0";
  options.project = true;
  options.threads = 1;
  const TextbookOfBytes r = textbook_of_bytes(bytes, options, limits, {});
  ASSERT_TRUE(r.message.empty());
  const json summary = json::parse(r.summary);
  // An answer that was not asked for has no key at all, rather than a zero or an empty list.
  EXPECT_FALSE(summary.contains("cover_total"));
  EXPECT_EQ(r.cover, "");
  EXPECT_EQ(summary["closure"]["steps_total"], 6);
  ASSERT_EQ(summary["closure"]["steps"].size(), 2u);
  EXPECT_EQ(summary["closure"]["steps"][1]["text"], "a1->a2");
  EXPECT_EQ(summary["closure"]["steps"][1]["line"], 6);
  EXPECT_EQ(summary["components_total"], 3);
  ASSERT_EQ(summary["components"].size(), 2u);
  // The second component keeps a2->a3 and a3->a4; the total says 2 while the limit of 1 lists only
  // the first.
  EXPECT_EQ(summary["components"][1]["projection_total"], 2);
  EXPECT_EQ(summary["components"][1]["projection"],
            json::parse(R"([{"line": 7, "text": "a2->a3"}])"));
  // The cover alone.
  ExplainOptions cover;
  cover.cover = true;
  cover.threads = 1;
  const TextbookOfBytes c = textbook_of_bytes(bytes, cover, limits, {});
  // Comparing the whole object makes a stray closure or components key fail as well.
  EXPECT_EQ(json::parse(c.summary), json::parse(R"({"cover_total": 6})"));
  // The limits cut the summary but not the cover: all six lines are there though the dependency
  // limit is 2. No link of the chain follows from the others, so none is dropped.
  EXPECT_EQ(lines_of(c.cover).size(), 6u);
}

// The modulo pairs the last file with the first, so every file is compared both with itself and
// with a neighbour, in text and in JSON.
TEST_F(TextbookBytes, ComparisonIsTheProgramsOwn) {
  const std::vector<fs::path> files = example_inputs();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Each file beside itself and beside the next one.
    for (const fs::path& other : {files[i], files[(i + 1) % files.size()]}) {
      const std::string name =
          files[i].filename().string() + " " + other.filename().string();
      for (bool as_json : {false, true}) {
        ExplainOptions options;
        options.json = as_json;
        options.threads = 1;
        const EquivalenceOfBytes r =
            equivalence_of_bytes(read_file(files[i]), read_file(other), options,
                                 SummaryLimits(), {});
        // The order is reversed from the call above: the program takes the second list as the
        // option's value and the first list as its input file.
        std::vector<std::string> args = {"--equivalent", other.string(),
                                         files[i].string()};
        if (as_json) args.insert(args.begin(), "--json");
        const ProcessResult p = run(FDPRESERVE_EXPLAIN_BINARY, args);
        if (!r.message.empty()) {
          EXPECT_NE(p.err.find(r.message), std::string::npos) << name;
          continue;
        }
        EXPECT_TRUE(r.output == p.out) << name;
        const json summary = json::parse(r.summary);
        // Status 0 means equivalent and 1 means not, in both output forms.
        EXPECT_EQ(p.status, summary["equivalent"] ? 0 : 1) << name;
        // Plain text has no document to parse, so the fields are compared only for JSON.
        if (!as_json) continue;
        const json expected = json::parse(p.out);
        EXPECT_EQ(summary["equivalent"], expected["equivalent"]) << name;
        // The program's list is whole, so equality here also needs the default limits to leave the
        // summary's list uncut.
        EXPECT_EQ(summary["not_implied"], expected["not_implied"]) << name;
        EXPECT_EQ(summary["not_implied_total"], expected["not_implied"].size());
      }
    }
  }
}

TEST(EquivalenceBytesSummary, CutsTheListInTheOrderOfTheLists) {
  // Of the four dependencies not implied, the first list's two come
  // first; the second's components section is empty.
  const std::string first = "A,B\n\nA->B\nB->A\nA->C\n";
  // From the first list, A->B and A->C fail here because this list gives A nothing. From this one,
  // C->A and C->B fail because C is on no left side in the first list.
  const std::string second = "\nB->A\nC->A\nC->B\n";
  SummaryLimits limits;
  limits.dependencies = 2;
  ExplainOptions options;
  options.threads = 1;
  const EquivalenceOfBytes r =
      equivalence_of_bytes(first, second, options, limits, {});
  ASSERT_TRUE(r.message.empty());
  EXPECT_EQ(json::parse(r.summary), json::parse(R"({
      "equivalent": false, "not_implied_total": 4, "not_implied": [
      {"input": 1, "line": 3, "text": "A->B", "reached": ["A"],
       "missing": ["B"]},
      {"input": 1, "line": 5, "text": "A->C", "reached": ["A"],
       "missing": ["C"]}]})"));
  // The limit of 2 cuts only the summary; the text still has a line for each of the four
  // dependencies and one more.
  EXPECT_EQ(lines_of(r.output).size(), 5u);
  EXPECT_EQ(lines_of(r.output)[2],
            "input 2 line 3\tC->A\treached: C\tmissing: A");
  // Equivalent lists, the second holding what the first implies.
  const EquivalenceOfBytes same = equivalence_of_bytes(
      first, "\nA->C\nA->B\nB->A\nB->C\n", options, limits, {});
  // The first list has no line B->C but reaches it through B->A and A->C, so lists of three and
  // four dependencies are equivalent.
  EXPECT_EQ(json::parse(same.summary),
            json::parse(R"({"equivalent": true, "not_implied_total": 0,
                            "not_implied": []})"));
  EXPECT_EQ(same.output, "equivalent: yes\n");
}

TEST_F(TextbookBytes, CounterexamplesAreTheColumnsTheTextShows) {
  // A lost dependency over few names, and one over more than the text
  // shows, its other columns counted.
  std::string wide = "A,B\nB,C\n";
  for (int i = 0; i < 15; ++i) wide += "N" + std::to_string(i) + ",";
  wide += "C\n\nA->B\nA->C\n";
  // N14 gets no dependency, so the closure of A holds 17 of the 18 names, all but N14. A->C is
  // still lost: within the components A reaches only B, and B leads nowhere.
  for (int i = 0; i < 14; ++i) wide += "C->N" + std::to_string(i) + "\n";
  std::vector<std::string> cases = {wide};
  for (const fs::path& file : example_inputs())
    cases.push_back(read_file(file));
  for (const std::string& bytes : cases) {
    ExplainOptions options;
    // The counterexamples option is left alone here, yet the summary is expected to hold one for
    // each lost dependency; only the program is asked for them by option.
    options.json = true;
    options.threads = 1;
    const ExplainedBytes r = explain_bytes(bytes, options, SummaryLimits(), {});
    if (!r.message.empty()) continue;
    // Each case overwrites the same file, so the program must run before the next case is written.
    write_file(path("input.txt"), bytes);
    const ProcessResult p = run(FDPRESERVE_EXPLAIN_BINARY,
                                {"--counterexamples", path("input.txt")});
    // Each "counterexample" line and its two rows, in order.
    std::vector<std::vector<std::string>> shown;
    for (const std::string& line : lines_of(p.out)) {
      // Other lines of the output are dropped, which leaves three in a row for each lost
      // dependency: the head with the column names, then the two rows.
      if (line.rfind("counterexample\t", 0) == 0 ||
          line.rfind("row ", 0) == 0) {
        shown.push_back(fields_of(line));
      }
    }
    // k indexes lines of shown, not dependencies, and always stands on a head line when a lost
    // dependency is reached.
    std::size_t k = 0;
    const json summary = json::parse(r.summary);
    for (const json& d : summary["dependencies"]) {
      ASSERT_EQ(d.contains("counterexample"), !d["preserved"]);
      if (d["preserved"]) continue;
      const json& c = d["counterexample"];
      ASSERT_LT(k + 2, shown.size() + 1);
      const std::vector<std::string>& head = shown[k];
      const std::size_t width = c["columns"].size();
      const bool elided = c["other_agree"] != 0 || c["other_differ"] != 0;
      // The head holds its label, one field per column and, when columns are left out, a closing
      // note: three columns with none left out make four fields.
      ASSERT_EQ(head.size(), 1 + width + (elided ? 1 : 0)) << show(bytes);
      if (ascii(bytes)) {
        for (std::size_t j = 0; j < width; ++j) {
          EXPECT_EQ(head[1 + j], c["columns"][j]);
        }
      }
      if (elided) {
        EXPECT_EQ(head.back(), "(" + std::to_string(width) + " of " +
                                   c["columns_total"].dump() +
                                   " columns; of the others, " +
                                   c["other_agree"].dump() + " agree and " +
                                   c["other_differ"].dump() + " differ)");
      }
      for (int row = 0; row < 2; ++row) {
        const std::vector<std::string>& cells = shown[k + 1 + row];
        for (std::size_t j = 0; j < width; ++j) {
          // Field 0 is the row's label. dump() writes a number as bare digits but a string with
          // quotes, so the match needs the summary's cells to be numbers.
          EXPECT_EQ(cells[1 + j], c["rows"][row][j].dump());
        }
      }
      k += 3;
    }
    // Every printed line must have been used, so a counterexample the program shows and the
    // summary lacks fails here.
    EXPECT_EQ(k, shown.size()) << show(bytes);
  }
}

}  // namespace

}  // namespace fdpreserve::internal
