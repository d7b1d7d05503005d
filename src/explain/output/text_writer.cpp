// text_writer.cpp: the companion's text output.
#include "explain/output/text_writer.h"

#include <algorithm>
#include <string>

#include "explain/output/name_format.h"
#include "explain/output/textbook_text.h"

namespace fdpreserve::internal {

namespace {

// Writes either one line naming the row that proves the join lossless, with that component's
// names, or the verdict followed by the whole tableau. `row_written` matters only in the second
// case, where it is passed on and can stop the rows.
void format_lossless(const ExplainInput& input, const JoinFinding& found,
                     std::string* out,
                     const std::function<bool()>& row_written) {
  const AttributeNames& names = input.schema.names;
  const Decomposition& decomposition = input.schema.decomposition;
  if (found.join.lossless) {
    *out += "lossless: yes, by the row of line " +
            std::to_string(component_line(found.join.row)) + " {";
    format_names(names, ids_of(component_at(decomposition, found.join.row)),
                 out);
    *out += "}\n";
    return;
  }
  *out += "lossless: no\n";
  format_tableau_text(input, found.tableau, out, row_written);
}

// "keys: {K1} {K2}", and " ..." when the list is cut short.
void format_keys(const AttributeNames& names, const RelationForms& forms,
                 std::string* out) {
  *out += "keys:";
  // Keys stay in the order found and only the names within a key are sorted, so keys {B, A} and
  // {C} read "keys: {A,B} {C}". A key with no names shows as {}.
  for (const std::vector<AttributeId>& key : forms.keys) {
    *out += " {";
    format_names(names, key, out);
    *out += '}';
  }
  if (!forms.keys_complete) *out += " ...";
}

// A line per component, then the schema's keys:
//   line L {R}<TAB>keys: {K}...<TAB>FORM[<TAB>violates FORM: X->A]...
//   schema {U}<TAB>keys: {K}...
// FORM is "not decided: N names" where the form is not certain.
void format_forms(const ExplainInput& input, const FormsFinding& found,
                  std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Decomposition& decomposition = input.schema.decomposition;
  // The index c pairs each entry of `found.components` with the component at the same place in the
  // decomposition, so the two must be in the same order.
  for (std::size_t c = 0; c < found.components.size(); ++c) {
    const RelationForms& forms = found.components[c];
    const AttributeSet component = component_at(decomposition, c);
    *out += "line " + std::to_string(component_line(c)) + " {";
    format_names(names, ids_of(component), out);
    *out += "}\t";
    format_keys(names, forms, out);
    *out += '\t';
    // `forms.form` is shown only when it is certain. Otherwise the field gives the component's
    // size, such as "not decided: 30 names", and the line keeps its tab-separated layout.
    if (forms.decided) {
      *out += form_name(forms.form);
    } else {
      *out += "not decided: " + std::to_string(component.size()) + " names";
    }
    // Each violation adds a tab-separated field of its own, so a line has as many extra fields as
    // violations. The left side is a sorted list and the right a single name, as in "violates
    // BCNF: A,B->C".
    for (const FormViolation& v : forms.violations) {
      *out += "\tviolates ";
      *out += form_name(v.form);
      *out += ": ";
      format_names(names, v.left, out);
      *out += "->";
      *out += names.name(v.right);
    }
    *out += '\n';
  }
  *out += "schema {";
  format_names(names, found.schema, out);
  *out += "}\t";
  format_keys(names, found.schema_forms, out);
  *out += '\n';
}

}  // namespace

void format_tableau_text(const ExplainInput& input, const JoinTableau& tableau,
                         std::string* out,
                         const std::function<bool()>& row_written) {
  const AttributeNames& names = input.schema.names;
  *out += "tableau:";
  // Each name follows a tab, as each symbol does in append_row(), so the columns line up below the
  // first field, which holds "tableau:" or the line number.
  for (AttributeId id : tableau.columns) {
    *out += '\t';
    *out += names.name(id);
  }
  *out += '\n';
  const std::size_t width = tableau.columns.size();
  const std::size_t rows = component_count(input.schema.decomposition);
  std::vector<std::uint32_t> block;
  const SymbolTexts texts(width > 0 ? rows : 0);
  // Only one block of rows is held at a time. With 100 components the blocks have 64 and 36 rows,
  // and row 70 is k = 6 of the second. `first + k` is the row's index in the decomposition and so
  // gives its line number.
  for (std::size_t first = 0; first < rows; first += kTableauBlock) {
    const std::size_t count = std::min(kTableauBlock, rows - first);
    // Must come before rows(), which writes count * width symbols through the raw pointer.
    block.resize(count * width);
    tableau.rows(first, count, block.data());
    for (std::size_t k = 0; k < count; ++k) {
      *out += "line " + std::to_string(component_line(first + k));
      texts.append_row(block.data() + k * width, width, false, out);
      *out += '\n';
      // An empty function means no limit and must be tested first, since calling it would throw.
      // The check follows the newline, so a stop leaves only whole lines.
      if (row_written && !row_written()) return;
    }
  }
}

// Both branches give the same comma-joined form. With an order the sort compares ranks; without
// one, format_names() sorts a copy of the ids by name.
void TextWriter::names(const ExplainInput& input,
                       const std::vector<AttributeId>& ids,
                       std::string* out) const {
  if (order_ != nullptr) {
    order_->format(ids.data(), ids.size(), out);
  } else {
    format_names(input.schema.names, ids, out);
  }
}

// The text has no opening part: its first line is that of the first dependency shown.
void TextWriter::begin(std::string*) {}

void TextWriter::dependency(const ExplainInput& input, std::size_t index,
                            const Finding& finding, std::string* out) {
  // Without `why_`, a preserved dependency leaves no trace here. It still shows in the totals,
  // because end() is given the counts and does not rely on what was written.
  if (finding.preserved && !why_) return;
  *out += std::to_string(dependency_line(input, index));
  *out += '\t';
  *out += dependency_text(input, index);
  if (finding.preserved) {
    *out += "\tderivation: ";
    // A preserved dependency may have no steps, and the words keep the field from being blank.
    if (finding.steps.empty()) *out += "none needed";
    for (std::size_t k = 0; k < finding.steps.size(); ++k) {
      const DerivationStep& step = finding.steps[k];
      if (k > 0) *out += ", then ";
      *out += "line ";
      *out += std::to_string(component_line(step.component));
      *out += " {";
      // The order holds each component's names already joined, so a component that recurs in many
      // derivations is not sorted again. Without an order the same text is built anew for each
      // step.
      if (order_ != nullptr) {
        *out += order_->component(step.component);
      } else {
        names(input,
              ids_of(component_at(input.schema.decomposition, step.component)),
              out);
      }
      *out += "} adds ";
      names(input, step.adds, out);
    }
  } else {
    *out += "\treached: ";
    names(input, finding.reached, out);
    *out += "\tmissing: ";
    names(input, finding.missing, out);
  }
  *out += '\n';
  // Comes after the newline that ends the dependency's line, so the counterexample starts on a
  // line of its own. The dependency is fetched again because `finding` is not the source of its
  // left side.
  if (!finding.preserved && counterexamples_) {
    const Dependency d = dependency_at(input.schema.dependencies, index);
    append_counterexample_text(input, ids_of(d.left), finding, out);
  }
}

// The counts come first, then each optional answer in a fixed order. Unlike in the JSON writer,
// `join` may be null here, and a null pointer simply leaves its section out.
void TextWriter::end(const ExplainInput& input, const JoinFinding* join,
                     const FormsFinding* forms, const TextbookFinding* textbook,
                     std::size_t preserved, std::size_t total,
                     std::string* out) {
  *out += "preserved: " + std::to_string(preserved) + " of " +
          std::to_string(total) + "\n";
  if (join != nullptr) {
    format_lossless(input, *join, out, [this] { return row_written(); });
  }
  if (forms != nullptr) format_forms(input, *forms, out);
  if (textbook != nullptr) append_textbook_text(input, *textbook, out);
}

}  // namespace fdpreserve::internal
