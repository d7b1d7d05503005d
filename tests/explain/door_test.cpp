// The door's runs on bytes write what the program writes of a file of
// those bytes, with the same options, and their summaries agree with it:
// the counts, the rows cut to their limit, the phases told in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fdpreserve/explain.h"
#include "support/example_inputs.h"
#include "support/process_harness.h"
#include "support/temp_dir.h"

namespace fdpreserve::internal {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Most checks here run the same input twice, once through explain_bytes or repair_bytes in the
// test's own process and once through the built program, then compare the output bytes and tie the
// exit status to counts in the JSON summary. The tests on summaries build their input in memory
// and start no program, so they need no fixture. They set limits below the input's real sizes, to
// tell a cut list from its uncut total. Each call runs on one thread, and its message must be
// empty before its summary is parsed.
class ExplainBytes : public ProcessTest {};

TEST_F(ExplainBytes, WriteWhatTheProgramWrites) {
  const struct {
    std::vector<std::string> args;
    bool why, json, lossless, normal_forms;
  } cases[] = {
      {{}, false, false, false, false},
      {{"--why", "--lossless"}, true, false, true, false},
      {{"--json"}, false, true, false, false},
      {{"--json", "--normal-forms"}, false, true, false, true},
      {{"--normal-forms"}, false, false, false, true},
  };
  const std::vector<fs::path> files = example_inputs();
  // Without this floor, an empty list of examples would let the loop run zero times and the test
  // pass.
  ASSERT_GT(files.size(), 8u);
  for (const fs::path& file : files) {
    const std::string bytes = read_file(file);
    for (const auto& c : cases) {
      ExplainOptions options;
      options.why = c.why;
      options.json = c.json;
      options.lossless = c.lossless;
      options.normal_forms = c.normal_forms;
      options.threads = 1;
      const ExplainedBytes r =
          explain_bytes(bytes, options, SummaryLimits(), {});
      // The file path goes last, so args[0] is an option whenever there is more than one argument;
      // the plain case has only the path and is named "plain" instead.
      std::vector<std::string> args = c.args;
      args.push_back(file.string());
      const ProcessResult p = run(FDPRESERVE_EXPLAIN_BINARY, args);
      const std::string name = file.filename().string() + " " +
                               (args.size() > 1 ? args[0] : "plain");
      ASSERT_TRUE(r.message.empty()) << name;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole outputs; the name
      // alone tells which run failed.
      EXPECT_TRUE(r.output == p.out) << name;
      const json summary = json::parse(r.summary);
      // Preserving 3 of 5 dependencies must give status 1, while 0 of 0 counts as all and gives 0.
      const bool all = summary["preserved"] == summary["total"];
      EXPECT_EQ(p.status, all ? 0 : 1) << name;
    }
    ExplainOptions options;
    options.threads = 1;
    const RepairedBytes r = repair_bytes(bytes, options, SummaryLimits(), {});
    const ProcessResult p =
        run(FDPRESERVE_EXPLAIN_BINARY, {"--repair", file.string()});
    ASSERT_TRUE(r.message.empty()) << file;
    EXPECT_TRUE(r.repaired == p.out) << file;
    const json summary = json::parse(r.summary);
    // For a repair the status follows the unrepairable count alone, whatever number of
    // dependencies was lost before it.
    EXPECT_EQ(p.status, summary["unrepairable"] == 0 ? 0 : 1) << file;
  }
}

TEST(ExplainBytesSummary, CutsItsListsAndTellsItsPhases) {
  std::string bytes = "A,B\nB,C\nC,D\n\n";
  // Only two distinct dependencies occur, 1500 times each, so a total of 3000 shows that repeated
  // lines are counted one by one.
  for (int i = 0; i < 3000; ++i) bytes += i % 2 ? "A->C\n" : "A->D\n";
  ExplainOptions options;
  options.json = true;
  options.threads = 1;
  SummaryLimits limits;
  limits.dependencies = 2;
  limits.components = 1;
  std::vector<std::string> phases;
  std::vector<std::size_t> done;
  const ExplainedBytes r =
      explain_bytes(bytes, options, limits,
                    [&](const char* phase, std::size_t d, std::size_t of) {
                      // One entry is added per call, so a phase that reports several times appears
                      // several times in the list.
                      phases.push_back(phase);
                      if (phases.back() == "deriving") {
                        EXPECT_EQ(of, 3000u);
                        done.push_back(d);
                      }
                    });
  ASSERT_TRUE(r.message.empty());
  const json summary = json::parse(r.summary);
  EXPECT_EQ(summary["total"], 3000);
  EXPECT_EQ(summary["dependencies"].size(), 2u);
  EXPECT_EQ(summary["components_total"], 3);
  EXPECT_EQ(summary["components"].size(), 1u);
  EXPECT_EQ(json::parse(r.output)["total"], 3000);
  // Progress comes after each 1024 dependencies and once more at the end, where the last 952 do
  // not fill a step.
  const std::vector<std::size_t> expected_done = {1024, 2048, 3000};
  EXPECT_EQ(done, expected_done);
  // The size is asserted first because front, back and index 1 are read from the list below.
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), "reading");
  EXPECT_EQ(phases[1], "testing");
  EXPECT_EQ(phases.back(), "chasing");
}

// The summary's tableau is the first rows and columns of the document's,
// row by row: with one name on each left side the chase hands the tableau
// back made as it is read, and with two as symbols kept whole.
TEST(ExplainBytesTableau, SummaryCutFromTheDocument) {
  const std::string one_left = "A,B\nB,C\nC,D\nA,D\nE\nE,F\n\nB->C\nE->A\n";
  const std::string two_left = "A,B\nB,C\nC,D\nA,D\nE\nE,F\n\nB,F->C\nE->A\n";
  for (const std::string& bytes : {one_left, two_left}) {
    ExplainOptions options;
    options.json = true;
    options.threads = 1;
    SummaryLimits limits;
    // The input has six components and the six names A to F, so 4 and 3 cut the tableau in both
    // directions.
    limits.tableau_rows = 4;
    limits.tableau_columns = 3;
    const ExplainedBytes r = explain_bytes(bytes, options, limits, {});
    ASSERT_TRUE(r.message.empty());
    const json document = json::parse(r.output)["tableau"];
    const json summary = json::parse(r.summary)["tableau"];
    EXPECT_EQ(summary["rows_total"], 6);
    EXPECT_EQ(summary["columns_total"], 6);
    ASSERT_EQ(summary["rows"].size(), 4u);
    for (std::size_t row = 0; row < 4; ++row) {
      const json& symbols = summary["rows"][row]["symbols"];
      ASSERT_EQ(symbols.size(), 3u);
      for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(symbols[j], document["rows"][row]["symbols"][j])
            << bytes << " row " << row << " column " << j;
      }
    }
    // Rows differ, so a summary of one row read again would show.
    EXPECT_NE(summary["rows"][0]["symbols"], summary["rows"][1]["symbols"]);
  }
}

}  // namespace

}  // namespace fdpreserve::internal
