// page_module.cpp: the page's module, as JavaScript sees it.
//
//   analyse(bytes, progress) -> {message, json, tableau, summary}
//   repair(bytes, progress) -> {message, repaired, summary}
//   forms(bytes, progress) -> {message, summary}
//
// `bytes` is a Uint8Array of the input; `progress(phase, done, of)` is
// called as the run goes. `message` is null or the companion's message for
// the trouble met, a Uint8Array of ISO 8859-2 bytes; the other members are
// Uint8Arrays of the bytes the page shows or offers as downloads (the
// summary is UTF-8 JSON).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "page_analysis.h"

namespace {

using emscripten::val;

val bytes_of(const std::string& bytes) {
  // A copy: the view on the module's memory lasts only until it grows.
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

PageProgress told(val* progress) {
  return [progress](const char* phase, std::size_t done, std::size_t of) {
    (*progress)(std::string(phase), static_cast<double>(done),
                static_cast<double>(of));
  };
}

val message_of(const std::string& message) {
  return message.empty() ? val::null() : bytes_of(message);
}

val analyse(const std::string& bytes, val progress) {
  PageResult result = analyse_page_input(bytes, PageLimits(), told(&progress));
  val answer = val::object();
  answer.set("message", message_of(result.message));
  answer.set("json", bytes_of(result.json));
  answer.set("tableau", bytes_of(result.tableau));
  answer.set("summary", bytes_of(result.summary));
  return answer;
}

val repair(const std::string& bytes, val progress) {
  PageRepair result = repair_page_input(bytes, PageLimits(), told(&progress));
  val answer = val::object();
  answer.set("message", message_of(result.message));
  answer.set("repaired", bytes_of(result.repaired));
  answer.set("summary", bytes_of(result.summary));
  return answer;
}

val forms(const std::string& bytes, val progress) {
  PageForms result = forms_page_input(bytes, told(&progress));
  val answer = val::object();
  answer.set("message", message_of(result.message));
  answer.set("summary", bytes_of(result.summary));
  return answer;
}

}  // namespace

EMSCRIPTEN_BINDINGS(fdpreserve_page) {
  emscripten::function("analyse", &analyse);
  emscripten::function("repair", &repair);
  emscripten::function("forms", &forms);
}
