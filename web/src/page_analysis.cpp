// page_analysis.cpp: the companion's runs on the page's input, and the
// summary the page draws.
#include "page_analysis.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema.h"
#include "tools/common/messages.h"
#include "tools/explain/explain_input.h"
#include "tools/explain/explain_options.h"
#include "tools/explain/explanation.h"
#include "tools/explain/findings.h"
#include "tools/explain/json_text.h"
#include "tools/explain/json_writer.h"
#include "tools/explain/name_format.h"
#include "tools/explain/text_output.h"
#include "tools/explain/text_writer.h"

namespace {

// The page runs on one thread: the browser gives a page on file:// none.
constexpr std::size_t kThreads = 1;

void append_count(const char* member, std::size_t value, std::string* out) {
  *out += ",\n\"";
  *out += member;
  *out += "\": " + std::to_string(value);
}

void append_components(const ExplainInput& input, const PageLimits& limits,
                       std::string* out) {
  const Decomposition& decomposition = input.schema.decomposition;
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
                 const PageLimits& limits, std::string* out) {
  const JoinTableau& tableau = found.tableau;
  const std::size_t width = tableau.columns.size();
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
  for (std::size_t r = 0; r < std::min(rows, limits.tableau_rows); ++r) {
    *out += r > 0 ? ",\n" : "\n";
    *out += "{\"component\": " + std::to_string(component_line(r)) +
            ", \"symbols\": [";
    for (std::size_t j = 0; j < shown_width; ++j) {
      if (j > 0) *out += ',';
      *out += '"';
      format_symbol(tableau.symbols[r * width + j], out);
      *out += '"';
    }
    *out += "]}";
  }
  *out += "]}";
}

void append_repair(const ExplainInput& input, const Repair& plan,
                   const PageLimits& limits, std::string* out) {
  *out += "{\"added_total\": " + std::to_string(plan.components.size());
  append_count("unrepairable", plan.unrepairable, out);
  *out += ",\n\"added\": [";
  const std::size_t shown = std::min(plan.components.size(), limits.components);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0) *out += ",\n";
    append_json_names(input.schema.names, plan.components[k], out);
  }
  *out += "]\n}\n";
}

// Reads `bytes` into *input, telling `progress` the run's `phase` first;
// false, with the message set, when that fails.
bool read_page_input(std::string_view bytes, const char* phase,
                     const PageProgress& progress, ExplainInput* input,
                     std::string* message) {
  progress(phase, 0, 0);
  if (const char* trouble = read_explain_bytes(bytes, input)) {
    *message = trouble;
    return false;
  }
  return true;
}

void run_findings(std::string_view bytes, const PageLimits& limits,
                  const PageProgress& progress, PageResult* result) {
  ExplainInput input;
  if (!read_page_input(bytes, "reading", progress, &input, &result->message)) {
    return;
  }
  // The findings, as the companion's JSON document; the first of them
  // also as the companion writes each one there, for the summary's rows.
  progress("testing", 0, 0);
  ExplainOptions options;
  options.json = true;
  options.lossless_tableau = true;
  TextOutput json;
  std::string rows;
  JsonWriter row_writer;
  const FindingSink examined = [&](std::size_t index, const Finding& finding,
                                   std::size_t done, std::size_t of) {
    if (done <= limits.dependencies) {
      row_writer.dependency(input, index, finding, &rows);
    }
    if (done == of || done % 1024 == 0) progress("deriving", done, of);
    if (done == of) progress("chasing", 0, 0);
  };
  Explanation found;
  if (const char* message =
          explain(options, kThreads, &input, &json, &found, examined)) {
    result->message = message;
    return;
  }
  std::string summary = "{\"verdict\": ";
  const bool preserving = found.preserved == found.total;
  append_json_string(preserving ? kPreserving : kNotPreserving, &summary);
  append_count("preserved", found.preserved, &summary);
  append_count("total", found.total, &summary);
  append_components(input, limits, &summary);
  summary += ",\n\"dependencies\": [" + rows + "\n]";
  append_join(input, found.join, limits, &summary);
  summary += "\n}\n";
  format_tableau_text(input, found.join.tableau, &result->tableau);
  result->json = std::move(json.text);
  result->summary = std::move(summary);
}

void run_repair(std::string_view bytes, const PageLimits& limits,
                const PageProgress& progress, PageRepair* result) {
  ExplainInput input;
  if (!read_page_input(bytes, "repairing", progress, &input,
                       &result->message)) {
    return;
  }
  TextOutput repaired;
  Repair plan;
  if (const char* message = repair(input, kThreads, &repaired, &plan)) {
    result->message = message;
    return;
  }
  append_repair(input, plan, limits, &result->summary);
  result->repaired = std::move(repaired.text);
}

void run_forms(std::string_view bytes, const PageProgress& progress,
               PageForms* result) {
  ExplainInput input;
  if (!read_page_input(bytes, "forms", progress, &input, &result->message)) {
    return;
  }
  const FormsFinding forms =
      find_forms(input.schema.decomposition, input.schema.dependencies);
  result->summary = "{\n";
  append_json_forms(input, forms, &result->summary);
  result->summary +=
      "  \"components_total\": " + std::to_string(forms.components.size()) +
      "\n}\n";
}

// Runs `run`, and gives back the message of running out of memory when
// it does.
template <typename Result, typename Run>
Result run_catching(Run run) {
  Result result;
  try {
    run(&result);
  } catch (const std::bad_alloc&) {
    result = Result();
    result.message = kOutOfMemory;
  }
  return result;
}

}  // namespace

PageResult analyse_page_input(std::string_view bytes, const PageLimits& limits,
                              const PageProgress& progress) {
  return run_catching<PageResult>([&](PageResult* result) {
    run_findings(bytes, limits, progress, result);
  });
}

PageForms forms_page_input(std::string_view bytes,
                           const PageProgress& progress) {
  return run_catching<PageForms>(
      [&](PageForms* result) { run_forms(bytes, progress, result); });
}

PageRepair repair_page_input(std::string_view bytes, const PageLimits& limits,
                             const PageProgress& progress) {
  return run_catching<PageRepair>(
      [&](PageRepair* result) { run_repair(bytes, limits, progress, result); });
}
