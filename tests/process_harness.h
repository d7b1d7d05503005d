// process_harness.h: runs a built program in a child process for the
// end-to-end tests and captures what it did: its exit status, standard
// output and standard error, byte for byte.
//
// ProcessTest is a test fixture with a fresh temporary directory, removed
// afterwards; path() names files in it. run() starts a program with
// arguments, standard input from /dev/null or from a pipe fed with given
// bytes, standard output to a file or a pipe, and optionally a limit on
// its address space.
#ifndef FDPRESERVE_TESTS_PROCESS_HARNESS_H_
#define FDPRESERVE_TESTS_PROCESS_HARNESS_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output, unless it went to a file of its own
  std::string err;
};

struct RunOptions {
  // Standard input: a pipe fed with these bytes, else /dev/null.
  std::optional<std::string> input;
  // Standard output on a pipe read to its end, else on a file.
  bool output_to_pipe = false;
  // Standard output to this file, left there and not captured.
  std::string output_path;
  // A limit on the address space, in KiB; 0 for none.
  long memory_kib = 0;
  // Descriptors to close before the program starts (1 and 2, say).
  std::vector<int> closed;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path path(const std::string& name) const {
    return dir_ / name;
  }

  // Runs `binary` with `args` and waits for it to end.
  ProcessResult run(const char* binary, const std::vector<std::string>& args,
                    const RunOptions& options = RunOptions()) const;

  std::filesystem::path dir_;
};

#endif  // FDPRESERVE_TESTS_PROCESS_HARNESS_H_
