// fdpreserve INPUT OUTPUT: decides whether the decomposition in INPUT
// preserves its functional dependencies, copies every line read into the
// report OUTPUT and ends the report with the verdict.
//
// The tool's own texts are ISO 8859-2 bytes, written here as escapes.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>

#include "dependency_analysis.h"
#include "schema_input.h"

namespace {

constexpr const char kTooFewArguments[] = "Keves parameter!\n";
constexpr const char kInputNotOpened[] = "Input filet nem tudtam megnyitni.";
constexpr const char kInputNotRead[] = "Input filet nem tudtam olvasni.";
constexpr const char kOutputNotCreated[] =
    "Output filet nem tudtam l\xE9trehozni.";
constexpr const char kOutputNotWritten[] = "Output filet nem tudtam \xEDrni.";
constexpr const char kOutOfMemory[] = "Nincs el\xE9g mem\xF3ria.";
constexpr const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
constexpr const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF6rz\xF5";

constexpr int kStatusInput = 1;
constexpr int kStatusOutOfMemory = 2;
constexpr int kStatusOutput = 3;

// The input is read in blocks of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// Runs when memory runs out: the report keeps the lines already copied and
// gets no verdict.
[[noreturn]] void report_out_of_memory() {
  std::fputs(kOutOfMemory, stderr);
  std::_Exit(kStatusOutOfMemory);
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
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    return false;
  }
  return !line_break ||
         (std::fputc('\n', file) != EOF && std::fflush(file) == 0);
}

// The line sink of the reader: copies one line read into the report.
bool echo_line(std::FILE* report, std::string_view line) {
  return write_bytes(report, line, true);
}

// Ends the report: a line break, then the verdict word without one.
bool write_verdict(std::FILE* report, std::size_t count, std::size_t total) {
  return write_bytes(report, "", true) &&
         write_bytes(report, count == total ? kPreserving : kNotPreserving,
                     false);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(report_out_of_memory);
  if (argc < 3) return fail(kTooFewArguments, kStatusInput);

  static char block[kReadBlock];
  std::ifstream input;
  input.rdbuf()->pubsetbuf(block, sizeof block);
  input.open(argv[1], std::ios::in | std::ios::binary);
  std::error_code error;
  if (!input.is_open() || std::filesystem::is_directory(argv[1], error)) {
    return fail(kInputNotOpened, kStatusInput);
  }
  if (same_regular_file(argv[1], argv[2])) {
    return fail(kOutputNotCreated, kStatusOutput);
  }
  std::FILE* report = std::fopen(argv[2], "w");
  if (report == nullptr) return fail(kOutputNotCreated, kStatusOutput);

  SchemaInput schema = read_schema_input(
      input,
      [report](std::string_view line) { return echo_line(report, line); });
  switch (schema.status) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kReadError:
      std::fclose(report);
      return fail(kInputNotRead, kStatusInput);
    case ReadStatus::kSinkError:
      std::fclose(report);
      return fail(kOutputNotWritten, kStatusOutput);
    case ReadStatus::kTooLarge:
      report_out_of_memory();
  }

  std::size_t total = dependency_count(schema.dependencies);
  std::size_t count =
      leading_preserved(schema.decomposition, schema.dependencies);
  // The report is closed before anything reaches standard output, so that a
  // report the disk did not take never counts as a success.
  bool written = write_verdict(report, count, total);
  if (std::fclose(report) != 0 || !written) {
    return fail(kOutputNotWritten, kStatusOutput);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}
