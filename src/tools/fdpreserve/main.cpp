// fdpreserve INPUT OUTPUT: decides whether the decomposition in INPUT
// preserves its functional dependencies, copies every line read into the
// report OUTPUT and ends the report with the verdict.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/schema_input.h"
#include "tools/common/exit_status.h"
#include "tools/common/out_of_memory.h"
#include "tools/common/standard_descriptors.h"
#include "tools/fdpreserve/report_writer.h"

namespace fdpreserve::internal {

namespace {

// The report's writer while it holds the report, for the new-handler.
ReportWriter* active_writer = nullptr;

// The new-handler: a line being written is written whole, and nothing
// after it, then the run ends. Every line read before is in the report.
[[noreturn]] void out_of_memory() {
  if (active_writer != nullptr) active_writer->stop();
  report_out_of_memory();
}

int fail(const char* message, int status) {
  std::fputs(message, stderr);
  return status;
}

// True when both paths name one regular file, by any link to it. The report
// would then truncate its own input before reading it.
bool same_regular_file(const char* input, const char* output) {
  std::error_code error;
  namespace fs = std::filesystem;
  return fs::is_regular_file(input, error) &&
         fs::is_regular_file(output, error) &&
         fs::equivalent(input, output, error);
}

// Writes `bytes` and, when `line_break` is set, a line break and a flush.
bool write_bytes(std::FILE* file, std::string_view bytes, bool line_break) {
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    return false;
  }
  return !line_break ||
         (std::fputc('\n', file) != EOF && std::fflush(file) == 0);
}

// Ends the report: a line break, then the verdict word without one.
bool write_verdict(std::FILE* report, std::size_t count, std::size_t total) {
  return write_bytes(report, "", true) &&
         write_bytes(report, count == total ? kPreserving : kNotPreserving,
                     false);
}

}  // namespace

}  // namespace fdpreserve::internal

using namespace fdpreserve;
using namespace fdpreserve::internal;

int main(int argc, char** argv) {
  keep_standard_descriptors();
  std::set_new_handler(out_of_memory);
  if (argc < 3) return fail(kTooFewArguments, kStatusInput);

  std::ifstream input;
  std::vector<char> block;
  if (!open_input(argv[1], &input, &block)) {
    return fail(kInputNotOpened, kStatusInput);
  }
  if (same_regular_file(argv[1], argv[2])) {
    return fail(kOutputNotCreated, kStatusOutput);
  }
  std::FILE* report = std::fopen(argv[2], "w");
  if (report == nullptr) return fail(kOutputNotCreated, kStatusOutput);

  // Each line is in the report, flushed, before the next is read; the
  // lines are parsed on a thread of their own meanwhile. A write that fails
  // stops the reading there.
  ReportWriter writer(report);
  active_writer = &writer;
  ReadOptions reading;
  reading.parse_apart = true;
  SchemaInput schema = read_schema_input(
      input,
      [&writer](std::string_view line) { return writer.copy_line(line); },
      reading);
  switch (schema.status) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kReadError:
      std::fclose(report);
      return fail(kInputNotRead, kStatusInput);
    case ReadStatus::kSinkError:  // a write failed
      std::fclose(report);
      return fail(kOutputNotWritten, kStatusOutput);
    case ReadStatus::kTooLarge:
      out_of_memory();
  }

  std::size_t total = dependency_count(schema.dependencies);
  // Once the input has ended, the analysis runs on as many threads as the
  // machine runs.
  AnalysisOptions analysing;
  analysing.threads = 0;
  std::size_t count =
      Analysis(schema.decomposition, schema.dependencies, analysing)
          .leading_preserved();
  active_writer = nullptr;
  // The report is closed before anything reaches standard output, so that a
  // report the disk did not take never counts as a success.
  bool written = write_verdict(report, count, total);
  if (std::fclose(report) != 0 || !written) {
    return fail(kOutputNotWritten, kStatusOutput);
  }
  // A report written to standard output's own file through /dev/stdout
  // was written through a descriptor of its own: the line break goes after
  // it, not over its first byte.
  if (same_regular_file("/dev/stdout", argv[2])) {
    std::fseek(stdout, 0, SEEK_END);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return kStatusDone;
}
