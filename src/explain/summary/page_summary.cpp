// page_summary.cpp: the page's summaries, cut to their limits.
#include "explain/summary/page_summary.h"

#include <algorithm>

#include "explain/output/json_text.h"
#include "explain/output/json_writer.h"
#include "explain/output/name_format.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

namespace {

// Builds whole JSON documents for the findings, a repair and the normal forms, each appended to
// the caller's string. In the findings and the repair, long lists are cut to their limits while
// the totals are taken from the full lists, so a reader can tell how much was left out.
// append_findings_summary puts its document together from append_count, append_components and
// append_join. Each of these starts with a comma, so the object must already hold a member when
// they are called.
void append_count(const char* member, std::size_t value, std::string* out) {
  *out += ",\n\"";
  *out += member;
  *out += "\": " + std::to_string(value);
}

void append_components(const ExplainInput& input, const SummaryLimits& limits,
                       std::string* out) {
  const Decomposition& decomposition = input.schema.decomposition;
  // The count is taken before the limit applies: with 8 components and a limit of 5,
  // components_total is 8 and five objects follow.
  const std::size_t count = component_count(decomposition);
  append_count("components_total", count, out);
  *out += ",\n\"components\": [";
  for (std::size_t c = 0; c < std::min(count, limits.components); ++c) {
    if (c > 0) *out += ",\n";
    *out += "{\"line\": " + std::to_string(component_line(c));
    *out += ", \"text\": ";
    append_json_string(component_text(input, c), out);
    *out += ", \"names\": ";
    append_json_names(input.schema.names,
                      ids_of(component_at(decomposition, c)), out);
    *out += '}';
  }
  *out += ']';
}

// The join's answer and the first rows and columns of its final tableau.
void append_join(const ExplainInput& input, const JoinFinding& found,
                 const SummaryLimits& limits, std::string* out) {
  // The join's row is used only when the join is lossless; otherwise distinguished_row is written
  // as null.
  const JoinTableau& tableau = found.tableau;
  const std::size_t width = tableau.columns.size();
  // The tableau has a row for each component, so the row count comes from the decomposition and
  // row r is labelled with component r's line.
  const std::size_t rows = component_count(input.schema.decomposition);
  *out += ",\n\"lossless\": ";
  *out += found.join.lossless ? "true" : "false";
  *out += ",\n\"distinguished_row\": ";
  *out += found.join.lossless ? std::to_string(component_line(found.join.row))
                              : std::string("null");
  *out += ",\n\"tableau\": {\"rows_total\": " + std::to_string(rows) +
          ", \"columns_total\": " + std::to_string(width) + ", \"columns\": [";
  const std::size_t shown_width = std::min(width, limits.tableau_columns);
  for (std::size_t j = 0; j < shown_width; ++j) {
    if (j > 0) *out += ',';
    append_json_string(input.schema.names.name(tableau.columns[j]), out);
  }
  *out += "], \"rows\": [";
  // One buffer serves all the rows in turn. It has room for the full width, not just the shown
  // columns, because tableau.rows writes into it before the cut is made.
  std::vector<std::uint32_t> row(width);
  for (std::size_t r = 0; r < std::min(rows, limits.tableau_rows); ++r) {
    *out += r > 0 ? ",\n" : "\n";
    *out += "{\"component\": " + std::to_string(component_line(r)) +
            ", \"symbols\": [";
    // With no columns there is nothing to fetch and the buffer is empty, so the call is skipped
    // and the row gets an empty symbols list.
    if (width > 0) tableau.rows(r, 1, row.data());
    for (std::size_t j = 0; j < shown_width; ++j) {
      if (j > 0) *out += ',';
      *out += '"';
      format_symbol(row[j], out);
      *out += '"';
    }
    *out += "]}";
  }
  *out += "]}";
}

}  // namespace

void append_findings_summary(const ExplainInput& input, std::size_t preserved,
                             std::size_t total, const std::string& rows,
                             const JoinFinding* join,
                             const SummaryLimits& limits, std::string* out) {
  *out += "{\"verdict\": ";
  // The verdict rests on the two counts alone, so an input with no dependencies, 0 of 0, counts as
  // preserving.
  append_json_string(preserved == total ? kPreserving : kNotPreserving, out);
  append_count("preserved", preserved, out);
  append_count("total", total, out);
  append_components(input, limits, out);
  *out += ",\n\"dependencies\": [" + rows + "\n]";
  // Without a join the members lossless, distinguished_row and tableau are absent altogether, not
  // null.
  if (join != nullptr) append_join(input, *join, limits, out);
  *out += "\n}\n";
}

void append_repair_summary(const ExplainInput& input, const Repair& plan,
                           const SummaryLimits& limits, std::string* out) {
  *out += "{\"added_total\": " + std::to_string(plan.components.size());
  // append_count brings its own leading comma, which is why added_total, the first member, is
  // written by hand above.
  append_count("unrepairable", plan.unrepairable, out);
  *out += ",\n\"added\": [";
  const std::size_t shown = std::min(plan.components.size(), limits.components);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0) *out += ",\n";
    append_json_names(input.schema.names, plan.components[k], out);
  }
  *out += "]\n}\n";
}

void append_forms_summary(const FormsFinding& forms, const ExplainInput& input,
                          std::string* out) {
  *out += "{\n";
  // The forms must leave the object ready for another member, since components_total follows
  // directly with no comma of its own.
  append_json_forms(input, &forms, nullptr, out);
  *out += "  \"components_total\": " + std::to_string(forms.components.size()) +
          "\n}\n";
}

}  // namespace fdpreserve::internal
