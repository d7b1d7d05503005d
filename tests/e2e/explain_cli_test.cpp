// fdpreserve-explain end to end: the lost dependencies, one line each, and
// a count, compared byte for byte with the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/expected_texts.h"
#include "support/process_harness.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using nlohmann::json;

namespace {

// `bytes` converted by iconv from `from` to UTF-8; false when they are not
// valid in `from`.
bool iconv_to_utf8(const char* from, const std::string& bytes,
                   std::string* out) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  out->assign(4 * bytes.size() + 4, '\0');
  char* src = in.data();
  char* dst = out->data();
  std::size_t src_left = in.size(), dst_left = out->size();
  bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) !=
            static_cast<std::size_t>(-1);
  iconv_close(cd);
  out->resize(out->size() - dst_left);
  return ok && src_left == 0;
}

// What a name or a line must read as in the JSON document: the bytes as
// UTF-8 when they are valid UTF-8, else decoded as ISO 8859-2 (by glibc's
// iconv, independently of the tool's own table).
std::string as_json_text(const std::string& bytes) {
  std::string out;
  if (iconv_to_utf8("UTF-8", bytes, &out)) return out;
  EXPECT_TRUE(iconv_to_utf8("ISO-8859-2", bytes, &out)) << show(bytes);
  return out;
}

// A random input, small schemas and chains in turn, with the lines the
// reader hands on and its lists as the textbook analysis holds them.
struct RandomCase {
  std::string text;
  std::vector<std::string> lines;
  reference::Decomposition components;
  reference::DependencyList list;
};

RandomCase random_case(random_inputs::Rng& rng, int i) {
  RandomCase c;
  c.text =
      i % 2 ? random_inputs::small_input(rng) : random_inputs::chain_input(rng);
  SchemaInput schema = read_text(c.text, &c.lines);
  c.components = reference::from_lists(schema.names, schema.decomposition);
  c.list = reference::from_lists(schema.names, schema.dependencies);
  return c;
}

json names_json(const reference::AttributeSet& names) {
  json out = json::array();
  for (const std::string& name : names) out.push_back(as_json_text(name));
  return out;
}

fs::path fixture(const std::string& name) {
  return fs::path(FDPRESERVE_FIXTURES) / name;
}

class Explain : public ProcessTest {
 protected:
  ProcessResult run_explain(const std::vector<std::string>& args,
                            const RunOptions& options = RunOptions()) const {
    return run(FDPRESERVE_EXPLAIN_BINARY, args, options);
  }
  // Runs the companion on `input`, written to a file, with `options`
  // before the file's name.
  ProcessResult explain(const std::string& input,
                        std::vector<std::string> options = {}) const {
    write_file(path("input"), input);
    options.push_back(path("input").string());
    return run_explain(options);
  }
};

struct ExplainCase {
  std::string input;
  std::string out;
  int status;
};

// Runs every case with `options`: its standard output and status, and
// nothing on standard error.
class ExplainCases : public Explain {
 protected:
  template <std::size_t N>
  void expect_cases(const ExplainCase (&cases)[N],
                    const std::vector<std::string>& options) {
    for (const ExplainCase& c : cases) {
      ProcessResult r = explain(c.input, options);
      EXPECT_EQ(show(r.out), show(c.out)) << show(c.input);
      EXPECT_EQ(r.status, c.status) << show(c.input);
      EXPECT_EQ(r.err, "") << show(c.input);
    }
  }
};

TEST_F(ExplainCases, LostDependencies) {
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
  expect_cases(cases, {});
  // A file is read a second time for the lines of the lost dependencies;
  // a pipe, which cannot be, has its lines kept: both give the same.
  for (const ExplainCase& c : cases) {
    RunOptions options;
    options.input = c.input;
    ProcessResult r = run_explain({"/dev/stdin"}, options);
    EXPECT_EQ(show(r.out), show(c.out)) << show(c.input);
    EXPECT_EQ(r.status, c.status) << show(c.input);
  }
}

// A file of several MiB is read in shares on several threads: the lines
// shown, their numbers and the count are those of a pipe, read whole.
TEST_F(Explain, LargeFileAsAPipe) {
  std::string text = "A,B\nB,C\nC,D,E\n\n";
  for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) {
    const std::string n = std::to_string(i);
    switch (i % 7) {
      case 0:
        text += "A->B\n";
        break;
      case 1:
        text += "D,E->C\r\n";
        break;
      case 2:
        text += "x" + n + "->A\n";
        break;  // lost: nothing holds x
      case 3:
        text += "B->E,y" + n + "\n";
        break;  // lost
      case 4:
        text += "\n";
        break;
      case 5:
        text += "C->A,B\n";
        break;  // preserved through C->B, B->A
      default:
        text += "B->A\nC->B\n";
        break;
    }
  }
  text += "A->z";  // the last line, lost, without a line feed
  write_file(path("large.txt"), text);
  const ProcessResult file = run_explain({path("large.txt").string()});
  RunOptions pipe;
  pipe.input = text;
  const ProcessResult piped = run_explain({"/dev/stdin"}, pipe);
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "");
  EXPECT_EQ(piped.status, 1);
  EXPECT_TRUE(file.out == piped.out) << "the outputs differ";
  EXPECT_NE(file.out.find("\tA->z\treached: "), std::string::npos);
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

