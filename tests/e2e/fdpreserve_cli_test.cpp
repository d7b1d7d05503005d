// fdpreserve end to end: runs the built tool on fixture files and compares
// the whole report, standard output, standard error and the exit status
// byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/expected_texts.h"
#include "support/process_harness.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// A fresh directory for each test, and the tool to run.
class Cli : public ProcessTest {
 protected:
  ProcessResult run_tool(const std::vector<std::string>& args,
                         const RunOptions& options = RunOptions()) const {
    return run(FDPRESERVE_BINARY, args, options);
  }
};

// An input whose first line, 300 MiB, cannot be read under the memory
// limit of the out-of-memory tests.
// `lines`, then a line of 300 MiB.
void write_huge_input(const fs::path& path, const std::string& lines = "") {
  std::ofstream out(path, std::ios::binary);
  out << lines;
  std::string block(1 << 20, 'x');
  for (int i = 0; i < 300; ++i) out << block;
  out << "\n\nx->x\n";
}

fs::path fixture(const std::string& name) {
  return fs::path(FDPRESERVE_FIXTURES) / name;
}

struct ReportCase {
  std::string fixture;
  std::string report;
};

TEST_F(Cli, Reports) {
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
    ProcessResult r = run_tool({fixture(c.fixture).string(), report.string()});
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
    ProcessResult r =
        run_tool({entry.path().string(), path("report").string()});
    EXPECT_EQ(r.status, 0) << entry.path();
    EXPECT_EQ(r.out, "\n") << entry.path();
    EXPECT_EQ(show(read_file(path("report"))), show(read_file(expected)))
        << entry.path();
  }
  EXPECT_GE(examples, 4);
}

TEST_F(Cli, ArgumentsAfterTheSecondAreIgnored) {
  ProcessResult r = run_tool(
      {fixture("lost.txt").string(), path("report").string(), "x", "y"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(read_file(path("report")),
            "A,B\nA,C\n\nA->B\nB->C\n\n\n" + kNotPreserving);
  EXPECT_FALSE(fs::exists("x"));
}

TEST_F(Cli, TooFewArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {path("missing").string()}};
  for (const auto& args : cases) {
    ProcessResult r = run_tool(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.err, kTooFewArguments) << args.size();
    EXPECT_EQ(r.out, "") << args.size();
  }
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
      2);  // only the captured streams
}

TEST_F(Cli, InputThatCannotBeOpened) {
  fs::create_directory(path("dir"));
  for (const std::string& input :
       {path("missing").string(), path("dir").string()}) {
    ProcessResult r = run_tool({input, path("report").string()});
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_EQ(r.err, kInputNotOpened) << input;
    EXPECT_EQ(r.out, "") << input;
    EXPECT_FALSE(fs::exists(path("report"))) << input;
  }
}

TEST_F(Cli, OutputThatCannotBeCreated) {
  fs::create_directory(path("dir"));
  for (const std::string& output :
       {path("no/such/dir/report").string(), path("dir").string()}) {
    ProcessResult r = run_tool({fixture("overview.txt").string(), output});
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
    ProcessResult r = run_tool({file.string(), path(output).string()});
    EXPECT_EQ(r.status, 3) << output;
    EXPECT_EQ(r.err, kOutputNotCreated) << output;
    EXPECT_EQ(r.out, "") << output;
    EXPECT_EQ(read_file(file), input) << output;
  }
  ProcessResult r = run_tool({"/dev/null", "/dev/null"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ReportThatCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* input : {"overview.txt", "empty.txt"}) {
    ProcessResult r = run_tool({fixture(input).string(), "/dev/full"});
    EXPECT_EQ(r.status, 3) << input;
    EXPECT_EQ(r.err, kOutputNotWritten) << input;
    EXPECT_EQ(r.out, "") << input;
  }
}

TEST_F(Cli, InputThatCannotBeRead) {
  // Opens, then fails on the first read.
  ProcessResult r = run_tool({"/proc/self/mem", path("report").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kInputNotRead);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(path("report")), "");
}

TEST_F(Cli, OutOfMemory) {
#if FDPRESERVE_SANITIZED
  GTEST_SKIP() << "sanitizers reserve more address space than the limit";
#endif
  // Memory runs out while the last line is read. Every line read before it
  // is in the report, whole: the writer takes longer to copy a million and
  // a half lines than the huge line takes to use up the memory.
  std::string lines;
  for (int i = 0; i < 1500000; ++i) lines += "a,b\n";
  for (const std::string& before : {std::string(), lines}) {
    write_huge_input(path("huge.txt"), before);
    RunOptions limited;
    limited.memory_kib = 200000;
    ProcessResult r =
        run_tool({path("huge.txt").string(), path("report").string()}, limited);
    EXPECT_EQ(r.status, 2) << before.size();
    EXPECT_EQ(r.err, kOutOfMemory) << before.size();
    EXPECT_EQ(r.out, "") << before.size();
    EXPECT_TRUE(read_file(path("report")) == before) << before.size();
  }
}

// The report on standard output, after the report the one line break.
TEST_F(Cli, InputFromAPipeAndReportToStandardOutput) {
  const std::string input = read_file(fixture("overview_crlf.txt"));
  RunOptions piped;
  piped.input = input;
  piped.output_to_pipe = true;
  ProcessResult r = run_tool({"/dev/stdin", "/dev/stdout"}, piped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(show(r.out),
            show("A,B\nB,C\n\nC->B\nB->A\nC->A\n\n\n" + kPreserving + "\n"));
}

// With standard output on a file, the report written there through
// /dev/stdout keeps its first byte: the line break comes after it.
TEST_F(Cli, ReportToStandardOutputOnAFile) {
  fs::path out = path("out");
  RunOptions to_file;
  to_file.output_path = out.string();
  ProcessResult r =
      run_tool({fixture("lost.txt").string(), "/dev/stdout"}, to_file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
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
    ProcessResult r =
        run_tool({path("input").string(), path("report").string()});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, "\n") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_TRUE(read_file(path("report")) == c.report) << c.name;
  }
}

// The input offset of process `pid`'s descriptor on `input`, as the
// system sees it; -1 when it has none open (not yet, or no longer).
long long input_offset(int pid, const fs::path& input) {
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fds, error)) {
    if (fs::read_symlink(entry.path(), error) != input) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry.path().filename().string());
    std::string key;
    long long pos = -1;
    if (info >> key >> pos && key == "pos:") return pos;
  }
  return -1;
}

