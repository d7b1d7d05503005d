// fdpreserve-explain end to end: the lost dependencies, one line each, and
// a count, compared byte for byte with the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "expected_texts.h"
#include "process_harness.h"
#include "random_inputs.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

fs::path fixture(const std::string& name) {
  return fs::path(FDPRESERVE_FIXTURES) / name;
}

class Explain : public ProcessTest {
 protected:
  ProcessResult run_explain(const std::vector<std::string>& args,
                            const RunOptions& options = RunOptions()) const {
    return run(FDPRESERVE_EXPLAIN_BINARY, args, options);
  }
  // Runs the companion on `input`, written to a file.
  ProcessResult explain(const std::string& input) const {
    write_file(path("input"), input);
    return run_explain({path("input").string()});
  }
};

struct ExplainCase {
  std::string input;
  std::string out;
  int status;
};

TEST_F(Explain, LostDependencies) {
  const ExplainCase cases[] = {
      {"A,B\nA,C\n\nA->B\nB->C\n",
       "5\tB->C\treached: B\tmissing: C\npreserved: 1 of 2\n", 1},
      // A chain with its middle link missing: D reaches C, no further.
      {"A,B\nB,C\nC,D\n\nD->C\nB->A\nD->A\n",
       "7\tD->A\treached: C,D\tmissing: A\npreserved: 2 of 3\n", 1},
      // An empty left side reaches nothing.
      {"A,B\n\n->B\nA->B\n",
       "3\t->B\treached: \tmissing: B\npreserved: 1 of 2\n", 1},
      // CR LF, the empty name, and names with spaces and high bytes, all
      // sorted byte by byte.
      {"A, x,\xE9\r\nB,\r\n\r\n\xE9,A->B\r\n,A->B, x\r\n",
       "4\t\xE9,A->B\treached: A,\xE9\tmissing: B\n"
       "5\t,A->B, x\treached: ,A\tmissing: \x20x,B\npreserved: 0 of 2\n",
       1},
      {"A,B\nB,C\n\nC->B\nB->A\nC->A\n", "preserved: 3 of 3\n", 0},
      {"", "preserved: 0 of 0\n", 0},
  };
  for (const ExplainCase& c : cases) {
    ProcessResult r = explain(c.input);
    EXPECT_EQ(show(r.out), show(c.out)) << show(c.input);
    EXPECT_EQ(r.status, c.status) << show(c.input);
    EXPECT_EQ(r.err, "") << show(c.input);
  }
}

TEST_F(Explain, Trouble) {
  fs::create_directory(path("dir"));
  struct Trouble {
    std::vector<std::string> args;
    std::string err;
  };
  const Trouble cases[] = {
      {{}, kTooFewArguments},
      {{path("missing").string()}, kInputNotOpened},
      {{path("dir").string()}, kInputNotOpened},
      {{"/proc/self/mem"}, kInputNotRead},
  };
  for (const Trouble& c : cases) {
    ProcessResult r = run_explain(c.args);
    EXPECT_EQ(r.status, 2) << c.args.size();
    EXPECT_EQ(r.err, c.err) << c.args.size();
    EXPECT_EQ(r.out, "") << c.args.size();
  }
  if (fs::exists("/dev/full")) {
    RunOptions full;
    full.output_path = "/dev/full";
    ProcessResult r = run_explain({fixture("lost.txt").string()}, full);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, kOutputNotWritten);
  }
}

// On random inputs, the lines printed are those the textbook analysis
// gives: every lost dependency with its Z and its missing names.
TEST_F(Explain, AgreesWithTheTextbookAnalysis) {
  random_inputs::Rng rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string text = i % 2 ? random_inputs::small_input(rng)
                             : random_inputs::chain_input(rng);
    std::vector<std::string> lines;
    SchemaInput schema = read_text(text, &lines);
    auto components = reference::from_lists(schema.names, schema.decomposition);
    auto list = reference::from_lists(schema.names, schema.dependencies);
    const std::size_t first = components.size() + 1;
    std::string expected;
    std::size_t preserved = 0;
    auto names = [](const reference::AttributeSet& set) {
      std::string out;
      for (const std::string& name : set) {
        if (&name != &*set.begin()) out += ',';
        out += name;
      }
      return out;
    };
    for (std::size_t d = 0; d < list.size(); ++d) {
      reference::AttributeSet z = reference::reach(list[d], components, list);
      reference::AttributeSet missing;
      std::set_difference(list[d].right.begin(), list[d].right.end(), z.begin(),
                          z.end(), std::inserter(missing, missing.end()));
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
    ASSERT_EQ(r.status, preserved == list.size() ? 0 : 1) << show(text);
  }
}

}  // namespace
