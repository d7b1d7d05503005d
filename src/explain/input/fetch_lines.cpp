// fetch_lines.cpp: the lines shown, read again and checked.
#include "explain/input/fetch_lines.h"

#include <fstream>
#include <string_view>

#include "fdpreserve/messages.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

// Rereads the file in one pass, keeping the wanted lines while digesting every line, and reports
// success only if digest and file version both match the first read.
const char* fetch_lines(const std::vector<std::size_t>& indices,
                        ExplainInput* input) {
  std::vector<std::size_t> numbers;
  numbers.reserve(indices.size());
  for (std::size_t i : indices)
    numbers.push_back(dependency_line(*input, i) - 1);
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(input->path, &in, &block)) return kInputNotOpened;
  KeptLines* lines = &input->lines;
  LineDigest seen;
  std::size_t next = 0;
  const ReadStatus status = read_schema_lines(in, [&](std::string_view line) {
    // Until add() below runs, seen.count is this line's number from 0. As next only moves forward,
    // a repeated or descending number would never match and would block those after it.
    if (next < numbers.size() && numbers[next] == seen.count) {
      keep_line(line, lines);
      ++next;
    }
    seen.add(line);
    return true;
  });
  if (status != ReadStatus::kOk || !(seen == input->seen) ||
      !(version_of(input->path) == input->version)) {
    return kInputNotRead;
  }
  // On the failure return above, complete stays unchanged although lines may already have grown.
  lines->numbers = numbers;
  input->complete = true;
  return nullptr;
}

}  // namespace fdpreserve::internal
