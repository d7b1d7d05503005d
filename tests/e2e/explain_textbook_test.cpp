// fdpreserve-explain's textbook modes end to end: closures with their
// steps (--closure), minimal covers (--cover), projections (--project),
// counterexamples (--counterexamples) and the comparison of two lists
// (--equivalent), in text and JSON, byte for byte with the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "explain_fixture.h"
#include "support/expected_texts.h"

namespace fdpreserve::internal {

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct ModeCase {
  std::vector<std::string> options;
  std::string input;
  std::string out;
  int status;
};

// Runs every case: its standard output and status, nothing on standard
// error.
class TextbookModes : public Explain {
 protected:
  template <std::size_t N>
  void expect_modes(const ModeCase (&cases)[N]) {
    for (const ModeCase& c : cases) {
      std::string what = show(c.input);
      for (const std::string& option : c.options) what += " " + option;
      ProcessResult r = explain(c.input, c.options);
      EXPECT_EQ(show(r.out), show(c.out)) << what;
      EXPECT_EQ(r.status, c.status) << what;
      EXPECT_EQ(r.err, "") << what;
    }
  }
};

TEST_F(TextbookModes, Closures) {
  const std::string chain = "A,B\nB,C\nC,D\n\nA->B\nB->C\nC->D\n";
  const std::string empty_left = "A,B\n\n->B\nA->B\n";
  const ModeCase cases[] = {
      // Each step fires once the one before it added its left side.
      {{"--closure", "A"},
       chain,
       "preserved: 3 of 3\nclosure of {A}: {A,B,C,D}\n"
       "step 1\tline 5\tA->B\tadds B\n"
       "step 2\tline 6\tB->C\tadds C\n"
       "step 3\tline 7\tC->D\tadds D\n",
       0},
      // NAMES as a component line writes them: "" is the empty set, ","
      // the empty name, a comma at the end adds nothing, names the input
      // lacks are names all the same.
      {{"--closure", ""},
       empty_left,
       "3\t->B\treached: \tmissing: B\npreserved: 1 of 2\n"
       "closure of {}: {}\n",
       1},
      {{"--closure", ","},
       empty_left,
       "3\t->B\treached: \tmissing: B\npreserved: 1 of 2\n"
       "closure of {}: {,B}\nstep 1\tline 3\t->B\tadds B\n",
       1},
      {{"--closure", "Y,X,"},
       chain,
       "preserved: 3 of 3\nclosure of {X,Y}: {X,Y}\n",
       0},
      // A name the closure adds to the input's is no column of the
      // tableau.
      {{"--lossless", "--closure", "Z"},
       "A,B\nB,C\n\nA->B\n",
       "preserved: 1 of 1\nlossless: no\ntableau:\tA\tB\tC\n"
       "line 1\ta\ta\tb1\nline 2\tb2\ta\ta\nclosure of {Z}: {Z}\n",
       0},
      {{"--closure", "C,,C"},
       chain,
       "preserved: 3 of 3\nclosure of {,C}: {,C,D}\n"
       "step 1\tline 7\tC->D\tadds D\n",
       0},
  };
  expect_modes(cases);
}

TEST_F(TextbookModes, CoversAndProjections) {
  // 22 names, past the exact width, and a name outside that links two.
  std::string wide = "a0", sorted_wide = "a0,a1";
  for (int i = 1; i < 22; ++i) wide += ",a" + std::to_string(i);
  for (int i : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                2,  20, 21, 3,  4,  5,  6,  7,  8,  9}) {
    sorted_wide += ",a" + std::to_string(i);
  }
  const ModeCase cases[] = {
      // A->C follows from A->B and B->C; B is extraneous in A,B->D.
      {{"--cover"},
       "A,B,C,D\n\nA->B,C\nB->C\nA,B->D\n",
       "preserved: 3 of 3\ncover: 3 dependencies\nA->B\nB->C\nA->D\n",
       0},
      // Each line reads back as its sets: the empty name, a name ending
      // in a carriage return.
      {{"--cover"},
       "A\n\n,->B\nA->x\r,\n",
       "3\t,->B\treached: \tmissing: B\n4\tA->x\r,\treached: A\t"
       "missing: x\r\npreserved: 0 of 2\ncover: 2 dependencies\n,->B\n"
       "A->x\r,\n",
       1},
      {{"--cover"}, "A\n\n", "preserved: 0 of 0\ncover: 0 dependencies\n", 0},
      // What each component keeps, though no dependency lies inside it, in
      // the order of the lines that put each right side there: C->B by
      // A->B.
      {{"--project"},
       "A,B\nB,C\n\nA->B\nB->C\nC->A\n",
       "preserved: 3 of 3\n"
       "projection of line 1 {A,B}: 2 dependencies\nA->B\nB->A\n"
       "projection of line 2 {B,C}: 2 dependencies\nC->B\nB->C\n",
       0},
      // Past the exact width: what is listed holds, and the heading says
      // it may not be all.
      {{"--project"},
       wide + "\na21,z\n\na0->z\nz->a1\n",
       "4\ta0->z\treached: a0,a1\tmissing: z\n"
       "5\tz->a1\treached: z\tmissing: a1\npreserved: 0 of 2\n"
       "projection of line 1 {" +
           sorted_wide +
           "}: 1 dependency, not complete\na0->a1\n"
           "projection of line 2 {a21,z}: 0 dependencies\n",
       1},
      // After the forms, before the closure and the cover.
      {{"--cover", "--closure", "B", "--project", "--normal-forms"},
       "A,B\nA,C\n\nA->B\nB->C\n",
       "5\tB->C\treached: B\tmissing: C\npreserved: 1 of 2\n"
       "line 1 {A,B}\tkeys: {A}\tBCNF\nline 2 {A,C}\tkeys: {A}\tBCNF\n"
       "schema {A,B,C}\tkeys: {A}\n"
       "projection of line 1 {A,B}: 1 dependency\nA->B\n"
       "projection of line 2 {A,C}: 1 dependency\nA->C\n"
       "closure of {B}: {B,C}\nstep 1\tline 5\tB->C\tadds C\n"
       "cover: 2 dependencies\nA->B\nB->C\n",
       1},
  };
  expect_modes(cases);
}