// The report never lags behind the reader by more than the one block the
// reader holds and has not handed on yet: stopped at several moments, the
// report is a prefix of the input, in whole lines, reaching at least the
// reader's offset less a block and a line. Killed, it is such a prefix.
TEST_F(Cli, ReportKeepsUpWithTheReader) {
  constexpr long long kBlock = 1 << 16;
  std::string input;
  for (int i = 0; input.size() < (24u << 20); ++i) {
    input += "a" + std::to_string(i % 5000) + ",b" + std::to_string(i % 7) +
             "->c" + std::to_string(i % 11) + "\n";
  }
  input = "a0,b0,c0\n\n" + input;
  constexpr long long kLongestLine = 32;
  const fs::path in = fs::canonical(dir_) / "input";
  const fs::path report = path("report");
  write_file(in, input);
  auto expect_prefix = [&](const std::string& got, const std::string& when) {
    EXPECT_TRUE(got.empty() || got.back() == '\n') << when;
    EXPECT_TRUE(input.compare(0, got.size(), got) == 0) << when;
  };
  for (bool killed : {false, true}) {
    const int pid =
        start_process(FDPRESERVE_BINARY, {in.string(), report.string()});
    ASSERT_GT(pid, 0);
    int looks = 0;
    for (int moment = 0; moment < 8; ++moment) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40 + 15 * moment));
      kill(pid, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const long long offset = input_offset(pid, in);
      const std::string got = read_file(report);
      if (offset > 0 && offset < static_cast<long long>(input.size())) {
        ++looks;
        const std::string when = "offset " + std::to_string(offset) +
                                 ", report " + std::to_string(got.size());
        expect_prefix(got, when);
        EXPECT_GE(static_cast<long long>(got.size()),
                  offset - kBlock - kLongestLine)
            << when;
      }
      if (killed && moment == 3) {
        kill(pid, SIGKILL);
        break;
      }
      kill(pid, SIGCONT);
    }
    const int status = wait_process(pid);
    const std::string got = read_file(report);
    if (killed) {
      EXPECT_EQ(status, 128 + SIGKILL);
      expect_prefix(got, "killed");
    } else {
      EXPECT_EQ(status, 0);
      // Then the empty line of the read that met the end, a line break and
      // the verdict.
      EXPECT_EQ(got.compare(0, input.size() + 2, input + "\n\n"), 0);
      EXPECT_EQ(got.size(), input.size() + 2 + kNotPreserving.size());
    }
    // Too fast a machine would stop the tool only after it read its input.
    EXPECT_GT(looks, 0) << (killed ? "killed" : "stopped");
  }
}

// Each line is in the report before the next one is read: a pipe feeds the
// tool one line at a time.
TEST_F(Cli, EachLineIsFlushedBeforeTheNextIsRead) {
  fs::path fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path report = path("report");
  ProcessResult result;
  std::thread tool([&] {
    result = run_tool({fifo.string(), report.string()});
  });
  std::ofstream feed(fifo, std::ios::binary);
  auto wait_for = [&](const std::string& expected) {
    for (int i = 0; i < 500 && read_file(report) != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_file(report);
  };
  feed << "A,B\n" << std::flush;
  EXPECT_EQ(wait_for("A,B\n"), "A,B\n");
  feed << "\nA->B\n" << std::flush;
  EXPECT_EQ(wait_for("A,B\n\nA->B\n"), "A,B\n\nA->B\n");
  feed.close();
  tool.join();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(report), "A,B\n\nA->B\n\n\n" + kPreserving);
}

}  // namespace

namespace {

// Started with standard output or error closed, the tool must not open the
// report on their descriptors: neither the closing line break nor a message
// may land in the report.
TEST_F(Cli, ClosedStandardStreams) {
  const std::string report_text =
      "A,B\nA,C\n\nA->B\nB->C\n\n\n" + kNotPreserving;
  for (const std::vector<int>& closed :
       {std::vector<int>{1}, std::vector<int>{2}, std::vector<int>{1, 2},
        std::vector<int>{0, 1, 2}}) {
    RunOptions options;
    options.closed = closed;
    ProcessResult r = run_tool(
        {fixture("lost.txt").string(), path("report").string()}, options);
    EXPECT_EQ(r.status, 0) << closed.size();
    EXPECT_EQ(show(read_file(path("report"))), show(report_text))
        << closed.size();
  }
#if !FDPRESERVE_SANITIZED
  // Out of memory with both closed: the message goes nowhere, not into the
  // report.
  fs::path input = path("huge.txt");
  write_huge_input(input);
  RunOptions options;
  options.closed = {1, 2};
  options.memory_kib = 200000;
  ProcessResult r =
      run_tool({input.string(), path("report").string()}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(read_file(path("report")).find(kOutOfMemory), std::string::npos);
#endif
}

}  // namespace

}  // namespace fdpreserve::internal
