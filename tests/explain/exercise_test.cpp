// fdpreserve-explain --exercise: every input it prints has each property
// asked, as the reference analysis finds it on the text parsed here; its
// --json holds that input and the companion's own answers for it; the
// same ask gives the same bytes; a malformed or unmet ask gets its message
// and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "fdpreserve/explain.h"
#include "fdpreserve/messages.h"
#include "reference_analysis.h"
#include "reference_normal_forms.h"
#include "support/process_harness.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

using nlohmann::json;
namespace ref = reference;

// The printed input parsed by this test alone: component lines up to the
// first empty line, then dependency lines "L->R", names split at commas.
struct ParsedInput {
  ref::Decomposition components;
  ref::DependencyList dependencies;
  bool well_formed = true;
};

ref::AttributeSet split(const std::string& list) {
  ref::AttributeSet names;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    names.insert(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

ParsedInput parse(const std::string& text) {
  ParsedInput parsed;
  bool in_components = true;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {  // every line ends in a line feed
      parsed.well_formed = false;
      break;
    }
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (in_components) {
      if (line.empty()) {
        in_components = false;
      } else {
        parsed.components.push_back(split(line));
      }
      continue;
    }
    const std::size_t arrow = line.find("->");
    if (arrow == std::string::npos) {
      parsed.well_formed = false;
      continue;
    }
    parsed.dependencies.push_back(
        {split(line.substr(0, arrow)), split(line.substr(arrow + 2))});
  }
  if (in_components) parsed.well_formed = false;
  return parsed;
}

struct Asked {
  int names = -1;  // -1: free
  int dependencies = -1;
  int components = -1;
  int lost = -1;
  int lossless = -1;  // 1 lossless, 0 lossy
  int form = -1;      // 1 to 4 for 1NF to BCNF
};

// Every property of `asked` checked on `text`, and the shape every input
// printed has: non-empty components holding every name, dependencies
// distinct, each with a non-empty left side and a name on the right
// outside it, names of one capital letter.
void expect_has_asked(const std::string& text, const Asked& asked,
                      const std::string& what) {
  SCOPED_TRACE(what + "\n" + text);
  const ParsedInput input = parse(text);
  ASSERT_TRUE(input.well_formed);
  ASSERT_FALSE(input.components.empty());
  std::set<std::string> names;
  for (const ref::AttributeSet& c : input.components) {
    EXPECT_FALSE(c.empty());
    names.insert(c.begin(), c.end());
  }
  for (const ref::Dependency& d : input.dependencies) {
    EXPECT_FALSE(d.left.empty());
    EXPECT_FALSE(std::includes(d.left.begin(), d.left.end(), d.right.begin(),
                               d.right.end()));
    for (const ref::AttributeSet* side : {&d.left, &d.right}) {
      for (const std::string& name : *side) {
        EXPECT_EQ(names.count(name), 1u) << name << " in no component";
      }
    }
  }
  for (std::size_t i = 0; i < input.dependencies.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(input.dependencies[i].left == input.dependencies[j].left &&
                   input.dependencies[i].right == input.dependencies[j].right);
    }
  }
  for (const std::string& name : names) {
    EXPECT_TRUE(name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') << name;
  }
  if (asked.names >= 0) {
    EXPECT_EQ(names.size(), std::size_t(asked.names));
  }
  if (asked.components >= 0) {
    EXPECT_EQ(input.components.size(), std::size_t(asked.components));
  }
  if (asked.dependencies >= 0) {
    EXPECT_EQ(input.dependencies.size(), std::size_t(asked.dependencies));
  }
  if (asked.lost >= 0) {
    EXPECT_EQ(input.dependencies.size() -
                  ref::count_preserved(input.components, input.dependencies),
              std::size_t(asked.lost));
  }
  if (asked.lossless >= 0) {
    EXPECT_EQ(ref::chase(input.components, input.dependencies).lossless,
              asked.lossless == 1);
  }
  if (asked.form >= 0) {
    int lowest = 4;
    for (const ref::AttributeSet& c : input.components) {
      lowest = std::min(lowest, ref::normal_forms(c, input.dependencies).form);
    }
    EXPECT_EQ(lowest, asked.form);
  }
}

class Exercise : public ProcessTest {
 protected:
  ProcessResult exercise(const std::string& asked,
                         bool answer_key = false) const {
    std::vector<std::string> args = {"--exercise", asked};
    if (answer_key) args.push_back("--json");
    return run(FDPRESERVE_EXPLAIN_BINARY, args);
  }
};

TEST_F(Exercise, PrintsAnInputWithEveryPropertyAsked) {
  const struct {
    const char* asked;
    Asked want;
  } cases[] = {
      {"names=6,dependencies=5,components=3,lost=1,lossy,form=3NF,seed=7",
       {6, 5, 3, 1, 0, 3}},
      // The hard conjunctions. The reference's forms go through every part
      // of every part, so a component of twelve names takes it seconds:
      // with the forms asked, eight names; without, twelve.
      {"names=8,dependencies=8,lost=1,lossless,form=BCNF", {8, 8, -1, 1, 1, 4}},
      {"names=8,dependencies=8,lost=1,lossless,form=BCNF,seed=3",
       {8, 8, -1, 1, 1, 4}},
      {"names=8,dependencies=8,components=2,lost=0,lossless,form=BCNF",
       {8, 8, 2, 0, 1, 4}},
      {"names=8,dependencies=8,components=8,lost=0,lossy,form=BCNF",
       {8, 8, 8, 0, 0, 4}},
      {"names=8,dependencies=8,components=4,lost=4,lossless,form=3NF,seed=9",
       {8, 8, 4, 4, 1, 3}},
      {"names=8,dependencies=8,components=3,lost=0,lossless,form=2NF",
       {8, 8, 3, 0, 1, 2}},
      {"names=8,dependencies=8,lost=3,lossless,form=1NF,seed=5",
       {8, 8, -1, 3, 1, 1}},
      {"names=12,dependencies=12,lost=1,lossless", {12, 12, -1, 1, 1, -1}},
      {"names=12,dependencies=12,components=2,lost=0,lossless",
       {12, 12, 2, 0, 1, -1}},
      {"names=12,dependencies=12,components=12,lost=2,lossy,seed=4",
       {12, 12, 12, 2, 0, -1}},
      {"names=12,dependencies=12,lost=12,lossy", {12, 12, -1, 12, 0, -1}},
      {"form=2NF,lossy,seed=11", {-1, -1, -1, -1, 0, 2}},
      {"names=3,components=1,form=1NF", {3, -1, 1, -1, -1, 1}},
      // The smallest inputs: one name and no dependency, and two names
      // each in a component of its own, the join lost.
      {"names=1", {1, -1, -1, -1, -1, -1}},
      {"names=2,dependencies=0,components=2,lossy", {2, 0, 2, -1, 0, -1}},
      {"dependencies=0,lost=0,lossless", {-1, 0, -1, 0, 1, -1}},
      {"lost=2,seed=18446744073709551615", {-1, -1, -1, 2, -1, -1}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const ProcessResult r = exercise(c.asked);
    ASSERT_EQ(r.status, 0) << c.asked << ": " << r.err;
    EXPECT_EQ(r.err, "");
    expect_has_asked(r.out, c.want, c.asked);
    // The door gives the very bytes the program prints.
    const ExerciseBytes bytes = exercise_bytes(c.asked, false);
    EXPECT_EQ(bytes.message, "");
    EXPECT_EQ(bytes.input, r.out) << c.asked;
    EXPECT_EQ(bytes.answers, "");
  }
}

TEST_F(Exercise, JsonHoldsTheInputAndTheCompanionsAnswersForIt) {
  for (const char* asked :
       {"names=6,dependencies=5,components=3,lost=1,lossy,form=3NF,seed=7",
        "names=4,lossless,seed=2", ""}) {
    SCOPED_TRACE(asked);
    const ProcessResult text = exercise(asked);
    const ProcessResult r = exercise(asked, true);
    ASSERT_EQ(r.status, 0) << r.err;
    const json key = json::parse(r.out);
    EXPECT_EQ(key["exercise"]["input"], text.out);
    write_file(path("input"), text.out);
    const ProcessResult answers =
        run(FDPRESERVE_EXPLAIN_BINARY,
            {"--json", "--lossless", "--normal-forms", path("input").string()});
    EXPECT_EQ(key["answers"], json::parse(answers.out));
    EXPECT_GE(key["exercise"]["tries"], 1);
    EXPECT_EQ(exercise_bytes(asked, true).answers, r.out);
  }
  const json key = json::parse(
      exercise("names=6,dependencies=5,components=3,lost=1,lossy,form=3NF,"
               "seed=7",
               true)
          .out);
  EXPECT_EQ(key["exercise"]["asked"],
            json::parse(R"({"names": 6, "dependencies": 5, "components": 3,
                            "lost": 1, "join": "lossy", "form": "3NF"})"));
  EXPECT_EQ(key["exercise"]["seed"], 7);
  // The seed left out is 1, and nothing is asked.
  const json free_key = json::parse(exercise("", true).out);
  EXPECT_EQ(free_key["exercise"]["asked"], json::object());
  EXPECT_EQ(free_key["exercise"]["seed"], 1);
}

TEST_F(Exercise, TheSameAskGivesTheSameBytesAndSeedsDiffer) {
  const char* asked = "names=8,dependencies=7,lost=2,lossless,form=3NF";
  const ProcessResult first = exercise(asked);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(exercise(asked).out, first.out);
  EXPECT_EQ(exercise_bytes(asked, false).input, first.out);
  EXPECT_EQ(exercise(std::string(asked) + ",seed=1").out, first.out);
  // The order of the items does not matter, only what they ask.
  EXPECT_EQ(exercise("form=3NF,lossless,lost=2,dependencies=7,names=8").out,
            first.out);
  std::set<std::string> seen = {first.out};
  for (int seed = 2; seed <= 5; ++seed) {
    const ProcessResult r =
        exercise(std::string(asked) + ",seed=" + std::to_string(seed));
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(seen.insert(r.out).second) << "seed " << seed;
  }
  // The draws are the program's own, the same bytes on every platform.
  EXPECT_EQ(exercise("names=4,dependencies=3,components=2,lost=1,seed=7").out,
            "A,B,D\nA,B,C\n\nD->B,C\nC,D->B\nA->B,D\n");
}

TEST_F(Exercise, MalformedAsksGetTheirMessage) {
  for (const char* asked : {"names",          "names=",
                            "names=0",        "names=27",
                            "names=x",        "names=+5",
                            "names=-1",       "names=5,names=5",
                            "lossless,lossy", "lossy,lossy",
                            "form=4NF",       "form=bcnf",
                            "foo=1",          "Lossless",
                            "seed=-1",        "seed=18446744073709551616",
                            "seed=1,seed=1",  ",",
                            "names=5,",       ",names=5",
                            "names=5,,lossy", "dependencies=65",
                            "components=0",   "components=65",
                            "lost=65",        " names=5",
                            "names=5 "}) {
    const ProcessResult r = exercise(asked);
    EXPECT_EQ(r.status, 2) << asked;
    EXPECT_EQ(show(r.err), show(kExerciseNotUnderstood)) << asked;
    EXPECT_EQ(r.out, "") << asked;
    EXPECT_EQ(exercise_bytes(asked, true).message, kExerciseNotUnderstood);
  }
  // The command line: --exercise takes no INPUT and no option but --json,
  // and comes once.
  const std::string usage =
      run(FDPRESERVE_EXPLAIN_BINARY, {"--no-such-option"}).err;
  ASSERT_NE(usage.find("--exercise PROPERTIES"), std::string::npos);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--exercise", "names=3", "input"},
           {"--exercise", "names=3", "--why"},
           {"--exercise", "names=3", "--lossless"},
           {"--repair", "--exercise", "names=3"},
           {"--exercise", "names=3", "--equivalent", "other"},
           {"--exercise", "names=3", "--exercise", "names=4"},
           {"--exercise"}}) {
    const ProcessResult r = run(FDPRESERVE_EXPLAIN_BINARY, args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, usage) << args.back();
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Exercise, UnmetAsksGetTheBudgetMessage) {
  // The first few are seen at once; the last ones take the search's
  // whole budget of small drafts.
  for (const char* asked :
       {"names=2,components=1,lost=1", "components=1,lossy",
        "dependencies=1,lost=2", "names=1,dependencies=1",
        "names=2,dependencies=3", "names=2,components=4", "names=2,form=2NF",
        "names=3,dependencies=0,form=3NF"}) {
    const ProcessResult r = exercise(asked);
    EXPECT_EQ(r.status, 2) << asked;
    EXPECT_EQ(show(r.err), show(kExerciseNotFound)) << asked;
    EXPECT_EQ(r.out, "") << asked;
  }
  EXPECT_EQ(exercise_bytes("components=1,lossy", false).message,
            kExerciseNotFound);
}

}  // namespace

}  // namespace fdpreserve::internal
