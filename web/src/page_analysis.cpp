// page_analysis.cpp: the page's policy over the companion's runs: one
// thread, the JSON document with the tableau kept, and running out of
// memory given back as the program's message.
#include "page_analysis.h"

#include <new>
#include <utility>

#include "fdpreserve/messages.h"

namespace fdpreserve::internal {

namespace {

// The options of every run of the page: one thread, since the browser
// gives a page on file:// none; the JSON document, and the final tableau
// of a lossless join too, which the page draws.
ExplainOptions page_options() {
  ExplainOptions options;
  options.json = true;
  options.lossless_tableau = true;
  options.threads = 1;
  return options;
}

// Runs `run`, and gives back the message of running out of memory when
// it does.
template <typename Result, typename Run>
Result run_catching(Run run) {
  Result result;
  try {
    result = run();
  } catch (const std::bad_alloc&) {
    result = Result();
    result.message = kOutOfMemory;
  }
  return result;
}

}  // namespace

ExplainedBytes analyse_page_input(std::string_view bytes,
                                  const SummaryLimits& limits,
                                  const ExplainProgress& progress) {
  return run_catching<ExplainedBytes>(
      [&] { return explain_bytes(bytes, page_options(), limits, progress); });
}

FormsOfBytes forms_page_input(std::string_view bytes,
                              const ExplainProgress& progress) {
  return run_catching<FormsOfBytes>(
      [&] { return forms_of_bytes(bytes, progress); });
}

RepairedBytes repair_page_input(std::string_view bytes,
                                const SummaryLimits& limits,
                                const ExplainProgress& progress) {
  return run_catching<RepairedBytes>(
      [&] { return repair_bytes(bytes, page_options(), limits, progress); });
}

TextbookOfBytes textbook_page_input(std::string_view bytes,
                                    const SummaryLimits& limits,
                                    const ExplainProgress& progress) {
  ExplainOptions options = page_options();
  options.cover = true;
  options.project = true;
  return run_catching<TextbookOfBytes>(
      [&] { return textbook_of_bytes(bytes, options, limits, progress); });
}

TextbookOfBytes closure_page_input(std::string_view bytes, const char* names,
                                   const SummaryLimits& limits,
                                   const ExplainProgress& progress) {
  ExplainOptions options = page_options();
  options.closure = names;
  return run_catching<TextbookOfBytes>(
      [&] { return textbook_of_bytes(bytes, options, limits, progress); });
}

EquivalenceOfBytes compare_page_input(std::string_view bytes,
                                      std::string_view other,
                                      const SummaryLimits& limits,
                                      const ExplainProgress& progress) {
  return run_catching<EquivalenceOfBytes>([&] {
    return equivalence_of_bytes(bytes, other, page_options(), limits, progress);
  });
}

DesignedPageInput design_page_input(std::string_view bytes, bool bcnf,
                                    const ExplainProgress& progress) {
  return run_catching<DesignedPageInput>([&] {
    ExplainOptions options = page_options();
    options.synthesize = !bcnf;
    options.bcnf = bcnf;
    DesignedBytes found = design_bytes(bytes, options, progress);
    DesignedPageInput result;
    result.message = std::move(found.message);
    if (!result.message.empty()) return result;
    result.json = std::move(found.output);
    result.notes = std::move(found.notes);
    result.all_preserved = found.all_preserved;
    // The same design again, written as an input file: it is found anew,
    // in the time the first took.
    options.json = false;
    found = design_bytes(bytes, options, progress);
    result.message = std::move(found.message);
    result.designed = std::move(found.output);
    return result;
  });
}

ExerciseBytes exercise_page_input(const char* asked) {
  return run_catching<ExerciseBytes>(
      [&] { return exercise_bytes(asked, true); });
}

}  // namespace fdpreserve::internal