// The options: derivations, repairs and the command line itself.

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

// A file rewritten in place, or cut and restored, while the companion reads
// it: every answer is the answer for one version of the file, or the read
// failure. The versions are large enough to be read in many blocks (and,
// for the plain text, in shares); a read torn between the two rewritten
// versions would find no dependency lost.
TEST_F(Explain, FileChangingWhileRead) {
  const std::string preserved = [] {
    std::string lines;
    for (int i = 0; i < 500000; ++i) lines += "A->B\n";
    return lines;
  }();
  const std::string first = "A,B\n\nX->Y\n" + preserved;
  const std::string last = "A,B\n\n" + preserved + "X->Y\n";
  const std::string cut = first.substr(0, first.size() / 2);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const std::string* other;  // what the file turns into and back from
  };
  const Case cases[] = {
      {"rewritten", {}, &last},
      {"rewritten, --why", {"--why"}, &last},
      {"cut", {}, &cut},
      {"cut, --why", {"--why"}, &cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> answers;
    for (const std::string* version : {&first, c.other}) {
      ProcessResult r = explain(*version, c.options);
      ASSERT_EQ(r.status, 1);
      answers.push_back(r.out);
    }
    write_file(path("input"), first);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      const int fd = ::open(path("input").c_str(), O_WRONLY);
      for (bool turn = false; !stop; turn = !turn) {
        if (c.other == &cut && turn) {
          EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(cut.size())), 0);
        } else {
          const std::string& bytes = turn ? *c.other : first;
          EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0),
                    static_cast<ssize_t>(bytes.size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
      ::close(fd);
    });
    std::vector<std::string> args = c.options;
    args.push_back(path("input").string());
    for (int run = 0; run < 12; ++run) {
      ProcessResult r = run_explain(args);
      if (r.status == 2) {
        EXPECT_EQ(r.err, kInputNotRead);
        EXPECT_EQ(r.out, "");
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out == answers[0] || r.out == answers[1])
            << show(r.out.substr(0, 200));
      }
    }
    stop = true;
    writer.join();
  }
}

TEST_F(Explain, CommandLine) {
  write_file(path("input"), "A,B\nA,C\n\nA->B\nB->C\n");
  const std::string input = path("input").string();
  const std::string usage =
      "usage: fdpreserve-explain [--why] [--lossless] [--normal-forms] "
      "[--json] [--] INPUT, or --repair [--] INPUT\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_start;  // what standard output must begin with
    std::string err;
  };
  const Case cases[] = {
      {{"--version"}, 0, "fdpreserve-explain 1.1.0\n", ""},
      {{"--help"}, 0, usage, ""},
      {{"--bogus", input}, 2, "", usage},
      {{"-x", input}, 2, "", usage},
      {{"--json", "--repair", input}, 2, "", usage},
      {{"--repair", "--lossless", input}, 2, "", usage},
      {{"--repair", "--why", input}, 2, "", usage},
      {{"--repair", "--normal-forms", input}, 2, "", usage},
      {{"--why"}, 2, "", kTooFewArguments},
      // The options may follow the input; "--" ends them.
      {{input, "--why"}, 1, "4\tA->B\tderivation: ", ""},
      {{"--", input}, 1, "5\tB->C\treached: B\tmissing: C\n", ""},
      {{"--", "--why"}, 2, "", kInputNotOpened},
  };
  for (const Case& c : cases) {
    ProcessResult r = run_explain(c.args);
    const std::string what = c.args.front();
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(show(r.out.substr(0, c.out_start.size())), show(c.out_start))
        << what;
    EXPECT_EQ(show(r.err), show(c.err)) << what;
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << what;
    }
  }
}

// A failed write ends the run at once: no count of a partial run follows.
TEST_F(Explain, StopsAtTheFirstFailedWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string input = "A\nB\n\n";
  for (int i = 0; i < 20000; ++i) input += "A->B\n";
  write_file(path("input"), input);
  for (const char* option : {"--why", "--json", "--repair"}) {
    RunOptions full;
    full.output_path = "/dev/full";
    ProcessResult r = run_explain({option, path("input").string()}, full);
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.err, kOutputNotWritten) << option;
  }
}

