// Runs the built tool on fixture files and compares the whole report,
// standard output, standard error and the exit status byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "random_inputs.h"
#include "test_support.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Forks the built binaries on small inputs and holds their streams, exit status and report to
// exact bytes. The fixture makes a temporary directory for each test; the runners redirect the
// child's descriptors there or to pipes, exec the binary, wait for it and hand back a ToolRun.
// Captured output goes to files in that same directory, so a test that counts its entries counts
// those too. The tests of the second binary reuse the same runners through a derived fixture, and
// the last of them builds its expected text from the reference analysis.
const std::string kPreserving = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
const std::string kNotPreserving = "nem " + kPreserving;
const std::string kTooFewArguments = "Keves parameter!\n";
const std::string kInputNotOpened = "Input filet nem tudtam megnyitni.";
const std::string kInputNotRead = "Input filet nem tudtam olvasni.";
// The bytes are single-byte letters, not UTF-8. A hex escape takes in every hex digit after it, so
// a new message needs a split literal where a letter from a to f or a digit follows one.
const std::string kOutputNotCreated = "Output filet nem tudtam l\xE9trehozni.";
const std::string kOutputNotWritten = "Output filet nem tudtam \xEDrni.";
const std::string kOutOfMemory = "Nincs el\xE9g mem\xF3ria.";

