// fdpreserve-explain's options end to end: derivations (--why), the
// lossless join (--lossless), keys and normal forms, and repairs
// (--repair), compared byte for byte with the exit status.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(ExplainCases, Derivations) {
  const ExplainCase cases[] = {
      // C -> A takes two steps: {B,C} adds B, then {A,B} adds A.
      {"A,B\nB,C\n\nC->B\nB->A\nC->A\n",
       "4\tC->B\tderivation: line 2 {B,C} adds B\n"
       "5\tB->A\tderivation: line 1 {A,B} adds A\n"
       "6\tC->A\tderivation: line 2 {B,C} adds B, then line 1 {A,B} adds A\n"
       "preserved: 3 of 3\n",
       0},
      // A right side inside the left side needs no step; a lost one keeps
      // its line; an empty left side reaches nothing.
      {"A,B\nA,C\n\nA,B->A\nB->C\n->B\nA->\n",
       "4\tA,B->A\tderivation: none needed\n"
       "5\tB->C\treached: B\tmissing: C\n"
       "6\t->B\treached: \tmissing: B\n"
       "7\tA->\tderivation: none needed\n"
       "preserved: 2 of 4\n",
       1},
      // The derivation stops once the right side is in Z, though the next
      // component would add more.
      {"A,B\nB,C\nC,D\n\nA->B\nB->C\nC->D\nA->B\n",
       "5\tA->B\tderivation: line 1 {A,B} adds B\n"
       "6\tB->C\tderivation: line 2 {B,C} adds C\n"
       "7\tC->D\tderivation: line 3 {C,D} adds D\n"
       "8\tA->B\tderivation: line 1 {A,B} adds B\n"
       "preserved: 4 of 4\n",
       0},
      // A step the right side does not need is left out: {A,H} adds A, but
      // H -> B needs {B,H} alone; through a chain, only the links used.
      {"H,A\nH,B\n\nH->A\nH->B\n",
       "4\tH->A\tderivation: line 1 {A,H} adds A\n"
       "5\tH->B\tderivation: line 2 {B,H} adds B\n"
       "preserved: 2 of 2\n",
       0},
      {"A,X\nA,B\nB,C\n\nA->X\nA->B\nB->C\nA->C\n",
       "5\tA->X\tderivation: line 1 {A,X} adds X\n"
       "6\tA->B\tderivation: line 2 {A,B} adds B\n"
       "7\tB->C\tderivation: line 3 {B,C} adds C\n"
       "8\tA->C\tderivation: line 2 {A,B} adds B, then line 3 {B,C} adds C\n"
       "preserved: 4 of 4\n",
       0},
  };
  expect_cases(cases, {"--why"});
}

TEST_F(ExplainCases, LosslessJoin) {
  const ExplainCase cases[] = {
      {"A,B\nA,C\n\nA->B\n",
       "preserved: 1 of 1\nlossless: yes, by the row of line 2 {A,C}\n", 0},
      {"A,B\nB,C\n\nA->B\n",
       "preserved: 1 of 1\nlossless: no\n"
       "tableau:\tA\tB\tC\nline 1\ta\ta\tb1\nline 2\tb2\ta\ta\n",
       0},
      // The exit status stays that of the preservation answer.
      {"A,B\nC,D\n\nA->E\nC->E\nE->B\n",
       "4\tA->E\treached: A,B\tmissing: E\n"
       "5\tC->E\treached: C\tmissing: E\n"
       "6\tE->B\treached: E\tmissing: B\n"
       "preserved: 0 of 3\nlossless: no\n"
       "tableau:\tA\tB\tC\tD\tE\n"
       "line 1\ta\ta\tb1\tb1\tb1\nline 2\tb2\tb2\ta\ta\tb2\n",
       1},
      {"\n", "preserved: 0 of 0\nlossless: no\ntableau:\n", 0},
  };
  expect_cases(cases, {"--lossless"});
}

