// textbook_summary.cpp: the page's summaries of the textbook answers.
#include "explain/summary/textbook_summary.h"

#include <algorithm>
#include <vector>

#include "explain/findings/counterexample.h"
#include "explain/output/json_text.h"
#include "explain/output/json_writer.h"
#include "explain/output/name_format.h"
#include "explain/output/textbook_json.h"
#include "explain/output/textbook_text.h"

namespace fdpreserve::internal {

namespace {

// Writes the textbook answers as JSON for display, with steps, projections and unimplied
// dependencies cut to limits and their full lengths given beside them. The counterexample is a
// member added to an object the caller has open, while the textbook and equivalence summaries are
// complete documents. append_count here writes no comma, so each caller places the separators
// itself. Dependencies of the closure and the projections pass through append_line_and_text, which
// uses the text output's own line writer so that both outputs spell them alike.
void append_count(const char* member, std::size_t value, std::string* out) {
  *out += '"';
  *out += member;
  *out += "\": " + std::to_string(value);
}

// {"line": L, "text": "V->W"}: V->W as a line of an input writes it.
void append_line_and_text(const ExplainInput& input, std::size_t dependency,
                          const std::vector<AttributeId>& left,
                          const std::vector<AttributeId>& right,
                          std::string* out) {
  // The line is built in a string of its own because it must go through append_json_string as one
  // value. The object is left open: append_closure adds "adds" before closing it, and
  // append_projections closes it at once.
  std::string text;
  append_dependency_line(input.schema.names, left, right, &text);
  *out += "{\"line\": " + std::to_string(dependency_line(input, dependency)) +
          ", \"text\": ";
  append_json_string(text, out);
}

void append_closure(const ExplainInput& input, const TextbookFinding& found,
                    const SummaryLimits& limits, std::string* out) {
  const AttributeNames& names = input.schema.names;
  const std::vector<ClosureStep>& steps = found.closure.steps;
  *out += "\"closure\": {\"of\": ";
  append_json_names(names, found.closure_of, out);
  *out += ", \"names\": ";
  append_json_names(names, found.closure.names, out);
  *out += ", ";
  append_count("steps_total", steps.size(), out);
  *out += ", \"steps\": [";
  // Only the steps are cut, by the limit for dependencies; the names of the closure are written in
  // full, so they may include names added by steps not shown.
  for (std::size_t k = 0; k < std::min(steps.size(), limits.dependencies);
       ++k) {
    const Dependency d =
        dependency_at(input.schema.dependencies, steps[k].dependency);
    *out += k > 0 ? ",\n" : "\n";
    append_line_and_text(input, steps[k].dependency, ids_of(d.left),
                         ids_of(d.right), out);
    *out += ", \"adds\": ";
    append_json_names(names, steps[k].adds, out);
    *out += '}';
  }
  *out += "]}";
}

void append_projections(const ExplainInput& input, const TextbookFinding& found,
                        const SummaryLimits& limits, std::string* out) {
  const std::vector<Projection>& projections = found.projections;
  // This counts the projections held, before the limit on components cuts the list below.
  append_count("components_total", projections.size(), out);
  *out += ",\n\"components\": [";
  for (std::size_t c = 0; c < std::min(projections.size(), limits.components);
       ++c) {
    const std::vector<CoverDependency>& cover = projections[c].cover;
    *out += c > 0 ? ",\n{" : "\n{";
    append_count("line", component_line(c), out);
    *out += ", ";
    append_count("projection_total", cover.size(), out);
    *out += projections[c].complete ? ", \"projection_complete\": true"
                                    : ", \"projection_complete\": false";
    *out += ", \"projection\": [";
    // Two limits work together: one on the components and this one on the dependencies of each. A
    // cover of 7 with a limit of 5 gives projection_total 7 and five entries.
    const std::size_t shown =
        std::min(cover.size(), limits.projection_dependencies);
    for (std::size_t k = 0; k < shown; ++k) {
      if (k > 0) *out += ", ";
      // The line is that of the source dependency, but the text is made from the cover's own
      // sides, with a single name on the right, so it need not match what stands on that line.
      append_line_and_text(input, cover[k].source, cover[k].left,
                           {cover[k].right}, out);
      *out += '}';
    }
    *out += "]}";
  }
  *out += ']';
}

}  // namespace

void append_counterexample_summary(const ExplainInput& input, std::size_t index,
                                   const Finding& finding, std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Dependency d = dependency_at(input.schema.dependencies, index);
  // This is the same selection append_counterexample_text makes, so the summary and the text show
  // the same columns for a finding.
  const ShownColumns shown =
      shown_columns(ids_of(d.left), finding, input.names_read);
  const std::vector<AttributeId> columns = by_name(names, shown.ids);
  *out += ", \"counterexample\": {\"columns\": [";
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) *out += ',';
    append_json_string(names.name(columns[j]), out);
  }
  *out += "], \"rows\": [[";
  for (std::size_t j = 0; j < columns.size(); ++j) *out += j > 0 ? ",0" : "0";
  *out += "], [";
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) *out += ',';
    // The search is by id and needs finding.reached sorted by id, whatever order the columns are
    // shown in. With columns A, B, C and reached A and C, the second row is [0,1,0].
    const bool in_z = std::binary_search(finding.reached.begin(),
                                         finding.reached.end(), columns[j]);
    *out += in_z ? '0' : '1';
  }
  *out += "]], ";
  // The total is of all names read, not of the columns shown; the two counts after it describe the
  // columns left out.
  append_count("columns_total", input.names_read, out);
  *out += ", ";
  append_count("other_agree", shown.other_agree, out);
  *out += ", ";
  append_count("other_differ", shown.other_differ, out);
  *out += '}';
}

