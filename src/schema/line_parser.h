// line_parser.h: parses the lines of an input one at a time, in the order
// read, into the lists of a SchemaInput.
//
// It is told each line and whether its read met the end of the input, and
// knows from the lines alone where it stands: component lines until the
// first empty line, which ends them, then dependency lines, the one whose
// read met the end counting only when both its sides hold a name. The
// reader's order of reads (see schema_input.h) gives it exactly the lines
// that one-pass reading parses.
#ifndef FDPRESERVE_SCHEMA_LINE_PARSER_H_
#define FDPRESERVE_SCHEMA_LINE_PARSER_H_

#include <string_view>

#include "fdpreserve/schema_input.h"
#include "schema/list_writers.h"
#include "schema/section_parser.h"

namespace fdpreserve::internal {

class LineParser {
 public:
  explicit LineParser(SchemaInput* schema)
      : schema_(schema),
        list_(whole_list_writer(&schema->dependencies, &schema->names)) {}

  // Parses `line`, which must be followed by eight bytes that may be
  // loaded. False when the lists cannot count what it holds.
  bool take(std::string_view line, bool at_end) {
    bool ok = true;
    switch (section_) {
      case Section::kComponents:
        if (line.empty()) {
          section_ = Section::kDependencies;
        } else {
          ok = append_component(line, schema_);
        }
        break;
      case Section::kDependencies:
        if (at_end) section_ = Section::kDone;
        ok = append_dependency(line, at_end, &list_);
        break;
      case Section::kDone:
        break;
    }
    return ok;
  }

 private:
  enum class Section { kComponents, kDependencies, kDone };
  SchemaInput* schema_;
  WholeListWriter list_;
  Section section_ = Section::kComponents;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_LINE_PARSER_H_
