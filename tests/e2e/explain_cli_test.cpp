// fdpreserve-explain end to end: the lost dependencies, one line each, and
// a count, compared byte for byte with the exit status; large files, files
// changing while read, trouble, the command line, failed writes and names
// in JSON.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "explain_fixture.h"
#include "support/expected_texts.h"

namespace fdpreserve::internal {

namespace fs = std::filesystem;
using namespace std::string_literals;
using nlohmann::json;

namespace {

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
      "[--project] [--counterexamples] [--closure NAMES] [--cover] [--json] "
      "[--] INPUT, or --equivalent FILE [--json] [--] INPUT, or --repair "
      "[--] INPUT, or --synthesize|--bcnf [--json] [--] INPUT, or --exercise "
      "PROPERTIES [--json]\n";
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
      {{"--repair", "--cover", input}, 2, "", usage},
      {{"--repair", "--equivalent", input, input}, 2, "", usage},
      // --equivalent writes its own answer, in text or JSON alone.
      {{"--equivalent", input, "--why", input}, 2, "", usage},
      {{"--equivalent", input, "--counterexamples", input}, 2, "", usage},
      {{"--closure", "A", "--equivalent", input, input}, 2, "", usage},
      {{"--equivalent", input, "--json", input}, 0, "{\n", ""},
      // One closure, one file to compare; an option's argument is needed.
      {{"--closure", "A", "--closure", "B", input}, 2, "", usage},
      {{"--equivalent", input, "--equivalent", input, input}, 2, "", usage},
      {{input, "--closure"}, 2, "", usage},
      {{"--equivalent", input}, 2, "", kTooFewArguments},
      {{"--closure=", input}, 1, "5\tB->C\treached: B", ""},
      {{"--why"}, 2, "", kTooFewArguments},
      // The options may follow the input; "--" ends them.
      {{input, "--why"}, 1, "4\tA->B\tderivation: ", ""},
      {{"--", input}, 1, "5\tB->C\treached: B\tmissing: C\n", ""},
      {{"--", "--why"}, 2, "", kInputNotOpened},
  };
  for (const Case& c : cases) {
    ProcessResult r = run_explain(c.args);
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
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

}  // namespace

}  // namespace fdpreserve::internal
