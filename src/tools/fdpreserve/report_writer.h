// report_writer.h: copies the lines read into the report, each in the
// report before the next is read.
//
// copy_line() writes a line and its line break and flushes them before it
// returns: on Unix one write of both straight to the report's descriptor
// (a line cut short by the system goes on at once), elsewhere through the
// stream with a flush. So the report never lacks a
// line that the reader has handed on, except the one being written.
//
// A failed write or flush stops the writer: nothing more is written, and
// copy_line() returns false from then on, so that the caller can end the
// run with its message. stop() ends all writing for good, once a write
// under way on another thread is done, so that the new-handler can end the
// run without a line cut short.
#ifndef FDPRESERVE_TOOLS_REPORT_WRITER_H_
#define FDPRESERVE_TOOLS_REPORT_WRITER_H_

#include <cstdio>
#include <mutex>
#include <string_view>

namespace fdpreserve::internal {

class ReportWriter {
 public:
  explicit ReportWriter(std::FILE* report) : report_(report) {}
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Writes `line` and a line break, flushed; false, with nothing written,
  // once a write has failed or the writer is stopped.
  bool copy_line(std::string_view line);

  // Waits for a write under way and stops the writer; it must not be
  // called while this thread writes. Allocates nothing.
  void stop();

 private:
  std::FILE* report_;
  std::mutex writing_;  // held while a line is written
  bool failed_ = false;
  bool stopped_ = false;
  char buffer_[4096];  // a short line and its line break, written as one
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TOOLS_REPORT_WRITER_H_
