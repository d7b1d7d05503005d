// json_writer.cpp: the companion's JSON output.
#include "explain/output/json_writer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "explain/output/json_text.h"
#include "explain/output/name_format.h"
#include "explain/output/textbook_json.h"

namespace fdpreserve::internal {

namespace {

// The members of the lossless-join answer.
// `row_written` is called after each row of the tableau, whose rows stop
// once it gives false.
template <typename RowWritten>
void format_lossless(const ExplainInput& input, const JoinFinding& found,
                     std::string* out, RowWritten row_written) {
  const AttributeNames& names = input.schema.names;
  // A lossless join returns before `found.tableau` is read, so the answer needs only the row
  // number. Both full answers end in a comma and a newline, because end() has more members to
  // append after them.
  if (found.join.lossless) {
    *out += "  \"lossless\": true,\n  \"distinguished_row\": " +
            std::to_string(component_line(found.join.row)) + ",\n";
    return;
  }
  const JoinTableau& tableau = found.tableau;
  *out += "  \"lossless\": false,\n  \"tableau\": {\"columns\": [";
  for (std::size_t j = 0; j < tableau.columns.size(); ++j) {
    if (j > 0) *out += ", ";
    append_json_string(names.name(tableau.columns[j]), out);
  }
  *out += "], \"rows\": [";
  const std::size_t width = tableau.columns.size();
  const std::size_t rows = component_count(input.schema.decomposition);
  std::vector<std::uint32_t> block;
  // With no columns, append_row() looks up no symbol, so no texts are made for the rows.
  const SymbolTexts texts(width > 0 ? rows : 0);
  // Reading at most kTableauBlock rows at a time bounds `block` by 64 times the width, however
  // many components there are. With 150 rows the counts are 64, 64 and 22, and row 130 is k = 2 of
  // the block that starts at 128.
  for (std::size_t first = 0; first < rows; first += kTableauBlock) {
    const std::size_t count = std::min(kTableauBlock, rows - first);
    // The buffer must have its size before rows() writes through its raw pointer. Row k of the
    // block then starts at k * width.
    block.resize(count * width);
    tableau.rows(first, count, block.data());
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t r = first + k;
      *out += r > 0 ? ",\n    " : "\n    ";
      *out += "{\"component\": " + std::to_string(component_line(r)) +
              ", \"symbols\": [";
      texts.append_row(block.data() + k * width, width, true, out);
      *out += "]}";
      // A false leaves the "rows" array and the tableau object open, so the text appended by then
      // is not a complete JSON document.
      if (!row_written()) return;
    }
  }
  *out += rows > 0 ? "\n  ]},\n" : "]},\n";
}

// Writes a list of lists. The keys stay in the order of `forms.keys`, while the names inside each
// are sorted by append_json_names(): keys {B, A} and {C} give [["A","B"], ["C"]].
void format_keys(const AttributeNames& names, const RelationForms& forms,
                 std::string* out) {
  *out += '[';
  for (std::size_t k = 0; k < forms.keys.size(); ++k) {
    if (k > 0) *out += ", ";
    append_json_names(names, forms.keys[k], out);
  }
  *out += ']';
}

// The members of one component's keys, form and certificates.
void append_component_forms(const AttributeNames& names,
                            const RelationForms& forms, std::size_t size,
                            std::string* out) {
  *out += ", \"keys\": ";
  format_keys(names, forms, out);
  // The member appears only when the list is cut short, so a reader must take its absence to mean
  // that the keys are complete.
  if (!forms.keys_complete) *out += ", \"keys_complete\": false";
  // An undecided form is written as null with a reason, never as a guess from `forms.form`. `size`
  // is needed only for that reason: a component of 30 names gives "not decided: 30 names".
  if (forms.decided) {
    *out += ", \"normal_form\": \"";
    *out += form_name(forms.form);
    *out += '"';
  } else {
    *out += ", \"normal_form\": null, \"reason\": \"not decided: " +
            std::to_string(size) + " names\"";
  }
  *out += ", \"violations\": [";
  for (std::size_t k = 0; k < forms.violations.size(); ++k) {
    const FormViolation& v = forms.violations[k];
    if (k > 0) *out += ", ";
    *out += "{\"form\": \"";
    *out += form_name(v.form);
    *out += "\", \"left\": ";
    append_json_names(names, v.left, out);
    *out += ", \"right\": ";
    // A violation has a single id on its right. It is wrapped in a list of one so that both sides
    // have the same JSON shape, as in "left": ["A","B"], "right": ["C"].
    append_json_names(names, {v.right}, out);
    *out += '}';
  }
  *out += ']';
}

}  // namespace

