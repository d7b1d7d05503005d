// report_writer.cpp: one line and its line break, written and flushed.
#include "tools/fdpreserve/report_writer.h"

#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fdpreserve::internal {

namespace {

#if defined(__unix__) || defined(__APPLE__)
// Writes all of bytes[0, length) to `fd`.
bool write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t done = write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= static_cast<std::size_t>(done);
  }
  return true;
}
#endif

// Writes one line and its line break, already flushed when it returns.
// On Unix both go straight to the descriptor in one write, without the
// stream's buffer, which holds nothing between lines as every line is
// flushed: a short line is copied with its line break into `buffer`, a
// long one is written with writev.
bool write_flushed(std::FILE* report, std::string_view line, char* buffer,
                   std::size_t buffer_size) {
#if defined(__unix__) || defined(__APPLE__)
  const int fd = fileno(report);
  if (line.size() < buffer_size) {
    if (!line.empty()) std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    return write_all(fd, buffer, line.size() + 1);
  }
  static const char kLineFeed = '\n';
  iovec parts[2] = {{const_cast<char*>(line.data()), line.size()},
                    {const_cast<char*>(&kLineFeed), 1}};
  const ssize_t done = writev(fd, parts, 2);
  if (done < 0 && errno != EINTR) return false;
  // A write cut short goes on from where it stopped.
  const std::size_t written = done < 0 ? 0 : static_cast<std::size_t>(done);
  if (written < line.size()) {
    return write_all(fd, line.data() + written, line.size() - written) &&
           write_all(fd, &kLineFeed, 1);
  }
  return written == line.size() + 1 || write_all(fd, &kLineFeed, 1);
#else
  (void)buffer;
  (void)buffer_size;
  return (line.empty() ||
          std::fwrite(line.data(), 1, line.size(), report) == line.size()) &&
         std::fputc('\n', report) != EOF && std::fflush(report) == 0;
#endif
}

}  // namespace

bool ReportWriter::copy_line(std::string_view line) {
  std::lock_guard<std::mutex> lock(writing_);
  if (failed_ || stopped_) return false;
  failed_ = !write_flushed(report_, line, buffer_, sizeof buffer_);
  return !failed_;
}

void ReportWriter::stop() {
  writing_.lock();
  stopped_ = true;
  writing_.unlock();
}

}  // namespace fdpreserve::internal
