// textbook_text.cpp: the text of closures, covers, projections,
// counterexamples and the comparison of two lists.
#include "explain/output/textbook_text.h"

#include <algorithm>
#include <cstddef>

#include "explain/findings/counterexample.h"
#include "explain/output/name_format.h"
#include "fdpreserve/name_lists.h"

namespace fdpreserve::internal {

namespace {

// "1 dependency", "2 dependencies".
std::string dependencies(std::size_t count) {
  // Only a count of exactly 1 takes the singular, so an empty cover reads "0 dependencies".
  return std::to_string(count) + (count == 1 ? " dependency" : " dependencies");
}

void append_closure(const ExplainInput& input, const TextbookFinding& found,
                    std::string* out) {
  const AttributeNames& names = input.schema.names;
  *out += "closure of {";
  format_names(names, found.closure_of, out);
  *out += "}: {";
  format_names(names, found.closure.names, out);
  *out += "}\n";
  for (std::size_t k = 0; k < found.closure.steps.size(); ++k) {
    const ClosureStep& step = found.closure.steps[k];
    // A step holds only the index of the dependency it used. The sides are fetched from the schema
    // by that index, and the same index gives the line number, while the step's own number is its
    // position counted from 1.
    const Dependency d =
        dependency_at(input.schema.dependencies, step.dependency);
    *out += "step " + std::to_string(k + 1) + "\tline " +
            std::to_string(dependency_line(input, step.dependency)) + '\t';
    append_dependency_line(names, ids_of(d.left), ids_of(d.right), out);
    *out += "\tadds ";
    format_names(names, step.adds, out);
    *out += '\n';
  }
}

}  // namespace

// No newline is written at the end: append_closure goes on with a tab on the same line, and
// append_cover_lines ends the line itself.
void append_dependency_line(const AttributeNames& names,
                            const std::vector<AttributeId>& left,
                            const std::vector<AttributeId>& right,
                            std::string* out) {
  append_name_list(names, by_name(names, left), false, out);
  *out += "->";
  append_name_list(names, by_name(names, right), true, out);
}

void append_cover_lines(const AttributeNames& names,
                        const std::vector<CoverDependency>& cover,
                        std::string* out) {
  for (const CoverDependency& d : cover) {
    // A cover dependency has one id on the right, so a one-element list is made for the shared
    // line writer.
    append_dependency_line(names, d.left, {d.right}, out);
    *out += '\n';
  }
}

void append_textbook_text(const ExplainInput& input,
                          const TextbookFinding& found, std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Decomposition& decomposition = input.schema.decomposition;
  // Index c selects both the projection and the component it belongs to, so the projections must
  // stand in the order of the decomposition. No flag is tested here: an empty list writes nothing,
  // whereas the closure and the cover have flags that tell an empty answer from one not asked for.
  for (std::size_t c = 0; c < found.projections.size(); ++c) {
    const Projection& projection = found.projections[c];
    *out += "projection of line " + std::to_string(component_line(c)) + " {";
    format_names(names, ids_of(component_at(decomposition, c)), out);
    *out += "}: " + dependencies(projection.cover.size());
    if (!projection.complete) *out += ", not complete";
    *out += '\n';
    append_cover_lines(names, projection.cover, out);
  }
  if (found.closure_asked) append_closure(input, found, out);
  if (found.cover_asked) {
    *out += "cover: " + dependencies(found.cover.size()) + '\n';
    append_cover_lines(names, found.cover, out);
  }
}

void append_counterexample_text(const ExplainInput& input,
                                const std::vector<AttributeId>& left,
                                const Finding& finding, std::string* out) {
  const AttributeNames& names = input.schema.names;
  const ShownColumns shown = shown_columns(left, finding, input.names_read);
  // The sorting by name is for display only; the choice of columns is already made, and the counts
  // in `shown` do not depend on it.
  const std::vector<AttributeId> columns = by_name(names, shown.ids);
  // Columns count as left out when either kind of remaining column exists. With 5 names read, 3
  // shown, and one other of each kind, the note reads "(3 of 5 columns; of the others, 1 agree and
  // 1 differ)".
  const bool elided = shown.other_agree + shown.other_differ > 0;
  *out += "counterexample";
  for (AttributeId id : columns) {
    *out += '\t';
    *out += names.name(id);
  }
  if (elided) {
    *out += "\t(" + std::to_string(columns.size()) + " of " +
            std::to_string(input.names_read) + " columns; of the others, " +
            std::to_string(shown.other_agree) + " agree and " +
            std::to_string(shown.other_differ) + " differ)";
  }
  // Row 1 is all zeros, and row 2 has 0 exactly on the reached columns, so the rows agree there
  // and differ elsewhere. With columns A, B, C and reached A and B, row 2 is 0, 0, 1.
  for (int row = 1; row <= 2; ++row) {
    *out += "\nrow " + std::to_string(row);
    for (AttributeId id : columns) {
      // The search needs finding.reached in ascending id order. The columns are in name order,
      // which may differ from id order, so the two lists cannot simply be walked side by side.
      const bool in_z = std::binary_search(finding.reached.begin(),
                                           finding.reached.end(), id);
      *out += row == 1 || in_z ? "\t0" : "\t1";
    }
    // This fills the cell under the note in the heading, so that each row has as many
    // tab-separated cells as the heading.
    if (elided) *out += "\t...";
  }
  *out += '\n';
}

void append_not_implied_text(const ExplainInput& of, int which,
                             const AttributeNames& names,
                             const NotImplied& found, std::string* out) {
  *out += "input " + std::to_string(which) + " line " +
          std::to_string(dependency_line(of, found.dependency)) + '\t';
  *out += dependency_text(of, found.dependency);
  *out += "\treached: ";
  format_names(names, found.reached, out);
  *out += "\tmissing: ";
  format_names(names, found.missing, out);
  *out += '\n';
}

}  // namespace fdpreserve::internal
