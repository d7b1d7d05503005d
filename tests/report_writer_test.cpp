// The report writer: the report gets every line queued, in order, each with
// its line break, whatever the lines' lengths and however little room the
// queue has; a line is written without waiting for more; a failed write
// ends the run with the report's message and status.
#include "report_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "messages.h"
#include "process_harness.h"
#include "test_support.h"

namespace {

// Each test gets a directory of its own for its report.
class ReportWriterTest : public ProcessTest {};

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
  constexpr std::size_t kChunk = kReportChunkBytes;
  const std::vector<Case> cases = {
      {"no lines", {}},
      {"empty lines", {"", "", ""}},
      {"bytes of every kind", {std::string("A\0B\r", 4), "\x1A\xFF", "\r"}},
      {"a chunk filled exactly", lines_of(15, kChunk)},
      {"one byte past a chunk", joined({lines_of(15, kChunk), {""}})},
      {"many chunks of short lines", lines_of(40, 40 * kChunk + 7)},
      {"the longest line a chunk holds",
       {"x", std::string(kChunk - 1, 'L'), "y"}},
      {"lines too long for a chunk, between short ones",
       joined({lines_of(10, 3 * kChunk),
               {std::string(kChunk, 'M')},
               {"z"},
               {std::string(5 * kChunk + 3, 'N')},
               lines_of(7, 1000)})},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    for (std::size_t max_chunks : {std::size_t{2}, kReportMaxChunks}) {
      std::FILE* report = std::fopen(path("report").c_str(), "w");
      ASSERT_NE(report, nullptr);
      {
        // The second half comes after finish(), written at once.
        ReportWriter writer(report, max_chunks);
        const std::size_t half = c.lines.size() / 2;
        for (std::size_t i = 0; i < half; ++i) writer.copy_line(c.lines[i]);
        writer.finish();
        for (std::size_t i = half; i < c.lines.size(); ++i) {
          writer.copy_line(c.lines[i]);
        }
      }
      std::fclose(report);
      const std::string got = read_file(path("report"));
      EXPECT_EQ(got.size(), expected.size()) << c.name << ", " << max_chunks;
      EXPECT_TRUE(got == expected) << c.name << ", " << max_chunks;
    }
  }
}

// A line queued reaches the report while the writer waits for more: a
// reader of a pipe fed line by line sees each line before the next.
TEST_F(ReportWriterTest, EachLineWrittenWithoutWaitingForMore) {
  std::FILE* report = std::fopen(path("report").c_str(), "w");
  ASSERT_NE(report, nullptr);
  ReportWriter writer(report);
  std::string expected;
  for (const std::string line : {"A,B", "", "A->B"}) {
    writer.copy_line(line);
    expected += line + "\n";
    std::string got;
    for (int i = 0; i < 500; ++i) {
      got = read_file(path("report"));
      if (got == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(show(got), show(expected)) << line;
  }
  writer.finish();
  std::fclose(report);
}

// A write the disk refuses ends the run at once with the report's message
// and status, from the writing thread and from a line written directly.
TEST(ReportWriterDeathTest, RefusedWriteEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<Case> cases = {
      {"short lines", lines_of(20, 1000)},
      {"a line too long for a chunk", {std::string(kReportChunkBytes, 'L')}},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          std::FILE* full = std::fopen("/dev/full", "w");
          if (full == nullptr) std::_Exit(99);
          ReportWriter writer(full);
          for (const std::string& line : c.lines) writer.copy_line(line);
          writer.finish();
          std::_Exit(0);
        },
        testing::ExitedWithCode(kStatusOutput), "^Output filet nem tudtam")
        << c.name;
  }
}

}  // namespace