// `found` and `projections` may each be null on their own. "components" is written in either case,
// and each part that is present adds its own members to the same component objects.
void append_json_forms(const ExplainInput& input, const FormsFinding* found,
                       const std::vector<Projection>* projections,
                       std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Decomposition& decomposition = input.schema.decomposition;
  if (found != nullptr) {
    *out += "  \"schema_keys\": ";
    format_keys(names, found->schema_forms, out);
    // The line before has no comma yet, so this optional member brings its own in front. The comma
    // that follows then serves both cases.
    if (!found->schema_forms.keys_complete) {
      *out += ",\n  \"schema_keys_complete\": false";
    }
    *out += ",\n";
  }
  *out += "  \"components\": [";
  const std::size_t count = component_count(decomposition);
  // The index c runs over the decomposition and also picks from `found->components` and
  // `*projections`, so both must hold an entry for every component, in the same order.
  for (std::size_t c = 0; c < count; ++c) {
    const AttributeSet component = component_at(decomposition, c);
    *out += c > 0 ? ",\n    {" : "\n    {";
    *out += "\"line\": " + std::to_string(component_line(c));
    *out += ", \"names\": ";
    append_json_names(names, ids_of(component), out);
    if (found != nullptr) {
      append_component_forms(names, found->components[c], component.size(),
                             out);
    }
    if (projections != nullptr) {
      const Projection& projection = (*projections)[c];
      *out += ", \"projection\": ";
      append_json_cover(input, projection.cover, false, out);
      *out += projection.complete ? ", \"projection_complete\": true"
                                  : ", \"projection_complete\": false";
    }
    *out += '}';
  }
  *out += count == 0 ? "],\n" : "\n  ],\n";
}

// With `order`, strings already escaped are copied and the ids are sorted by rank, so the order
// must have been made with `json`. Without it, a copy of the ids is sorted by name and each name
// is escaped here. Both ways separate names by a bare comma, so the layout does not depend on the
// path taken.
void append_json_names(const AttributeNames& names,
                       const std::vector<AttributeId>& ids, std::string* out,
                       const NameOrder* order) {
  if (order != nullptr) {
    order->append_json(ids, out);
    return;
  }
  *out += '[';
  bool first = true;
  for (AttributeId id : by_name(names, ids)) {
    if (!first) *out += ',';
    append_json_string(names.name(id), out);
    first = false;
  }
  *out += ']';
}

void JsonWriter::begin(std::string* out) { *out += "{\n  \"dependencies\": ["; }

// The separator is written before an element, not after it, and `written_` tells whether one is
// due. A writer constructed with `written` above 0 therefore starts with a comma and continues the
// list that another writer began.
void JsonWriter::dependency(const ExplainInput& input, std::size_t index,
                            const Finding& finding, std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Dependency d = dependency_at(input.schema.dependencies, index);
  *out += written_++ == 0 ? "\n    {" : ",\n    {";
  *out += "\"line\": " + std::to_string(dependency_line(input, index));
  *out += ", \"text\": ";
  append_json_string(dependency_text(input, index), out);
  *out += ", \"left\": ";
  append_json_names(names, ids_of(d.left), out, order_);
  *out += ", \"right\": ";
  append_json_names(names, ids_of(d.right), out, order_);
  *out +=
      finding.preserved ? ", \"preserved\": true" : ", \"preserved\": false";
  if (finding.preserved) {
    *out += ", \"steps\": [";
    // A preserved dependency without steps still gets the member, as an empty list.
    for (std::size_t k = 0; k < finding.steps.size(); ++k) {
      if (k > 0) *out += ", ";
      *out += "{\"component\": " +
              std::to_string(component_line(finding.steps[k].component)) +
              ", \"adds\": ";
      append_json_names(names, finding.steps[k].adds, out, order_);
      *out += '}';
    }
    *out += ']';
  } else {
    *out += ", \"reached\": ";
    append_json_names(names, finding.reached, out, order_);
    *out += ", \"missing\": ";
    append_json_names(names, finding.missing, out, order_);
    if (counterexamples_) {
      // The columns are sorted once, at the first lost dependency, and reused for the later ones,
      // so a writer must stay with one input. `in_reached_` has a flag for each id below
      // `names_read`, the same ids that `columns_` holds.
      if (!columns_made_) {
        columns_ = names_in_order(names, input.names_read, order_);
        in_reached_.assign(input.names_read, 0);
        columns_made_ = true;
      }
      append_json_counterexample(names, columns_, finding.reached, &in_reached_,
                                 out);
    }
  }
  *out += '}';
}

// Must come after the last dependency(), since it first closes the "dependencies" array. The
// sections between are each written with a trailing comma, which is valid only because "preserved"
// and "total" always follow; "total" is last and has none.
void JsonWriter::end(const ExplainInput& input, const JoinFinding* join,
                     const FormsFinding* forms, const TextbookFinding* textbook,
                     std::size_t preserved, std::size_t total,
                     std::string* out) {
  *out += written_ == 0 ? "],\n" : "\n  ],\n";
  format_lossless(input, *join, out, [this] { return row_written(); });
  // Projections are passed on only when they were asked for. Either they or the forms are enough
  // to bring in the "components" section.
  const bool projected = textbook != nullptr && textbook->projections_asked;
  if (forms != nullptr || projected) {
    append_json_forms(input, forms,
                      projected ? &textbook->projections : nullptr, out);
  }
  if (textbook != nullptr) append_json_textbook(input, *textbook, out, order_);
  *out += "  \"preserved\": " + std::to_string(preserved) +
          ",\n  \"total\": " + std::to_string(total) + "\n}\n";
}

}  // namespace fdpreserve::internal
