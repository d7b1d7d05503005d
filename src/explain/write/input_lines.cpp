// input_lines.cpp: lines as read, or, where the reader would not give
// back the same sets for them, the same sets written anew.
#include "explain/write/input_lines.h"

#include <string_view>

#include "fdpreserve/name_lists.h"

namespace fdpreserve::internal {

namespace {

// Appends a line as read, or, when the reader would not give back the same
// sets for it followed by a line feed (it ends in a carriage return, which
// only a last line without a line feed can), the same sets written anew.
void append_line(std::string_view line, const std::string& rewritten,
                 std::string* out) {
  if (!line.empty() && line.back() == '\r') {
    *out += rewritten;
  } else {
    *out += line;
  }
  *out += '\n';
}

}  // namespace

void append_component_line(const ExplainInput& input, std::size_t c,
                           std::string* out) {
  std::string rewritten;
  append_name_list(input.schema.names,
                   ids_of(component_at(input.schema.decomposition, c)), true,
                   &rewritten);
  append_line(component_text(input, c), rewritten, out);
}

void append_new_component(const ExplainInput& input,
                          const std::vector<AttributeId>& ids,
                          std::string* out) {
  append_name_list(input.schema.names, ids, true, out);
  *out += '\n';
}

bool write_dependency_lines(const ExplainInput& input, TextOutput* output) {
  const AttributeNames& names = input.schema.names;
  const DependencyList& list = input.schema.dependencies;
  std::string* out = &output->text;
  *out += '\n';
  std::string rewritten;
  for (std::size_t i = 0; i < dependency_count(list); ++i) {
    const Dependency d = dependency_at(list, i);
    rewritten.clear();
    append_name_list(names, ids_of(d.left), false, &rewritten);
    rewritten += "->";
    append_name_list(names, ids_of(d.right), true, &rewritten);
    append_line(dependency_text(input, i), rewritten, out);
    if (!output->drain_when_full()) return false;
  }
  return output->finish();
}

}  // namespace fdpreserve::internal