TEST_F(TextbookModes, Counterexamples) {
  std::string wide = "A,B\nC";
  std::string row2 = "row 2\t1\t0\t1";
  for (char name = 'D'; name <= 'N'; ++name) {
    wide += ","s + name;
    if (name <= 'L') row2 += "\t1";
  }
  const ModeCase cases[] = {
      // The rows agree exactly on Z = {B}: {A,B} and {A,C} keep all they
      // must, and B->C breaks.
      {{"--counterexamples"},
       "A,B\nA,C\n\nA->B\nB->C\n",
       "5\tB->C\treached: B\tmissing: C\n"
       "counterexample\tA\tB\tC\nrow 1\t0\t0\t0\nrow 2\t1\t0\t1\n"
       "preserved: 1 of 2\n",
       1},
      // An empty left side reaches nothing: the rows agree nowhere. Names
      // the closure asks about are no columns (and reach B: ->B fires on
      // any set but the empty one).
      {{"--counterexamples", "--why", "--closure", "Z"},
       "A,B\n\n->B\nA->B\n",
       "3\t->B\treached: \tmissing: B\n"
       "counterexample\tA\tB\nrow 1\t0\t0\nrow 2\t1\t1\n"
       "4\tA->B\tderivation: line 1 {A,B} adds B\npreserved: 1 of 2\n"
       "closure of {Z}: {B,Z}\nstep 1\tline 3\t->B\tadds B\n",
       1},
      // Of 14 columns, 12 are shown: the left side, the missing name, then
      // the first others.
      {{"--counterexamples"},
       wide + "\n\nA->B\nB->C\n",
       "5\tB->C\treached: B\tmissing: C\n"
       "counterexample\tA\tB\tC\tD\tE\tF\tG\tH\tI\tJ\tK\tL\t"
       "(12 of 14 columns; of the others, 0 agree and 2 differ)\n"
       "row 1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t...\n" +
           row2 + "\t...\npreserved: 1 of 2\n",
       1},
  };
  expect_modes(cases);
}

