// test_support.h: small helpers shared by the tests: reading a whole input
// from a byte string, and naming the sets of the resulting lists.
#ifndef FDPRESERVE_TESTS_TEST_SUPPORT_H_
#define FDPRESERVE_TESTS_TEST_SUPPORT_H_

#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/schema_input.h"
#include "reference_analysis.h"

namespace fdpreserve::internal {

// Reads `text` as an input file; the lines handed to the sink go to `lines`.
inline SchemaInput read_text(const std::string& text,
                             std::vector<std::string>* lines = nullptr,
                             const ReadOptions& options = ReadOptions()) {
  std::istringstream in(text);
  return read_schema_input(
      in,
      [lines](std::string_view line) {
        if (lines != nullptr) lines->emplace_back(line);
        return true;
      },
      options);
}

// Shows bytes readably in failure messages: the input named by `<< input`.
inline std::string show(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_TEST_SUPPORT_H_
