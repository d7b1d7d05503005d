// fdpreserve-explain's designed decompositions end to end: --synthesize
// and --bcnf compared byte for byte, standard error and exit status
// included, on textbook cases; and on seeded random inputs, what they
// write read back by fdpreserve and by the companion itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "explain_fixture.h"
#include "support/expected_texts.h"

namespace fdpreserve::internal {

namespace {

using nlohmann::json;

struct DesignCase {
  const char* option;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

class ExplainDesign : public Explain {};

TEST_F(ExplainDesign, TextbookCases) {
  const std::string lost3 =
      "fdpreserve-explain: line 3: A,B->C is not preserved; the 3NF "
      "synthesis (--synthesize) preserves it\n";
  const std::string never3 =
      "fdpreserve-explain: line 3: ->B is preserved by no decomposition\n";
  const DesignCase cases[] = {
      // One group per left side, in the order of the cover.
      {"--synthesize", "A,B\nB,C\n\nC->B\nB->A\nC->A\n",
       "B,C\nA,B\n\nC->B\nB->A\nC->A\n", "", 0},
      // In 3NF and not in BCNF: the synthesis keeps the one component, the
      // split loses A,B->C.
      {"--synthesize", "A,B,C\n\nA,B->C\nC->B\n", "A,B,C\n\nA,B->C\nC->B\n", "",
       0},
      {"--bcnf", "A,B,C\n\nA,B->C\nC->B\n", "B,C\nA,C\n\nA,B->C\nC->B\n", lost3,
       1},
      // Every group in BCNF: the BCNF answer is the synthesis.
      {"--bcnf", "A,B,C,D,E\n\nA->B,C\nC,D->E\nB->D\nE->A\n",
       "A,B,C\nC,D,E\nB,D\nA,E\n\nA->B,C\nC,D->E\nB->D\nE->A\n", "", 0},
      // No group holds a key: the key is added, names of no dependency in
      // it.
      {"--synthesize", "A,B,C,D\n\nA->B\n", "A,B\nA,C,D\n\nA->B\n", "", 0},
      {"--synthesize", "A,B\n\n", "A,B\n\n", "", 0},
      {"--synthesize", "\n", "\n", "", 0},
      // An empty left side stands for every name of the schema, and no
      // decomposition keeps it.
      {"--synthesize", "A,B\n\n->B\nA->C\n", "B,C\nA,C\n\n->B\nA->C\n", never3,
       1},
      {"--bcnf", "A,B\n\n->B\nA->C\n", "B,C\nA,C\n\n->B\nA->C\n", never3, 1},
      // Lines as read: CR LF becomes LF, a last line that does not count is
      // left out.
      {"--synthesize", "A\r\nB\r\n\r\nA->B\r\n->B", "A,B\n\nA->B\n", "", 0},
  };
  for (const DesignCase& c : cases) {
    const ProcessResult r = explain(c.input, {c.option});
    EXPECT_EQ(show(r.out), show(c.out)) << c.option << " " << show(c.input);
    EXPECT_EQ(r.err, c.err) << c.option << " " << show(c.input);
    EXPECT_EQ(r.status, c.status) << c.option << " " << show(c.input);
  }
}

TEST_F(ExplainDesign, JsonSaysHowEachComponentArose) {
  const ProcessResult r =
      explain("A,B,C\n\nA,B->C\nC->B\n", {"--bcnf", "--json"});
  ASSERT_EQ(r.status, 1) << r.err;
  const json doc = json::parse(r.out);
  EXPECT_EQ(doc["bcnf"]["components"], json::parse(R"([["B","C"],["A","C"]])"));
  EXPECT_EQ(doc["bcnf"]["certified"], json::parse(R"(["no pair","no pair"])"));
  EXPECT_EQ(doc["bcnf"]["from"], json::parse("[0,0]"));
  EXPECT_EQ(doc["bcnf"]["split"], true);
  EXPECT_EQ(doc["bcnf"]["lost"], json::parse("[3]"));
  EXPECT_EQ(doc["bcnf"]["synthesis_preserves"], json::parse("[3]"));
  const json& synthesis = doc["synthesis"];
  EXPECT_EQ(synthesis["components"], json::parse(R"([["A","B","C"]])"));
  EXPECT_EQ(synthesis["arose"][0]["key"], false);
  EXPECT_EQ(synthesis["arose"][0]["groups"],
            json::parse(R"([{"left":["A","B"],"right":["C"],"line":3},
                            {"left":["C"],"right":["B"],"line":4}])"));
  EXPECT_EQ(synthesis["never_preserved"], json::array());

  const ProcessResult key =
      explain("A,B,C,D\n\nA->B\n", {"--synthesize", "--json"});
  ASSERT_EQ(key.status, 0) << key.err;
  const json arose = json::parse(key.out)["synthesis"]["arose"];
  EXPECT_EQ(arose[1], json::parse(R"({"key": true, "groups": []})"));
}

TEST_F(ExplainDesign, TakesNoOptionButJson) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--synthesize", "--bcnf"},
           {"--synthesize", "--why"},
           {"--bcnf", "--repair"},
           {"--bcnf", "--cover"},
           {"--synthesize", "--equivalent", "x"}}) {
    const ProcessResult r = explain("A,B\n\nA->B\n", args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_EQ(r.err.rfind("usage: fdpreserve-explain", 0), 0u) << args[1];
  }
  const ProcessResult missing = run_explain({"--bcnf", "no-such-file"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, kInputNotOpened);
}

// What each mode writes is an input of the same dependencies: fdpreserve
// finds the synthesis preserving unless an empty left side is there, the
// companion finds both joins lossless and the BCNF one losing exactly what
// it named.
TEST_F(ExplainDesign, WhatIsWrittenReadsBack) {
  random_inputs::Rng rng(33);
  for (int i = 0; i < 60; ++i) {
    const RandomCase c = random_case(rng, i);
    bool empty_left = false;
    for (const reference::Dependency& d : c.list) {
      empty_left = empty_left || (d.left.empty() && !d.right.empty());
    }
    for (const char* option : {"--synthesize", "--bcnf"}) {
      const ProcessResult r = explain(c.text, {option});
      ASSERT_TRUE(r.status == 0 || r.status == 1)
          << option << " " << show(c.text) << r.err;
      write_file(path("designed"), r.out);
      const ProcessResult checked =
          run(FDPRESERVE_BINARY,
              {path("designed").string(), path("report").string()});
      ASSERT_EQ(checked.status, 0) << show(r.out);
      const std::string report = read_file(path("report"));
      const std::string& lost = kNotPreserving;
      const bool preserving =
          report.size() < lost.size() ||
          report.compare(report.size() - lost.size(), lost.size(), lost) != 0;
      EXPECT_EQ(preserving, r.status == 0) << option << " " << show(c.text);
      if (std::string(option) == "--synthesize") {
        EXPECT_EQ(preserving, !empty_left) << show(c.text);
      }
      if (r.out.rfind("\n", 0) == 0) continue;  // no names, no components
      const ProcessResult joined =
          run_explain({"--lossless", path("designed").string()});
      EXPECT_NE(joined.out.find("\nlossless: yes"), std::string::npos)
          << option << " " << show(c.text) << joined.out;
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
