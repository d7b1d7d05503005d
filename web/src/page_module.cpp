// page_module.cpp: the page's module, as JavaScript sees it.
//
//   analyse(bytes, progress) -> {message, json, tableau, summary}
//   repair(bytes, progress) -> {message, repaired, summary}
//   forms(bytes, progress) -> {message, summary}
//   textbook(bytes, progress) -> {message, cover, summary}
//   closure(bytes, names, progress) -> {message, summary}
//   compare(bytes, other, progress) -> {message, summary}
//   design(bytes, bcnf, progress)
//     -> {message, summary, designed, notes, all_preserved}
//   exercise(asked) -> {message, summary, input}
//
// `bytes` is a Uint8Array of the input, `other` one of the list compared
// with it, `names` a string of the names whose closure is asked (as a
// component line writes them, in UTF-8), `asked` the argument of
// --exercise; `progress(phase, done, of)` is called as the run goes.
// `message` is null or the companion's message for the trouble met, a
// Uint8Array of ISO 8859-2 bytes; `all_preserved` is a boolean, and the
// other members are Uint8Arrays of the bytes the page shows or offers as
// downloads (the summary is UTF-8 JSON: a design's is the document of
// --json, an exercise's its answer key of --json).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "page_analysis.h"

namespace fdpreserve::internal {

namespace {

using emscripten::val;

val bytes_of(const std::string& bytes) {
  // A copy: the view on the module's memory lasts only until it grows.
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

ExplainProgress told(val* progress) {
  return [progress](const char* phase, std::size_t done, std::size_t of) {
    (*progress)(std::string(phase), static_cast<double>(done),
                static_cast<double>(of));
  };
}

val message_of(const std::string& message) {
  return message.empty() ? val::null() : bytes_of(message);
}

// The answer of a run: its message (or null) and its members' bytes.
val answer_of(
    const std::string& message,
    std::initializer_list<std::pair<const char*, const std::string*>> members) {
  val answer = val::object();
  answer.set("message", message_of(message));
  for (const auto& [name, bytes] : members) answer.set(name, bytes_of(*bytes));
  return answer;
}

val analyse(const std::string& bytes, val progress) {
  const ExplainedBytes r =
      analyse_page_input(bytes, SummaryLimits(), told(&progress));
  return answer_of(
      r.message,
      {{"json", &r.output}, {"tableau", &r.tableau}, {"summary", &r.summary}});
}

val repair(const std::string& bytes, val progress) {
  const RepairedBytes r =
      repair_page_input(bytes, SummaryLimits(), told(&progress));
  return answer_of(r.message,
                   {{"repaired", &r.repaired}, {"summary", &r.summary}});
}

val forms(const std::string& bytes, val progress) {
  const FormsOfBytes r = forms_page_input(bytes, told(&progress));
  return answer_of(r.message, {{"summary", &r.summary}});
}

val textbook(const std::string& bytes, val progress) {
  const TextbookOfBytes r =
      textbook_page_input(bytes, SummaryLimits(), told(&progress));
  return answer_of(r.message, {{"cover", &r.cover}, {"summary", &r.summary}});
}

val closure(const std::string& bytes, const std::string& names, val progress) {
  const TextbookOfBytes r = closure_page_input(
      bytes, names.c_str(), SummaryLimits(), told(&progress));
  return answer_of(r.message, {{"summary", &r.summary}});
}

val compare(const std::string& bytes, const std::string& other, val progress) {
  const EquivalenceOfBytes r =
      compare_page_input(bytes, other, SummaryLimits(), told(&progress));
  return answer_of(r.message, {{"summary", &r.summary}});
}

val design(const std::string& bytes, bool bcnf, val progress) {
  const DesignedPageInput r = design_page_input(bytes, bcnf, told(&progress));
  val answer = answer_of(
      r.message,
      {{"summary", &r.json}, {"designed", &r.designed}, {"notes", &r.notes}});
  answer.set("all_preserved", r.all_preserved);
  return answer;
}

val exercise(const std::string& asked) {
  const ExerciseBytes r = exercise_page_input(asked.c_str());
  return answer_of(r.message, {{"summary", &r.answers}, {"input", &r.input}});
}

}  // namespace

}  // namespace fdpreserve::internal

using namespace fdpreserve;
using namespace fdpreserve::internal;

EMSCRIPTEN_BINDINGS(fdpreserve_page) {
  emscripten::function("analyse", &analyse);
  emscripten::function("repair", &repair);
  emscripten::function("forms", &forms);
  emscripten::function("textbook", &textbook);
  emscripten::function("closure", &closure);
  emscripten::function("compare", &compare);
  emscripten::function("design", &design);
  emscripten::function("exercise", &exercise);
}
