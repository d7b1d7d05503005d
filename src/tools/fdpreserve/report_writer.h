// report_writer.h: copies the lines read into the report on a thread of its
// own, so that reading and analysing the input go on while the report's
// per-line writes wait on the disk.
//
// Lines go in through copy_line and reach the report in the same order,
// each followed by a line break and a flush, the very bytes and flushes of
// writing each one at once. A line is handed to the writing thread as soon
// as it is queued, so a pipe fed line by line still sees each line in the
// report before the next arrives. At most `max_chunks` chunks of
// kReportChunkBytes wait at a time; copy_line waits for room beyond that. A
// line too long for one chunk is written by the caller itself, once every
// line before it is in the report. When no thread can be started, every
// line is written at once by the caller.
//
// A failed write or flush stops the writer: nothing more is written, and
// copy_line() and finish() return false from then on, so that the caller
// can end the run with its message; every line queued before the failure
// is in the report, up to the one that failed.
//
// Only one thread queues lines. The report is written by the writer alone
// from construction until finish() returns.
#ifndef FDPRESERVE_TOOLS_REPORT_WRITER_H_
#define FDPRESERVE_TOOLS_REPORT_WRITER_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

// The bytes of one chunk of queued lines.
constexpr std::size_t kReportChunkBytes = std::size_t{1} << 16;

// Chunks that may wait at a time by default: 8 MiB of lines, enough that
// the analysis of a large input ends before the report's writes do.
constexpr std::size_t kReportMaxChunks = 128;

class ReportWriter {
 public:
  explicit ReportWriter(std::FILE* report,
                        std::size_t max_chunks = kReportMaxChunks);
  // Finishes first when finish() was not called.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Queues `line` and a line break for the report; after finish(), writes
  // them at once. False, with nothing queued, once a write has failed.
  bool copy_line(std::string_view line);

  // Waits until every queued line is in the report, or a write has failed,
  // and stops the thread; the report is then the caller's again. True when
  // no write failed. Allocates nothing, so the new-handler may call it.
  // Calls after the first only say whether a write failed.
  bool finish();

 private:
  struct Rep;
  std::unique_ptr<Rep> rep_;
};

#endif  // FDPRESERVE_TOOLS_REPORT_WRITER_H_
