// python_report.cpp: the report of fdpreserve (src/tools/fdpreserve) in a
// string: the reader's lines copied as the report writer copies them, the
// analysis on one thread, and the verdict.
#include "python_report.h"

#include <cstddef>
#include <istream>
#include <new>
#include <streambuf>
#include <utility>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

namespace {

// Bytes in memory, read as a stream.
class MemoryBuffer : public std::streambuf {
 public:
  explicit MemoryBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

}  // namespace

CheckedBytes check_bytes(std::string_view bytes) {
  CheckedBytes result;
  try {
    MemoryBuffer buffer(bytes);
    std::istream in(&buffer);
    std::string report;
    SchemaInput schema =
        read_schema_input(in, [&report](std::string_view line) {
          report.append(line);
          report += '\n';
          return true;
        });
    // A stream of memory never fails to read; lists past their 32-bit
    // counts are the program's memory run out.
    if (schema.status != ReadStatus::kOk) {
      result.message = schema.status == ReadStatus::kReadError ? kInputNotRead
                                                               : kOutOfMemory;
      return result;
    }
    const std::size_t total = dependency_count(schema.dependencies);
    AnalysisOptions analysing;
    analysing.threads = 1;
    const std::size_t count =
        Analysis(schema.decomposition, schema.dependencies, analysing)
            .leading_preserved();
    result.preserving = count == total;
    report += '\n';
    report += result.preserving ? kPreserving : kNotPreserving;
    result.report = std::move(report);
  } catch (const std::bad_alloc&) {
    result = CheckedBytes();
    result.message = kOutOfMemory;
  }
  return result;
}

}  // namespace fdpreserve::internal
