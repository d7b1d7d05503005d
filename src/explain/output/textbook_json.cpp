// textbook_json.cpp: closures, covers, projections, counterexamples and
// the comparison of two lists in the JSON document.
#include "explain/output/textbook_json.h"

#include <cstddef>

#include "explain/output/json_text.h"
#include "explain/output/json_writer.h"

namespace fdpreserve::internal {

// Writes pieces of a JSON document, each appended to a string the caller owns, so a call belongs
// where its piece fits. The members for the closure and the cover end with a comma and need
// another member after them, while the counterexample starts with one and needs a member before
// it. append_json_textbook hands its cover to append_json_cover, which can also write a cover on
// one line. Ids become names through a name table, and dependency indices become line numbers
// through dependency_line.
void append_json_cover(const ExplainInput& input,
                       const std::vector<CoverDependency>& cover,
                       bool a_line_each, std::string* out,
                       const NameOrder* order) {
  const AttributeNames& names = input.schema.names;
  *out += '[';
  for (std::size_t k = 0; k < cover.size(); ++k) {
    const CoverDependency& d = cover[k];
    // In the one-per-line form even the first object starts on a new line, so the closing bracket
    // does too; an empty cover gives "[]" in both forms.
    if (a_line_each) {
      *out += k > 0 ? ",\n    " : "\n    ";
    } else if (k > 0) {
      *out += ", ";
    }
    *out += "{\"left\": ";
    append_json_names(names, d.left, out, order);
    *out += ", \"right\": ";
    // The right side is a single id, wrapped in a list so that it is written as an array like the
    // left side.
    append_json_names(names, {d.right}, out, order);
    *out += ", \"line\": " + std::to_string(dependency_line(input, d.source));
    *out += '}';
  }
  *out += a_line_each && !cover.empty() ? "\n  ]" : "]";
}

void append_json_textbook(const ExplainInput& input,
                          const TextbookFinding& found, std::string* out,
                          const NameOrder* order) {
  const AttributeNames& names = input.schema.names;
  if (found.closure_asked) {
    *out += "  \"closure\": {\"of\": ";
    append_json_names(names, found.closure_of, out, order);
    *out += ", \"names\": ";
    append_json_names(names, found.closure.names, out, order);
    *out += ", \"steps\": [";
    const std::vector<ClosureStep>& steps = found.closure.steps;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      *out += k > 0 ? ",\n    " : "\n    ";
      *out += "{\"line\": " +
              std::to_string(dependency_line(input, steps[k].dependency)) +
              ", \"adds\": ";
      append_json_names(names, steps[k].adds, out, order);
      *out += '}';
    }
    *out += steps.empty() ? "]},\n" : "\n  ]},\n";
  }
  if (found.cover_asked) {
    *out += "  \"cover\": ";
    append_json_cover(input, found.cover, true, out, order);
    *out += ",\n";
  }
}

void append_json_counterexample(const AttributeNames& names,
                                const std::vector<AttributeId>& columns,
                                const std::vector<AttributeId>& reached,
                                std::vector<char>* in_reached,
                                std::string* out) {
  *out += ", \"counterexample\": {\"columns\": [";
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) *out += ',';
    append_json_string(names.name(columns[j]), out);
  }
  *out += "], \"rows\": [[";
  for (std::size_t j = 0; j < columns.size(); ++j) {
    *out += j > 0 ? ",0" : "0";
  }
  *out += "], [";
  // Marking the reached ids lets each column be tested by one lookup. With columns A, B, C and
  // reached A and C, the rows come out as [0,0,0] and [0,1,0].
  for (AttributeId id : reached) (*in_reached)[id] = 1;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) *out += ',';
    *out += (*in_reached)[columns[j]] ? '0' : '1';
  }
  // Only the marks set above are cleared, so the cost follows the size of `reached`, not of the
  // whole table, and the next call finds the buffer all false again.
  for (AttributeId id : reached) (*in_reached)[id] = 0;
  *out += "]]}";
}

// The line and the text are looked up in `of`, but the reached and missing ids are resolved
// through `names`. The two are separate because the ids of the second list may belong to the first
// input's name table.
void append_json_not_implied(const ExplainInput& of, int which,
                             const AttributeNames& names,
                             const NotImplied& found, std::string* out) {
  *out += "{\"input\": " + std::to_string(which) + ", \"line\": " +
          std::to_string(dependency_line(of, found.dependency)) +
          ", \"text\": ";
  append_json_string(dependency_text(of, found.dependency), out);
  *out += ", \"reached\": ";
  append_json_names(names, found.reached, out);
  *out += ", \"missing\": ";
  append_json_names(names, found.missing, out);
  *out += '}';
}

}  // namespace fdpreserve::internal