// A status from 0 up is the child's exit status or 128 plus the signal that ended it, so an abort
// by signal 6 gives 134. It stays -1 when no child was started.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that is missing or cannot be opened reads as the empty string, just as an empty file
// does. Tests that must tell the two apart ask fs::exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a tool is started on it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// In a forked child: becomes `binary` run with `args`.
[[noreturn]] void exec_tool(const char* binary,
                            const std::vector<std::string>& args) {
  // The pointers go into `args`, which must stay unchanged until execv. The casts only fit its old
  // signature: execv does not write to the strings.
  std::vector<char*> argv{const_cast<char*>(binary)};
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  execv(binary, argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process, which would otherwise run or be written a second time.
  _exit(127);
}

// A fresh directory for one test, removed afterwards.
class Cli : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = "fdpreserve-cli-XXXXXX";
    std::string pattern = (fs::temp_directory_path() / name).string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs the tool with `args`; `memory_kib` limits its address space.
  ToolRun run(const std::vector<std::string>& args, long memory_kib = 0) const {
    return run_binary(FDPRESERVE_BINARY, args, memory_kib);
  }

  // Runs `binary` with `args`, standard output to `out_path` (captured when
  // it is empty).
  ToolRun run_binary(const char* binary, const std::vector<std::string>& args,
                     long memory_kib = 0,
                     const std::string& out_path = "") const {
    // Both captures have fixed names in dir_, so each run in a test overwrites those of the run
    // before, and their text must be taken into the ToolRun before the next one.
    fs::path out = out_path.empty() ? path(".stdout") : fs::path(out_path);
    fs::path err = path(".stderr");
    pid_t pid = fork();
    if (pid == 0) {
      int in_fd = open("/dev/null", O_RDONLY);
      int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // 126 tells an output that could not be opened from the 127 of a binary that could not be
      // started.
      if (out_fd < 0) _exit(126);
      int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in_fd, 0);
      dup2(out_fd, 1);
      dup2(err_fd, 2);
      if (memory_kib > 0) {
        // Set in the child after the fork, so the test process keeps its own limits, while the
        // tool inherits these through exec.
        rlimit limit{static_cast<rlim_t>(memory_kib) * 1024,
                     static_cast<rlim_t>(memory_kib) * 1024};
        setrlimit(RLIMIT_AS, &limit);
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
      }
      exec_tool(binary, args);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ToolRun r;
    r.status =
        WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    // With an `out_path` given, r.out stays empty and the caller reads the file itself. Reading
    // back /dev/full would give zero bytes without end.
    if (out_path.empty()) r.out = read_file(out);
    r.err = read_file(err);
    return r;
  }

  // Runs the tool with its standard input and output on pipes: `input` is
  // written to the one, and the other is read to its end.
  ToolRun run_piped(const std::vector<std::string>& args,
                    const std::string& input) const {
    fs::path err = path(".stderr");
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      dup2(err_fd, 2);
      // The child must drop its copy of the writing end, or its own standard input would never
      // come to an end.
      close(in_pipe[1]);
      close(out_pipe[0]);
      exec_tool(FDPRESERVE_BINARY, args);
    }
    close(in_pipe[0]);
    // As long as the parent held this writing end, the read loop below would wait for more output
    // even after the tool had exited.
    close(out_pipe[1]);
    // Input is fed from a second thread because a pipe holds only so much: with one thread, the
    // tool could block on a full output pipe while the test blocked on a full input pipe.
    std::thread feed([&] {
      for (std::size_t done = 0; done < input.size();) {
        // write may take only part of what is offered, so the loop goes on from `done`.
        ssize_t n = write(in_pipe[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(in_pipe[1]);
    });
    ToolRun r;
    char buffer[4096];
    for (ssize_t n; (n = read(out_pipe[0], buffer, sizeof buffer)) > 0;) {
      r.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out_pipe[0]);
    feed.join();
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status =
        WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.err = read_file(err);
    return r;
  }

  fs::path dir_;
};

fs::path fixture(const std::string& name) {
  return fs::path(FDPRESERVE_FIXTURES) / name;
}

struct ReportCase {
  std::string fixture;
  std::string report;
};

TEST_F(Cli, Reports) {
  // CR LF input gives the same report as LF, while the lone CR in "A\rB" stays part of a name.
  // Without a final line feed, the report has one line break fewer before the verdict. The last
  // literal needs its `s` suffix, since a plain one would end at the first zero byte.
  const ReportCase cases[] = {
      {"overview.txt", "A,B\nB,C\n\nC->B\nB->A\nC->A\n\n\n" + kPreserving},
      {"overview_crlf.txt", "A,B\nB,C\n\nC->B\nB->A\nC->A\n\n\n" + kPreserving},
      {"empty.txt", "\n\n\n" + kPreserving},
      {"no_final_line_feed.txt", "A\nB\n\nA->B\n\n" + kNotPreserving},
      {"components_only.txt", "A,B\nB,C\n\n\n\n" + kPreserving},
      {"lost.txt", "A,B\nA,C\n\nA->B\nB->C\n\n\n" + kNotPreserving},
      {"odd_bytes.txt",
       "\0\xFF,\x80\x1A\n\n\0\xFF->\x80\x1A\nA\rB->\xE9\n\n\n"s +
           kNotPreserving},
  };
  for (const ReportCase& c : cases) {
    fs::path report = path("report");
    ToolRun r = run({fixture(c.fixture).string(), report.string()});
    EXPECT_EQ(r.status, 0) << c.fixture;
    EXPECT_EQ(r.out, "\n") << c.fixture;
    EXPECT_EQ(r.err, "") << c.fixture;
    EXPECT_EQ(show(read_file(report)), show(c.report)) << c.fixture;
  }
}

// Every example ships with the report it must give.
TEST_F(Cli, Examples) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(FDPRESERVE_EXAMPLES)) {
    if (entry.path().extension() != ".txt") continue;
    ++examples;
    fs::path expected = entry.path();
    expected.replace_extension(".report");
    ToolRun r = run({entry.path().string(), path("report").string()});
    EXPECT_EQ(r.status, 0) << entry.path();
    EXPECT_EQ(r.out, "\n") << entry.path();
    EXPECT_EQ(show(read_file(path("report"))), show(read_file(expected)))
        << entry.path();
  }
  // Keeps the test from passing on a directory where no example was found.
  EXPECT_GE(examples, 4);
}

TEST_F(Cli, ArgumentsAfterTheSecondAreIgnored) {
  ToolRun r =
      run({fixture("lost.txt").string(), path("report").string(), "x", "y"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(read_file(path("report")),
            "A,B\nA,C\n\nA->B\nB->C\n\n\n" + kNotPreserving);
  // A relative name would land in the working directory, outside dir_, so it is looked for there.
  EXPECT_FALSE(fs::exists("x"));
}

TEST_F(Cli, TooFewArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {path("missing").string()}};
  for (const auto& args : cases) {
    ToolRun r = run(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.err, kTooFewArguments) << args.size();
    EXPECT_EQ(r.out, "") << args.size();
  }
  // Both runs write the same two capture files, so the count is 2 after either, and a third entry
  // would mean that a refused run had created something.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
      2);  // only the captured streams
}

