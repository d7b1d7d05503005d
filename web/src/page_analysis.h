// page_analysis.h: everything the page shows of one input, from the
// companion's own runs.
//
// In: the input's bytes, read exactly as fdpreserve reads a file of them.
// Out: the companion's JSON document (the bytes `fdpreserve-explain --json`
// writes) and the final tableau of the chase as text; apart, since it
// takes longer and is shown later, the repaired input (the bytes of
// `--repair`) and the keys and normal forms of `--normal-forms`. Each comes
// with a summary for drawing: a JSON document that holds at most `PageLimits`
// of each list, and says how long each list is in all. Nothing runs on a thread
// of its own. Memory running out gives back the companion's message, as does
// any other trouble.
#ifndef FDPRESERVE_WEB_PAGE_ANALYSIS_H_
#define FDPRESERVE_WEB_PAGE_ANALYSIS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// How much of each list the summary draws.
struct PageLimits {
  std::size_t dependencies = 1000;
  std::size_t components = 1000;
  std::size_t tableau_rows = 200;
  std::size_t tableau_columns = 60;
};

struct PageResult {
  // The companion's message for the trouble met (ISO 8859-2 bytes), or
  // empty; when set, nothing else is.
  std::string message;
  std::string json;     // what `fdpreserve-explain --json` writes
  std::string tableau;  // the final tableau, a tab-separated line a row
  std::string summary;  // the summary for drawing, UTF-8 JSON
};

struct PageRepair {
  std::string message;   // as above
  std::string repaired;  // what `fdpreserve-explain --repair` writes
  std::string summary;   // the components added, UTF-8 JSON
};

// Told what the run is doing: a phase ("reading", "testing", "deriving",
// "chasing", "repairing", "forms") and, while deriving, how many dependencies
// of how many are done.
using PageProgress =
    std::function<void(const char* phase, std::size_t done, std::size_t of)>;

PageResult analyse_page_input(std::string_view bytes, const PageLimits& limits,
                              const PageProgress& progress);

struct PageForms {
  std::string message;  // as above
  // The members of `fdpreserve-explain --json --normal-forms` for the keys
  // and forms, in one UTF-8 JSON object.
  std::string summary;
};

PageForms forms_page_input(std::string_view bytes,
                           const PageProgress& progress);

PageRepair repair_page_input(std::string_view bytes, const PageLimits& limits,
                             const PageProgress& progress);

#endif  // FDPRESERVE_WEB_PAGE_ANALYSIS_H_
