// The report writer: the report gets every line queued, in order, each with
// its line break, whatever the lines' lengths and however little room the
// queue has; a line is written without waiting for more; a failed write
// is given back to the caller.
#include "tools/fdpreserve/report_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "test_support.h"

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

// A write the disk refuses is given back to the caller: from the writing
// thread, from a line written directly and from a line after finish(),
// copy_line() or finish() says so, and every later call says so too.
TEST(ReportWriter, RefusedWriteIsGivenBack) {
  const std::vector<Case> cases = {
      {"short lines", lines_of(20, 1000)},
      {"a line too long for a chunk", {std::string(kReportChunkBytes, 'L')}},
      {"many chunks of short lines", lines_of(40, 40 * kReportChunkBytes)},
  };
  for (const Case& c : cases) {
    for (bool after_finish : {false, true}) {
      std::FILE* full = std::fopen("/dev/full", "w");
      ASSERT_NE(full, nullptr);
      {
        ReportWriter writer(full, 2);
        if (after_finish) {
          EXPECT_TRUE(writer.finish()) << c.name;
        }
        bool refused = false;
        for (const std::string& line : c.lines) {
          if (!writer.copy_line(line)) {
            refused = true;
            break;
          }
        }
        EXPECT_FALSE(writer.finish()) << c.name << ", " << after_finish;
        EXPECT_FALSE(writer.copy_line("more")) << c.name;
        EXPECT_FALSE(writer.finish()) << c.name;
        if (after_finish) {
          EXPECT_TRUE(refused) << c.name;
        }
      }
      std::fclose(full);
    }
  }
}

}  // namespace
