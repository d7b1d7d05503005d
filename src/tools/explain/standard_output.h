// standard_output.h: the companion's standard output, written in large
// blocks.
#ifndef FDPRESERVE_TOOLS_STANDARD_OUTPUT_H_
#define FDPRESERVE_TOOLS_STANDARD_OUTPUT_H_

#include <cstddef>
#include <cstdio>
#include <string>

class StandardOutput {
 public:
  // Where the text to write goes.
  std::string* buffer() { return &buffer_; }
  // Writes the buffer once it is large; false when the write failed.
  bool flush_when_full() { return buffer_.size() < kBlock || flush(); }
  // Writes what is left and flushes the stream; false when that failed.
  bool flush() {
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) ==
              buffer_.size();
    buffer_.clear();
    return ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string buffer_;
};

#endif  // FDPRESERVE_TOOLS_STANDARD_OUTPUT_H_
