// The report writer: the report gets every line, in order, each with its
// line break, whatever the lines' lengths; a line is in the report when it
// has been copied; a failed write is given back to the caller.
#include "tools/fdpreserve/report_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// Each test gets a directory of its own for its report.
class ReportWriterTest : public TempDirTest {};

// Lines of `length` bytes whose line breaks and the queue's chunks fill
// `total` bytes in all.
std::vector<std::string> lines_of(std::size_t length, std::size_t total) {
  std::vector<std::string> lines;
  for (std::size_t used = 0; used + length + 1 <= total; used += length + 1) {
    lines.push_back(
        std::string(length, static_cast<char>('a' + lines.size() % 26)));
  }
  return lines;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
};

TEST_F(ReportWriterTest, EveryLineInOrder) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  const std::vector<Case> cases = {
      {"no lines", {}},
      {"empty lines", {"", "", ""}},
      {"bytes of every kind", {std::string("A\0B\r", 4), "\x1A\xFF", "\r"}},
      {"many short lines", lines_of(40, 40 * kBlock + 7)},
      {"long lines between short ones",
       joined({lines_of(10, 3 * kBlock),
               {std::string(kBlock, 'M')},
               {"z"},
               {std::string(5 * kBlock + 3, 'N')},
               lines_of(7, 1000)})},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    std::FILE* report = std::fopen(path("report").c_str(), "w");
    ASSERT_NE(report, nullptr);
    {
      ReportWriter writer(report);
      for (const std::string& line : c.lines) {
        ASSERT_TRUE(writer.copy_line(line)) << c.name;
      }
    }
    std::fclose(report);
    const std::string got = read_file(path("report"));
    EXPECT_EQ(got.size(), expected.size()) << c.name;
    EXPECT_TRUE(got == expected) << c.name;
  }
}

// A line is in the report, flushed, once copy_line() returns: a reader of
// the report sees each line before the next is copied.
TEST_F(ReportWriterTest, EachLineInTheReportWhenCopied) {
  std::FILE* report = std::fopen(path("report").c_str(), "w");
  ASSERT_NE(report, nullptr);
  ReportWriter writer(report);
  std::string expected;
  for (const std::string& line :
       std::vector<std::string>{"A,B", "", "A->B", std::string(100000, 'L')}) {
    ASSERT_TRUE(writer.copy_line(line));
    expected += line + "\n";
    EXPECT_EQ(show(read_file(path("report"))), show(expected)) << line.size();
  }
  std::fclose(report);
}

// A write the disk refuses is given back to the caller, and every later
// line is refused too; a stopped writer writes nothing more.
TEST_F(ReportWriterTest, RefusedWritesAndStop) {
  for (const std::string& line : {std::string("A,B"), std::string()}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ReportWriter writer(full);
    EXPECT_FALSE(writer.copy_line(line)) << line;
    EXPECT_FALSE(writer.copy_line("more")) << line;
    std::fclose(full);
  }
  std::FILE* report = std::fopen(path("report").c_str(), "w");
  ASSERT_NE(report, nullptr);
  ReportWriter writer(report);
  EXPECT_TRUE(writer.copy_line("A,B"));
  writer.stop();
  EXPECT_FALSE(writer.copy_line("A->B"));
  std::fclose(report);
  EXPECT_EQ(read_file(path("report")), "A,B\n");
}

}  // namespace

}  // namespace fdpreserve::internal
