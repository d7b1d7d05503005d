// equivalence_run.cpp: the comparison run: a second input read, its
// dependencies moved over to the first one's names, the two lists
// compared, and every dependency that one does not imply written out.
// The page's run on bytes shares the comparison and the writing.
#include <cstddef>
#include <string>
#include <vector>

#include "explain/input/check_unchanged.h"
#include "explain/input/fetch_lines.h"
#include "explain/output/textbook_json.h"
#include "explain/output/textbook_text.h"
#include "explain/run_internal.h"
#include "explain/side_by_side.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/renumbered_lists.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

namespace {

// Interns the names of other's dependencies in *names, in the order of
// their ids there, and renumbers other's list to them; false when a new
// name finds no id left.
bool move_names_over(AttributeNames* names, ExplainInput* other) {
  DependencyList* list = &other->schema.dependencies;
  const AttributeNames& own = other->schema.names;
  std::vector<char> used(own.count(), 0);
  for (std::size_t i = 0; i < dependency_count(*list); ++i) {
    const Dependency d = dependency_at(*list, i);
    for (AttributeId id : d.left) used[id] = 1;
    for (AttributeId id : d.right) used[id] = 1;
  }
  std::vector<AttributeId> to(own.count(), AttributeNames::kNoId);
  for (std::size_t id = 0; id < own.count(); ++id) {
    if (!used[id]) continue;
    to[id] = names->intern(own.name(static_cast<AttributeId>(id)));
    if (to[id] == AttributeNames::kNoId) return false;
  }
  renumber_dependencies(to, list);
  return true;
}

// The check of an input whose lines were not kept: the message to give
// when it changed, else nullptr.
const char* check_when_not_kept(const ExplainInput& input) {
  return input.complete ? nullptr : check_unchanged(input);
}

// The lines of the dependencies `found` of an input not kept, fetched.
const char* fetch_not_implied(const std::vector<NotImplied>& found,
                              ExplainInput* input) {
  if (input->complete || found.empty()) return nullptr;
  std::vector<std::size_t> indices;
  indices.reserve(found.size());
  for (const NotImplied& n : found) indices.push_back(n.dependency);
  return fetch_lines(indices, input);
}

}  // namespace

const char* compare_inputs(ExplainInput* input, ExplainInput* other,
                           Equivalence* found) {
  if (!move_names_over(&input->schema.names, other)) return kOutOfMemory;
  // Each file not kept is read again for its digest beside the
  // comparison, and the lines shown come from one more read of it.
  const char* changed = nullptr;
  auto compare = [found, input, other] {
    *found =
        compare_lists(input->schema.dependencies, other->schema.dependencies);
  };
  if (input->complete && other->complete) {
    compare();
  } else {
    side_by_side(
        [&changed, input, other] {
          changed = check_when_not_kept(*input);
          if (changed == nullptr) changed = check_when_not_kept(*other);
        },
        compare);
  }
  if (changed != nullptr) return changed;
  if (const char* message =
          fetch_not_implied(found->first_not_implied, input)) {
    return message;
  }
  return fetch_not_implied(found->second_not_implied, other);
}

const char* write_equivalence(bool json, const ExplainInput& input,
                              const ExplainInput& other,
                              const Equivalence& found, TextOutput* output) {
  const bool equivalent = found.equivalent();
  const AttributeNames& names = input.schema.names;
  std::string* out = &output->text;
  const ExplainInput* inputs[2] = {&input, &other};
  const std::vector<NotImplied>* lists[2] = {&found.first_not_implied,
                                             &found.second_not_implied};
  if (json) {
    *out += equivalent ? "{\n  \"equivalent\": true,\n  \"not_implied\": ["
                       : "{\n  \"equivalent\": false,\n  \"not_implied\": [";
  }
  bool first = true;
  for (int k = 0; k < 2; ++k) {
    for (const NotImplied& n : *lists[k]) {
      if (json) {
        *out += first ? "\n    " : ",\n    ";
        append_json_not_implied(*inputs[k], k + 1, names, n, out);
      } else {
        append_not_implied_text(*inputs[k], k + 1, names, n, out);
      }
      first = false;
      if (!output->drain_when_full()) return kOutputNotWritten;
    }
  }
  if (json) {
    *out += first ? "]\n}\n" : "\n  ]\n}\n";
  } else {
    *out += equivalent ? "equivalent: yes\n" : "equivalent: no\n";
  }
  if (!output->finish()) return kOutputNotWritten;
  return nullptr;
}

const char* explain_equivalence(const ExplainOptions& options,
                                ExplainInput* input, TextOutput* output,
                                bool* equivalent) {
  ExplainInput other;
  if (const char* message =
          read_explain_input(options.equivalent, false, &other)) {
    return message;
  }
  Equivalence found;
  if (const char* message = compare_inputs(input, &other, &found)) {
    return message;
  }
  *equivalent = found.equivalent();
  return write_equivalence(options.json, *input, other, found, output);
}

}  // namespace fdpreserve::internal
