// design_run.cpp: the designed decompositions' runs: the 3NF synthesis or
// the BCNF decomposition of every name of the input, written as a whole
// input file (its components, then the dependencies as read) or as JSON,
// with a note of each dependency it does not preserve.
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "explain/output/json_text.h"
#include "explain/output/json_writer.h"
#include "explain/output/textbook_json.h"
#include "explain/run_internal.h"
#include "explain/write/input_lines.h"
#include "fdpreserve/design.h"
#include "fdpreserve/messages.h"

namespace fdpreserve::internal {

namespace {

// The dependency as read, without the carriage return a last line may end
// in.
std::string_view shown(const ExplainInput& input, std::size_t index) {
  std::string_view text = dependency_text(input, index);
  // The empty test must come first, since back() on an empty view is undefined.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

void append_note(const ExplainInput& input, std::size_t index, const char* says,
                 std::string* notes) {
  *notes += "line " + std::to_string(dependency_line(input, index)) + ": ";
  *notes += shown(input, index);
  *notes += says;
}

void append_lines(const ExplainInput& input,
                  const std::vector<std::size_t>& indices, std::string* out) {
  *out += '[';
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (k > 0) *out += ", ";
    *out += std::to_string(dependency_line(input, indices[k]));
  }
  *out += ']';
}

// "components": the sets, a line each.
template <typename Component>
void append_json_components(const ExplainInput& input,
                            const std::vector<Component>& components,
                            std::string* out) {
  *out += "    \"components\": [";
  // The separator goes before each element, so no comma trails the last one. An empty list closes
  // its bracket on the same line.
  for (std::size_t c = 0; c < components.size(); ++c) {
    *out += c > 0 ? ",\n      " : "\n      ";
    // This is all that is asked of Component: a `names` member. Both decompositions' component
    // types can therefore share the template.
    append_json_names(input.schema.names, components[c].names, out);
  }
  *out += components.empty() ? "],\n" : "\n    ],\n";
}

// Ends at its closing brace with no comma or line feed, because "synthesis" is the last member in
// both documents; finish_json adds the rest. A member placed after it would need its own
// separator.
void append_json_synthesis(const ExplainInput& input, const Synthesis& found,
                           std::string* out) {
  *out += "  \"synthesis\": {\n";
  append_json_components(input, found.components, out);
  *out += "    \"arose\": [";
  // "arose" runs parallel to "components": entry c tells where component c comes from, so both
  // loops must keep the same order.
  for (std::size_t c = 0; c < found.components.size(); ++c) {
    const SynthesisComponent& component = found.components[c];
    *out += c > 0 ? ",\n      " : "\n      ";
    // A component's groups are indices into found.cover. They are resolved to the dependencies
    // themselves here, because append_json_cover is handed a list of those.
    std::vector<CoverDependency> groups;
    for (std::size_t k : component.groups) groups.push_back(found.cover[k]);
    *out += component.key ? "{\"key\": true, \"groups\": "
                          : "{\"key\": false, \"groups\": ";
    append_json_cover(input, groups, false, out);
    *out += '}';
  }
  *out += found.components.empty() ? "],\n" : "\n    ],\n";
  *out += "    \"never_preserved\": ";
  append_lines(input, found.never_kept, out);
  *out += "\n  }";
}

// Indexed by the numeric value of a component's certificate, so the order here must follow that
// enumeration, and a new enumerator needs an entry or the lookup reads past the end.
const char* kCertificates[] = {"every part", "no pair"};

// "certified" and "from" are parallel to "components", one entry for each. `synthesis_keeps` is
// worked out by explain_design, which also writes notes from it, so the document and the notes
// agree.
void append_json_bcnf(const ExplainInput& input, const BcnfDecomposition& found,
                      const std::vector<std::size_t>& synthesis_keeps,
                      std::string* out) {
  *out += "  \"bcnf\": {\n";
  append_json_components(input, found.components, out);
  *out += "    \"certified\": [";
  for (std::size_t c = 0; c < found.components.size(); ++c) {
    if (c > 0) *out += ", ";
    append_json_string(
        kCertificates[static_cast<int>(found.components[c].certificate)], out);
  }
  *out += "],\n    \"from\": [";
  for (std::size_t c = 0; c < found.components.size(); ++c) {
    if (c > 0) *out += ", ";
    *out += std::to_string(found.components[c].from);
  }
  *out += found.split ? "],\n    \"split\": true,\n    \"lost\": "
                      : "],\n    \"split\": false,\n    \"lost\": ";
  append_lines(input, found.lost, out);
  *out += ",\n    \"synthesis_preserves\": ";
  append_lines(input, synthesis_keeps, out);
  *out += "\n  },\n";
  append_json_synthesis(input, found.synthesis, out);
}

// Writes `components` as the input's, then its dependencies as read.
template <typename Component>
const char* write_input(const ExplainInput& input,
                        const std::vector<Component>& components,
                        TextOutput* output) {
  // Draining after each component keeps the buffer from having to hold the whole output, and stops
  // at the first failed write.
  for (const Component& c : components) {
    append_new_component(input, c.names, &output->text);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  if (!write_dependency_lines(input, output)) return kOutputNotWritten;
  return nullptr;
}

// Closes the object that explain_design opened with its first brace. The JSON is built whole in
// `text` and handed to the output only here.
const char* finish_json(std::string* text, TextOutput* output) {
  *text += "\n}\n";
  output->text += *text;
  if (!output->finish()) return kOutputNotWritten;
  return nullptr;
}

}  // namespace

const char* explain_design(const ExplainOptions& options,
                           const ExplainInput& input, TextOutput* output,
                           std::string* notes, bool* all_kept) {
  // The decompositions work on the ids 0 to names_read - 1, so names_read of 3 gives {0, 1, 2}.
  std::vector<AttributeId> schema(input.names_read);
  std::iota(schema.begin(), schema.end(), AttributeId{0});
  const DependencyList& list = input.schema.dependencies;
  std::string json = "{\n";
  if (options.bcnf) {
    // The result carries a synthesis of its own, so this branch makes no separate call to
    // synthesize.
    const BcnfDecomposition found = bcnf_decomposition(schema, list);
    const std::vector<std::size_t>& never = found.synthesis.never_kept;
    std::vector<std::size_t> keeps;
    // Keeps the lost dependencies that the synthesis does preserve: lost {1, 3, 4} with never {3}
    // leaves keeps {1, 4}.
    for (std::size_t i : found.lost) {
      if (std::find(never.begin(), never.end(), i) == never.end()) {
        keeps.push_back(i);
      }
    }
    // The notes come in two groups, so line numbers ascend at most within a group, not over all
    // the notes.
    for (std::size_t i : never) {
      append_note(input, i, " is preserved by no decomposition\n", notes);
    }
    for (std::size_t i : keeps) {
      append_note(input, i,
                  " is not preserved; the 3NF synthesis (--synthesize)"
                  " preserves it\n",
                  notes);
    }
    *all_kept = found.lost.empty();
    // The notes and *all_kept are set before any output, so they hold even when writing fails. A
    // lost dependency is reported through *all_kept alone; the returned message stands for trouble
    // with the output.
    if (!options.json) return write_input(input, found.components, output);
    append_json_bcnf(input, found, keeps, &json);
    return finish_json(&json, output);
  }
  const Synthesis found = synthesize(schema, list);
  // The synthesis has a single kind of loss, so one note text is enough here.
  for (std::size_t i : found.never_kept) {
    append_note(input, i, " is preserved by no decomposition\n", notes);
  }
  *all_kept = found.never_kept.empty();
  if (!options.json) return write_input(input, found.components, output);
  append_json_synthesis(input, found, &json);
  return finish_json(&json, output);
}

}  // namespace fdpreserve::internal