// Names with quotes, backslashes, control bytes, NUL, bytes 80 to FF and
// UTF-8 all come out as valid JSON strings that a real parser reads back.
TEST_F(Explain, JsonNames) {
  const std::string input =
      "a\"b,c\\d,\x01,\0x\n"
      "\xE9t,\xC3\xA9t,\xF5,\t\n"
      "\n"
      "a\"b->c\\d\n"
      "\xE9t->\xF5\n"
      "\x01,\0x->\xF5\n"s;
  ProcessResult r = explain(input, {"--json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  json doc = json::parse(r.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << show(r.out);
  const json expected = json::parse(R"({
    "dependencies": [
      {"line": 4, "text": "a\"b->c\\d", "left": ["a\"b"], "right": ["c\\d"],
       "preserved": true, "steps": [{"component": 1, "adds": ["c\\d"]}]},
      {"line": 5, "text": "\u00e9t->\u0151", "left": ["\u00e9t"],
       "right": ["\u0151"], "preserved": true,
       "steps": [{"component": 2, "adds": ["\u0151"]}]},
      {"line": 6, "text": "\u0001,\u0000x->\u0151",
       "left": ["\u0000x", "\u0001"], "right": ["\u0151"],
       "preserved": false, "reached": ["\u0000x", "\u0001"],
       "missing": ["\u0151"]}
    ],
    "lossless": false,
    "tableau": {
      "columns": ["a\"b", "c\\d", "\u0001", "\u0000x", "\u00e9t", "\u00e9t",
                  "\u0151", "\t"],
      "rows": [
        {"component": 1, "symbols": ["a", "a", "a", "a", "b1", "b1", "b1", "b1"]},
        {"component": 2, "symbols": ["b2", "b2", "b2", "b2", "a", "a", "a", "a"]}
      ]
    },
    "preserved": 2,
    "total": 3
  })");
  EXPECT_EQ(doc, expected) << doc.dump();
  // The UTF-8 name and the ISO 8859-2 one read alike.
  ProcessResult same = explain("\xE9t\n\n\xC3\xA9t->\xE9t\n", {"--json"});
  json names = json::parse(same.out, nullptr, false);
  ASSERT_FALSE(names.is_discarded()) << show(same.out);
  EXPECT_EQ(names["dependencies"][0]["left"],
            names["dependencies"][0]["right"]);
  EXPECT_EQ(same.status, 1);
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
    json doc = json::parse(j.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << show(text) << show(j.out);
    ProcessResult why = explain(text, {"--why"});
    std::vector<std::string> text_lines;
    for (std::size_t at = 0; at < why.out.size();) {
      std::size_t end = why.out.find('\n', at);
      text_lines.push_back(why.out.substr(at, end - at));
      at = end + 1;
    }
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
      if (list[d].left.empty() && !list[d].right.empty()) ++hopeless;
    }
    EXPECT_EQ(doc["preserved"], preserved) << show(text);
    EXPECT_EQ(doc["total"], list.size()) << show(text);
    reference::Chase chase = reference::chase(components, list);
    EXPECT_EQ(doc["lossless"], chase.lossless) << show(text);
    if (chase.lossless) {
      EXPECT_EQ(doc["distinguished_row"], chase.row + 1) << show(text);
    } else {
      const json& tableau = doc["tableau"];
      ASSERT_EQ(tableau["rows"].size(), components.size()) << show(text);
      for (std::size_t col = 0; col < tableau["columns"].size(); ++col) {
        // The columns are the names in order of first appearance; each
        // must be one of the chase's with the same symbols.
        bool found = false;
        for (const auto& [name, symbols] : chase.symbols) {
          if (as_json_text(name) != tableau["columns"][col]) continue;
          bool same = true;
          for (std::size_t r = 0; r < components.size(); ++r) {
            const int symbol = symbols[r];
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
    EXPECT_EQ(j.status, why.status) << show(text);

    ProcessResult fixed = explain(text, {"--repair"});
    EXPECT_EQ(fixed.status, hopeless == 0 ? 0 : 1) << show(text);
    SchemaInput repaired = read_text(fixed.out);
    auto new_components =
        reference::from_lists(repaired.names, repaired.decomposition);
    auto new_list =
        reference::from_lists(repaired.names, repaired.dependencies);
    ASSERT_GE(new_components.size(), components.size()) << show(text);
    EXPECT_LE(new_components.size() - components.size(),
              list.size() - preserved)
        << show(text);
    EXPECT_TRUE(std::equal(components.begin(), components.end(),
                           new_components.begin()))
        << show(text) << show(fixed.out);
    ASSERT_EQ(new_list.size(), list.size()) << show(text) << show(fixed.out);
    for (std::size_t d = 0; d < list.size(); ++d) {
      EXPECT_EQ(new_list[d].left, list[d].left) << show(fixed.out);
      EXPECT_EQ(new_list[d].right, list[d].right) << show(fixed.out);
    }
    EXPECT_EQ(reference::count_preserved(new_components, new_list),
              list.size() - hopeless)
        << show(text) << show(fixed.out);
    if (HasFailure()) return;
  }
}
