// python_report.h: fdpreserve's report of an input held in memory, made
// as the program makes it of a file of the same bytes.
//
// In: the input's bytes. Out: the report's bytes (every line read with a
// line break after it, then a line break and the verdict, with none after
// it) and whether every dependency is preserved; or, when the lists
// outgrow their counts or memory runs out, the program's message
// (kOutOfMemory) and no report. Nothing runs on a thread of its own.
#ifndef FDPRESERVE_PYTHON_PYTHON_REPORT_H_
#define FDPRESERVE_PYTHON_PYTHON_REPORT_H_

#include <string>
#include <string_view>

namespace fdpreserve::internal {

struct CheckedBytes {
  std::string message;  // the message of the trouble met, or empty
  bool preserving = false;
  std::string report;
};

CheckedBytes check_bytes(std::string_view bytes);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_PYTHON_PYTHON_REPORT_H_
