// exercise_answer_key.cpp: the input found and the findings on it, as one
// JSON document.
#include "explain/exercise/exercise_answer_key.h"

#include "explain/output/json_text.h"
#include "explain/run_internal.h"

namespace fdpreserve::internal {

const char* write_answer_key(const ExerciseAsk& ask, ExerciseFound* found,
                             std::string* out) {
  ExplainOptions options;
  options.json = true;
  options.lossless = true;
  options.normal_forms = true;
  options.threads = 1;
  TextOutput findings;
  Explanation explained;
  if (const char* message =
          explain_findings(options, &found->input, &findings, &explained)) {
    return message;
  }
  *out += "{\n  \"exercise\": {\"asked\": ";
  append_asked_json(ask, out);
  *out += ", \"seed\": ";
  *out += std::to_string(ask.seed);
  *out += ", \"tries\": ";
  *out += std::to_string(found->tries);
  *out += ", \"input\": ";
  append_json_string(found->text, out);
  *out += "},\n  \"answers\": ";
  // The findings' document indented one step further: a line feed in it
  // is never inside a string, which escapes every control character.
  std::string& text = findings.text;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  for (const char c : text) {
    *out += c;
    if (c == '\n') *out += "  ";
  }
  *out += "\n}\n";
  return nullptr;
}

}  // namespace fdpreserve::internal
