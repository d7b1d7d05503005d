// exercise_text.cpp: a draft written as an input, and read back to check.
#include "explain/exercise/exercise_text.h"

#include <algorithm>

#include "explain/exercise/exercise_measure.h"
#include "explain/input/read_input.h"

namespace fdpreserve::internal {

namespace {

void append_names(NameMask set, std::string* out) {
  bool first = true;
  // The letter and the mask advance together, also past a clear bit, so 0b1101 is written A,C,D.
  for (char name = 'A'; set != 0; ++name, set >>= 1) {
    if ((set & 1) == 0) continue;
    if (!first) *out += ',';
    *out += name;
    first = false;
  }
}

// The count read must match the draft even when the ask leaves it free, so a text read back with
// another number of items is refused.
bool sized_as(const std::optional<std::size_t>& asked, std::size_t drawn,
              std::size_t read) {
  return read == drawn && (!asked.has_value() || *asked == read);
}

}  // namespace

std::string draft_text(const Draft& draft) {
  std::string text;
  for (const NameMask c : draft.components) {
    append_names(c, &text);
    text += '\n';
  }
  // Written even when there are no dependencies, so the components are closed by an empty line in
  // every text.
  text += '\n';
  for (const DraftDependency& d : draft.dependencies) {
    append_names(d.left, &text);
    text += "->";
    append_names(d.right, &text);
    text += '\n';
  }
  return text;
}

bool text_has_asked(const ExerciseAsk& ask, const Draft& draft,
                    std::string_view text, ExplainInput* input) {
  *input = ExplainInput();
  // A non-null result is taken as a failed read, and *input is then not looked at further.
  if (read_explain_bytes(text, input) != nullptr) return false;
  const SchemaInput& schema = input->schema;
  if (!sized_as(ask.names, draft.names, schema.names.count()) ||
      !sized_as(ask.components, draft.components.size(),
                component_count(schema.decomposition)) ||
      !sized_as(ask.dependencies, draft.dependencies.size(),
                dependency_count(schema.dependencies))) {
    return false;
  }
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    if (component_at(schema.decomposition, c).empty()) return false;
  }
  for (std::size_t i = 0; i < dependency_count(schema.dependencies); ++i) {
    const Dependency d = dependency_at(schema.dependencies, i);
    // std::includes needs both sides sorted. It is also true for an empty right side, so that is
    // refused along with A,B->B, while A->A,B passes.
    if (d.left.empty() || std::includes(d.left.begin(), d.left.end(),
                                        d.right.begin(), d.right.end())) {
      return false;
    }
  }
  // Measured afresh on the lists read, without the search's FormMemo, so the answer rests on the
  // text itself.
  return distance_to(ask, measure_lists(ask, schema.decomposition,
                                        schema.dependencies)) == 0;
}

}  // namespace fdpreserve::internal
