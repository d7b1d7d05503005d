// process_harness.h: runs a built program in a child process for the
// end-to-end tests and captures what it did: its exit status, standard
// output and standard error, byte for byte.
//
// run_process() starts a program with arguments, standard input from
// /dev/null or from a pipe fed with given bytes, standard output to a file
// or a pipe, and optionally a limit on its address space. ProcessTest is a
// TempDirTest whose run() keeps the captured streams in its directory.
#ifndef FDPRESERVE_TESTS_PROCESS_HARNESS_H_
#define FDPRESERVE_TESTS_PROCESS_HARNESS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fdpreserve::internal {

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

// Runs `binary` with `args` and waits for it to end; its captured
// streams pass through files in the directory `scratch`.
ProcessResult run_process(const char* binary,
                          const std::vector<std::string>& args,
                          const RunOptions& options,
                          const std::filesystem::path& scratch);

// Starts `binary` with `args`, its standard streams on /dev/null, and
// returns at once with its process id; wait_process() waits for it to end
// and gives its exit status, or 128 + the signal that ended it.
int start_process(const char* binary, const std::vector<std::string>& args);
int wait_process(int pid);

class ProcessTest : public TempDirTest {
 protected:
  ProcessResult run(const char* binary, const std::vector<std::string>& args,
                    const RunOptions& options = RunOptions()) const {
    return run_process(binary, args, options, dir_);
  }
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_PROCESS_HARNESS_H_