// The JSON document holds every answer, each where the text has it.
TEST_F(TextbookModes, Json) {
  ProcessResult r = explain("A,B\nA,C\n\nA->B\nB->C\n",
                            {"--json", "--closure", "A", "--cover", "--project",
                             "--counterexamples"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(show(r.out), show(R"({
  "dependencies": [
    {"line": 4, "text": "A->B", "left": ["A"], "right": ["B"], "preserved": true, "steps": [{"component": 1, "adds": ["B"]}]},
    {"line": 5, "text": "B->C", "left": ["B"], "right": ["C"], "preserved": false, "reached": ["B"], "missing": ["C"], "counterexample": {"columns": ["A","B","C"], "rows": [[0,0,0], [1,0,1]]}}
  ],
  "lossless": true,
  "distinguished_row": 1,
  "components": [
    {"line": 1, "names": ["A","B"], "projection": [{"left": ["A"], "right": ["B"], "line": 4}], "projection_complete": true},
    {"line": 2, "names": ["A","C"], "projection": [{"left": ["A"], "right": ["C"], "line": 5}], "projection_complete": true}
  ],
  "closure": {"of": ["A"], "names": ["A","B","C"], "steps": [
    {"line": 4, "adds": ["B"]},
    {"line": 5, "adds": ["C"]}
  ]},
  "cover": [
    {"left": ["A"], "right": ["B"], "line": 4},
    {"left": ["B"], "right": ["C"], "line": 5}
  ],
  "preserved": 1,
  "total": 2
}
)"));
  // With the forms, the projection joins each component's object; an
  // empty closure and cover.
  r = explain("A\n\n", {"--json", "--closure", "", "--cover", "--project",
                        "--normal-forms"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(show(r.out), show(R"({
  "dependencies": [],
  "lossless": true,
  "distinguished_row": 1,
  "schema_keys": [["A"]],
  "components": [
    {"line": 1, "names": ["A"], "keys": [["A"]], "normal_form": "BCNF", "violations": [], "projection": [], "projection_complete": true}
  ],
  "closure": {"of": [], "names": [], "steps": []},
  "cover": [],
  "preserved": 0,
  "total": 0
}
)"));
}

// --equivalent: 0 when each list implies the other, 1 when not, with
// every dependency that is not implied; the second file's components are
// read and not used, its names are the first one's.
TEST_F(Explain, Equivalence) {
  const std::string input = "A,B\n\nA->B\nB->C\nA->C\n";
  struct Case {
    std::string file;
    std::string out;
    std::string json;
    int status;
  };
  const Case cases[] = {
      {"\nB->C\nA->B\n", "equivalent: yes\n",
       "{\n  \"equivalent\": true,\n  \"not_implied\": []\n}\n", 0},
      {"X,Y\r\n\r\nA->B\r\nB->D,C\r\n",
       "input 2 line 4\tB->D,C\treached: B,C\tmissing: D\nequivalent: no\n",
       "{\n  \"equivalent\": false,\n  \"not_implied\": [\n"
       "    {\"input\": 2, \"line\": 4, \"text\": \"B->D,C\", "
       "\"reached\": [\"B\",\"C\"], \"missing\": [\"D\"]}\n  ]\n}\n",
       1},
      {"\nA->B\n",
       "input 1 line 4\tB->C\treached: B\tmissing: C\n"
       "input 1 line 5\tA->C\treached: A,B\tmissing: C\nequivalent: no\n",
       "{\n  \"equivalent\": false,\n  \"not_implied\": [\n"
       "    {\"input\": 1, \"line\": 4, \"text\": \"B->C\", "
       "\"reached\": [\"B\"], \"missing\": [\"C\"]},\n"
       "    {\"input\": 1, \"line\": 5, \"text\": \"A->C\", "
       "\"reached\": [\"A\",\"B\"], \"missing\": [\"C\"]}\n  ]\n}\n",
       1},
  };
  write_file(path("input"), input);
  for (const Case& c : cases) {
    write_file(path("file"), c.file);
    for (bool json : {false, true}) {
      std::vector<std::string> args = {"--equivalent", path("file").string(),
                                       path("input").string()};
      if (json) args.insert(args.begin(), "--json");
      ProcessResult r = run_explain(args);
      EXPECT_EQ(show(r.out), show(json ? c.json : c.out)) << show(c.file);
      EXPECT_EQ(r.status, c.status) << show(c.file);
      EXPECT_EQ(r.err, "") << show(c.file);
    }
    // A pipe is read once, its lines kept: the same answer.
    RunOptions pipe;
    pipe.input = c.file;
    ProcessResult r = run_explain(
        {"--equivalent", "/dev/stdin", path("input").string()}, pipe);
    EXPECT_EQ(show(r.out), show(c.out)) << show(c.file);
  }
  // The file compared gets the input's messages.
  fs::create_directory(path("dir"));
  const std::vector<std::string> files[] = {
      {path("missing").string(), kInputNotOpened},
      {path("dir").string(), kInputNotOpened},
      {"/proc/self/mem", kInputNotRead},
  };
  for (const std::vector<std::string>& f : files) {
    ProcessResult r =
        run_explain({"--equivalent", f[0], path("input").string()});
    EXPECT_EQ(r.status, 2) << f[0];
    EXPECT_EQ(r.err, f[1]) << f[0];
    EXPECT_EQ(r.out, "") << f[0];
  }
  ProcessResult r = run_explain(
      {"--equivalent", path("input").string(), path("missing").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, kInputNotOpened);
}

}  // namespace

}  // namespace fdpreserve::internal