TEST_F(Cli, InputThatCannotBeOpened) {
  fs::create_directory(path("dir"));
  for (const std::string& input :
       {path("missing").string(), path("dir").string()}) {
    ToolRun r = run({input, path("report").string()});
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_EQ(r.err, kInputNotOpened) << input;
    EXPECT_EQ(r.out, "") << input;
    // No report may be left behind, so the input has to be opened before the output is created.
    EXPECT_FALSE(fs::exists(path("report"))) << input;
  }
}

TEST_F(Cli, OutputThatCannotBeCreated) {
  fs::create_directory(path("dir"));
  for (const std::string& output :
       {path("no/such/dir/report").string(), path("dir").string()}) {
    ToolRun r = run({fixture("overview.txt").string(), output});
    EXPECT_EQ(r.status, 3) << output;
    EXPECT_EQ(r.err, kOutputNotCreated) << output;
    EXPECT_EQ(r.out, "") << output;
  }
}

// The report would truncate its own input: refused, and the input kept,
// whatever link names it.
TEST_F(Cli, SameFileAsInputAndOutput) {
  const std::string input = read_file(fixture("overview.txt"));
  fs::path file = path("schema.txt");
  write_file(file, input);
  fs::create_hard_link(file, path("hard"));
  fs::create_symlink(file, path("soft"));
  for (const char* output : {"schema.txt", "hard", "soft"}) {
    ToolRun r = run({file.string(), path(output).string()});
    EXPECT_EQ(r.status, 3) << output;
    EXPECT_EQ(r.err, kOutputNotCreated) << output;
    EXPECT_EQ(r.out, "") << output;
    EXPECT_EQ(read_file(file), input) << output;
  }
  // A device may be both input and output, as truncating it loses nothing; the refusal above is
  // for regular files.
  ToolRun r = run({"/dev/null", "/dev/null"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ReportThatCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* input : {"overview.txt", "empty.txt"}) {
    // /dev/full opens normally and fails each write for lack of space, so the error comes after
    // creation. The line break on standard output is then held back too.
    ToolRun r = run({fixture(input).string(), "/dev/full"});
    EXPECT_EQ(r.status, 3) << input;
    EXPECT_EQ(r.err, kOutputNotWritten) << input;
    EXPECT_EQ(r.out, "") << input;
  }
}

TEST_F(Cli, InputThatCannotBeRead) {
  // Opens, then fails on the first read.
  ToolRun r = run({"/proc/self/mem", path("report").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kInputNotRead);
  EXPECT_EQ(r.out, "");
  // Holds for a report left empty as well as for one never created.
  EXPECT_EQ(read_file(path("report")), "");
}

TEST_F(Cli, OutOfMemory) {
#if FDPRESERVE_SANITIZED
  GTEST_SKIP() << "sanitizers reserve more address space than the limit";
#endif
  fs::path input = path("huge.txt");
  {
    std::ofstream out(input, std::ios::binary);
    std::string block(1 << 20, 'x');
    // No line feed comes between the blocks, so the first line is 314,572,800 bytes long, against
    // a limit of 200,000 KiB, or 204,800,000 bytes.
    for (int i = 0; i < 300; ++i) out << block;
    out << "\n\nx->x\n";
  }
  ToolRun r = run({input.string(), path("report").string()}, 200000);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, kOutOfMemory);
  EXPECT_EQ(r.out, "");
  // A partial report is allowed, but no verdict. kNotPreserving ends in kPreserving, so this one
  // search rules out both.
  EXPECT_EQ(read_file(path("report")).find(kPreserving), std::string::npos);
}

// The report on standard output, after the report the one line break.
TEST_F(Cli, InputFromAPipeAndReportToStandardOutput) {
  const std::string input = read_file(fixture("overview_crlf.txt"));
  ToolRun r = run_piped({"/dev/stdin", "/dev/stdout"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(show(r.out),
            show("A,B\nB,C\n\nC->B\nB->A\nC->A\n\n\n" + kPreserving + "\n"));
}

// With standard output on a file, the report written there through
// /dev/stdout keeps its first byte: the line break comes after it.
TEST_F(Cli, ReportToStandardOutputOnAFile) {
  fs::path out = path("out");
  ToolRun r = run_binary(FDPRESERVE_BINARY,
                         {fixture("lost.txt").string(), "/dev/stdout"}, 0,
                         out.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Were the line break written at offset 0, it would replace the leading "A" of the report. r.out
  // is empty here, because the output went to a named file.
  EXPECT_EQ(show(read_file(out)),
            show("A,B\nA,C\n\nA->B\nB->C\n\n\n" + kNotPreserving + "\n"));
}

TEST_F(Cli, LongLinesAndManyLines) {
  struct Large {
    std::string name;
    std::string input;
    std::string report;
  };
  const std::string huge(64 << 20, 'x');
  std::string many = "A,B\n\n";
  for (int i = 0; i < 1000000; ++i) many += i % 2 ? "A->B\n" : "B->A\n";
  const Large cases[] = {
      {"64 MiB line", huge + "\n\n" + huge + "->" + huge + "\n",
       huge + "\n\n" + huge + "->" + huge + "\n\n\n" + kPreserving},
      {"10^6 lines", many, many + "\n\n" + kPreserving},
      {"10^6 lines, one lost", many + "A->C\n",
       many + "A->C\n\n\n" + kNotPreserving},
  };
  for (const Large& c : cases) {
    write_file(path("input"), c.input);
    ToolRun r = run({path("input").string(), path("report").string()});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, "\n") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    // Compared as a bool, so that a failure does not print reports of up to three 64 MiB names.
    EXPECT_TRUE(read_file(path("report")) == c.report) << c.name;
  }
}

// Each line is in the report before the next one is read: a pipe feeds the
// tool one line at a time.
TEST_F(Cli, EachLineIsFlushedBeforeTheNextIsRead) {
  fs::path fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path report = path("report");
  ToolRun result;
  // run returns only when the tool exits, and opening a fifo waits for the other end, so the tool
  // needs its own thread while this one opens the writing end.
  std::thread tool([&] { result = run({fifo.string(), report.string()}); });
  std::ofstream feed(fifo, std::ios::binary);
  auto wait_for = [&](const std::string& expected) {
    // Polls for about 5 seconds at most. The last contents are returned either way, so a timeout
    // shows what the report did hold.
    for (int i = 0; i < 500 && read_file(report) != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_file(report);
  };
  feed << "A,B\n" << std::flush;
  EXPECT_EQ(wait_for("A,B\n"), "A,B\n");
  feed << "\nA->B\n" << std::flush;
  EXPECT_EQ(wait_for("A,B\n\nA->B\n"), "A,B\n\nA->B\n");
  // Closing the fifo is what ends the tool's input; joining first would wait forever. `result` may
  // be read only after the join.
  feed.close();
  tool.join();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(report), "A,B\n\nA->B\n\n\n" + kPreserving);
}

// fdpreserve-explain: the lost dependencies, one line each, and a count.
class Explain : public Cli {
 protected:
  ToolRun explain(const std::string& input) {
    write_file(path("input"), input);
    return run_binary(FDPRESERVE_EXPLAIN_BINARY, {path("input").string()});
  }
};

// Status 0 means every dependency is preserved, 1 that at least one is lost.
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
    ToolRun r = explain(c.input);
    EXPECT_EQ(show(r.out), show(c.out)) << show(c.input);
    EXPECT_EQ(r.status, c.status) << show(c.input);
    EXPECT_EQ(r.err, "") << show(c.input);
  }
}

// Failures exit with 2 here, since 0 and 1 already carry the answer.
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
    ToolRun r = run_binary(FDPRESERVE_EXPLAIN_BINARY, c.args);
    EXPECT_EQ(r.status, 2) << c.args.size();
    EXPECT_EQ(r.err, c.err) << c.args.size();
    EXPECT_EQ(r.out, "") << c.args.size();
  }
  if (fs::exists("/dev/full")) {
    ToolRun r = run_binary(FDPRESERVE_EXPLAIN_BINARY,
                           {fixture("lost.txt").string()}, 0, "/dev/full");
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
        // Compares addresses, not values, to find the first element. An empty set never enters the
        // loop, so begin() is not dereferenced.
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
      // A dependency with an empty right side misses nothing and so counts as preserved.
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
    ToolRun r = explain(text);
    ASSERT_EQ(show(r.out), show(expected)) << show(text);
    ASSERT_EQ(r.status, preserved == list.size() ? 0 : 1) << show(text);
  }
}

}  // namespace