TEST_F(ExplainCases, NormalForms) {
  std::string wide, chain, outside;
  for (int i = 0; i < 22; ++i) {
    wide += (i > 0 ? "," : "") + ("a" + std::to_string(i));
    if (i > 0)
      chain += "a" + std::to_string(i - 1) + "->a" + std::to_string(i) + "\n";
  }
  std::string sorted_wide = "a0,a1", rest;
  for (int i : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                2,  20, 21, 3,  4,  5,  6,  7,  8,  9}) {
    sorted_wide += ",a" + std::to_string(i);
    rest += ",a" + std::to_string(i);
  }
  const ExplainCase cases[] = {
      // 3NF but not BCNF; 2NF through a transitive dependency; BCNF; the
      // schema's keys.
      {"S,T,J\nA,B,C\nA,S\n\nS,J->T\nT->J\nA->B\nB->C\n",
       "preserved: 4 of 4\n"
       "line 1 {J,S,T}\tkeys: {S,T} {J,S}\t3NF\tviolates BCNF: T->J\n"
       "line 2 {A,B,C}\tkeys: {A}\t2NF\tviolates BCNF: B->C\t"
       "violates 3NF: B->C\n"
       "line 3 {A,S}\tkeys: {A,S}\tBCNF\n"
       "schema {A,B,C,J,S,T}\tkeys: {A,S,T} {A,J,S}\n",
       0},
      // Below 2NF: C hangs on a part of the key; every certificate.
      {"A,B,C\n\nA,B->C\nA->C\n",
       "preserved: 2 of 2\n"
       "line 1 {A,B,C}\tkeys: {A,B}\t1NF\tviolates BCNF: A->C\t"
       "violates 3NF: A->C\tviolates 2NF: A->C\n"
       "schema {A,B,C}\tkeys: {A,B}\n",
       0},
      // Past the exact width, settled by the theorems: the dependencies
      // stay inside the component.
      {wide + "\n\n" + chain,
       "preserved: 21 of 21\nline 1 {" + sorted_wide +
           "}\tkeys: {a0}\t2NF\tviolates BCNF: a1->a2\t"
           "violates 3NF: a1->a2\nschema {" +
           sorted_wide + "}\tkeys: {a0}\n",
       0},
      // Past it, through a name outside: a key and a certificate found,
      // the rest not decided.
      {wide + "\na21,z\n\na0->z\nz->a1\n",
       "4\ta0->z\treached: a0,a1\tmissing: z\n"
       "5\tz->a1\treached: z\tmissing: a1\npreserved: 0 of 2\n"
       "line 1 {" +
           sorted_wide + "}\tkeys: {a0" + rest +
           "} ...\tnot decided: 22 names\tviolates BCNF: a0->a1\n"
           "line 2 {a21,z}\tkeys: {a21,z}\tBCNF\n"
           "schema {" +
           sorted_wide + ",z}\tkeys: {a0" + rest + "}\n",
       1},
      {"", "preserved: 0 of 0\nschema {}\tkeys: {}\n", 0},
  };
  expect_cases(cases, {"--normal-forms"});
  // The same in the JSON document, beside the rest of it.
  ProcessResult r = explain(cases[0].input, {"--normal-forms", "--json"});
  ASSERT_EQ(r.status, 0);
  const json doc = json::parse(r.out);
  EXPECT_EQ(doc["schema_keys"],
            json::parse(R"([["A","S","T"],["A","J","S"]])"));
  EXPECT_EQ(doc["components"][0],
            json::parse(R"({"line": 1, "names": ["J","S","T"],
              "keys": [["S","T"],["J","S"]], "normal_form": "3NF",
              "violations": [{"form": "BCNF", "left": ["T"], "right": ["J"]}]})"));
  EXPECT_EQ(doc["preserved"], 4);
  r = explain(cases[3].input, {"--normal-forms", "--json"});
  const json undecided = json::parse(r.out)["components"][0];
  EXPECT_EQ(undecided["normal_form"], nullptr);
  EXPECT_EQ(undecided["reason"], "not decided: 22 names");
  EXPECT_EQ(undecided["keys_complete"], false);
}

TEST_F(ExplainCases, Repairs) {
  const ExplainCase cases[] = {
      // B -> C over {A,B},{A,C}: {B,C} is added.
      {"A,B\nA,C\n\nA->B\nB->C\n", "A,B\nA,C\nB,C\n\nA->B\nB->C\n", 0},
      // One new component serves both lost dependencies; the left side is
      // shrunk to what the closure needs.
      {"A,B\nA,C\n\nB->C\nB,D->C\n", "A,B\nA,C\nB,C\n\nB->C\nB,D->C\n", 0},
      // Without B -> C, B alone does not determine C: nothing to shrink.
      {"A,B\nA,C\n\nB,D->C\n", "A,B\nA,C\nB,C,D\n\nB,D->C\n", 0},
      // An empty left side stays lost, and gets no component.
      {"A,B\n\n->B\nA->C\n", "A,B\nA,C\n\n->B\nA->C\n", 1},
      // Nothing lost: the input as it was, its dependencies included.
      {"A,B\n\nA->B\n\n", "A,B\n\nA->B\n\n", 0},
      // A last line that does not count is left out; one that counts gets
      // its line feed; CR LF becomes LF.
      {"A\r\nB\r\n\r\nA->B\r\n->B", "A\nB\nA,B\n\nA->B\n", 0},
      {"A\nB\n\nA->B", "A\nB\nA,B\n\nA->B\n", 0},
      // Names that a plain join would lose: the empty name, and a carriage
      // return at the end of the last line.
      {"A,\n\n,A->B\nA->B\r", "A,\n,A,B\nA,B\r,\n\n,A->B\nA->B\r,\n", 0},
      {"\n", "\n", 0},
  };
  expect_cases(cases, {"--repair"});
}

}  // namespace

}  // namespace fdpreserve::internal
