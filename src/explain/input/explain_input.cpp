// explain_input.cpp: the input's lines, kept and looked up.
#include "explain/input/explain_input.h"

#include <algorithm>

namespace fdpreserve::internal {

namespace {

// Looks up kept lines as views into one shared byte string: callers turn a component or dependency
// index into a line number counted from 1, and line_at takes it less one.
std::string_view line_at(const KeptLines& lines, std::size_t i) {
  if (!lines.numbers.empty()) {
    i = static_cast<std::size_t>(
        std::lower_bound(lines.numbers.begin(), lines.numbers.end(), i) -
        lines.numbers.begin());
  }
  return std::string_view(lines.bytes)
      .substr(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
}

}  // namespace

std::string_view component_text(const ExplainInput& input, std::size_t c) {
  return line_at(input.lines, component_line(c) - 1);
}

std::string_view dependency_text(const ExplainInput& input, std::size_t index) {
  return line_at(input.lines, dependency_line(input, index) - 1);
}

std::size_t dependency_line(const ExplainInput& input, std::size_t index) {
  return fdpreserve::dependency_line(
      component_count(input.schema.decomposition), index);
}

}  // namespace fdpreserve::internal