void append_textbook_summary(const ExplainInput& input,
                             const TextbookFinding& found,
                             const SummaryLimits& limits, std::string* out) {
  *out += '{';
  // Holds the separator for the next member: a bare newline until one has been written, then a
  // comma and a newline. The projections come last and need not update it. When nothing was asked
  // for, the result is an empty object.
  const char* comma = "\n";
  if (found.closure_asked) {
    *out += comma;
    append_closure(input, found, limits, out);
    comma = ",\n";
  }
  if (found.cover_asked) {
    *out += comma;
    append_count("cover_total", found.cover.size(), out);
    comma = ",\n";
  }
  // The flag, not the length of the list, decides here, so projections asked for but empty still
  // give components_total 0 and an empty list.
  if (found.projections_asked) {
    *out += comma;
    append_projections(input, found, limits, out);
  }
  *out += "\n}\n";
}

void append_equivalence_summary(const ExplainInput& input,
                                const ExplainInput& other,
                                const Equivalence& found,
                                const SummaryLimits& limits, std::string* out) {
  const std::vector<NotImplied>& first = found.first_not_implied;
  const std::vector<NotImplied>& second = found.second_not_implied;
  *out += found.equivalent() ? "{\"equivalent\": true,\n"
                             : "{\"equivalent\": false,\n";
  append_count("not_implied_total", first.size() + second.size(), out);
  *out += ",\n\"not_implied\": [";
  // The count runs on across both inputs, so they share one limit. With a limit of 5, four entries
  // from the first and three from the second, four and then one are written, and not_implied_total
  // is 7.
  std::size_t shown = 0;
  for (int which = 1; which <= 2; ++which) {
    // Line and text come from the input the dependency belongs to, but the names below come from
    // `input` in both passes, because the ids of the other list are numbered in its table.
    const ExplainInput& of = which == 1 ? input : other;
    for (const NotImplied& n : which == 1 ? first : second) {
      // The break leaves only the inner loop. If the first list uses up the limit, the second pass
      // still starts and stops here at its first entry.
      if (shown == limits.dependencies) break;
      *out += shown++ > 0 ? ",\n" : "\n";
      append_json_not_implied(of, which, input.schema.names, n, out);
    }
  }
  *out += "]\n}\n";
}

}  // namespace fdpreserve::internal
