// textbook_json.h: the members of the companion's JSON document for the
// textbook modes: "closure" ({"of", "names", "steps": [{"line", "adds"}]}),
// "cover" and each component's "projection" ([{"left", "right", "line"}],
// with "projection_complete"), each lost dependency's "counterexample"
// ({"columns", "rows"}), and the document of the comparison of two lists
// ({"equivalent", "not_implied": [{"input", "line", "text", "reached",
// "missing"}]}). Names are JSON strings as json_text.h makes them, lists
// of them sorted byte by byte.
#ifndef FDPRESERVE_EXPLAIN_TEXTBOOK_JSON_H_
#define FDPRESERVE_EXPLAIN_TEXTBOOK_JSON_H_

#include <string>
#include <vector>

#include "explain/findings/textbook.h"
#include "explain/input/explain_input.h"
#include "explain/output/name_format.h"
#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// Appends a cover of `input`'s list as a JSON array: on one line, or an
// object a line, indented as a member's elements.
void append_json_cover(const ExplainInput& input,
                       const std::vector<CoverDependency>& cover,
                       bool a_line_each, std::string* out,
                       const NameOrder* order = nullptr);

// Appends the members "closure" and "cover" that the finding holds, each
// line indented and ended by a comma.
void append_json_textbook(const ExplainInput& input,
                          const TextbookFinding& found, std::string* out,
                          const NameOrder* order = nullptr);

// Appends the member "counterexample" of a lost dependency, after a comma:
// the rows over `columns`, every name of the input in name order, that
// agree exactly on the sorted ids `reached`. `in_reached` must be all
// false, and as long as there are names, and is left so.
void append_json_counterexample(const AttributeNames& names,
                                const std::vector<AttributeId>& columns,
                                const std::vector<AttributeId>& reached,
                                std::vector<char>* in_reached,
                                std::string* out);

// Appends the object of a dependency of input `which` (1 or 2), `of`,
// that the other list does not imply.
void append_json_not_implied(const ExplainInput& of, int which,
                             const AttributeNames& names,
                             const NotImplied& found, std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXTBOOK_JSON_H_
