// explain.h: the companion, fdpreserve-explain, as calls: which
// dependencies of an input its decomposition loses and why, how each
// preserved one is derived, whether the join is lossless, the keys and
// normal forms of the components, what each component keeps, a minimal
// cover, a closure with its steps, two rows that break each lost
// dependency, whether another list is equivalent, or the input repaired.
//
// In: the options of one run, and its input: the file or pipe they name,
// or bytes in memory, read exactly as fdpreserve reads a file of them.
// Out: the bytes fdpreserve-explain writes, to standard output or into a
// string, and what they came to. Trouble is given back as the message the
// program gives for it (fdpreserve/messages.h), never printed: nothing
// here ends the run or picks an exit status. A file that is read again
// (for the lines shown, or to check it) must still hold the very lines
// first read, and must not have been written to since; else the answer is
// the read failure. Running out of memory is the caller's: the program's
// new-handler ends the run, the page catches std::bad_alloc.
#ifndef FDPRESERVE_EXPLAIN_H_
#define FDPRESERVE_EXPLAIN_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fdpreserve {

// What one run is asked to do: every knob of the companion.
struct ExplainOptions {
  bool why = false;           // a derivation for every preserved dependency
  bool json = false;          // one JSON document instead of the text
  bool repair = false;        // a repaired input instead of the findings
  bool lossless = false;      // whether the join of the components is lossless
  bool normal_forms = false;  // the keys and normal form of every component
  bool project = false;       // a minimal cover of what each component keeps
  bool cover = false;         // a minimal cover of the whole list
  bool counterexamples = false;  // two rows that break each lost dependency
  // The names whose closure is asked (--closure), as a component line
  // writes them, or nullptr.
  const char* closure = nullptr;
  // The file whose dependency list is compared with the input's
  // (--equivalent), or nullptr: that comparison instead of the findings.
  const char* equivalent = nullptr;
  // A decomposition of every name of the input designed instead of the
  // findings, written as a whole input file (or with `json` as JSON): a
  // 3NF synthesis (--synthesize), or a decomposition into BCNF (--bcnf).
  bool synthesize = false;
  bool bcnf = false;
  // Keep the chase's final tableau when the join is lossless too (the
  // page draws it); no option sets it.
  bool lossless_tableau = false;
  // The properties of an input to make up (--exercise), or nullptr: that
  // input printed (with `json` its answer key) instead of any input read.
  const char* exercise = nullptr;
  const char* input = nullptr;  // the file or pipe read by run_explain()
  // The threads the analysis and the findings run on, 0 for as many as
  // the machine runs; with 1, the chase gets no thread of its own either.
  // (A file's reads share themselves out as the machine allows.)
  std::size_t threads = 0;
};

// What a run came to: the message of the trouble met, or nullptr; and,
// when there was none, whether every dependency is preserved (with
// `repair`: whether the repaired input preserves every one; with
// `equivalent`: whether the two lists are equivalent).
struct ExplainRun {
  const char* message = nullptr;
  bool all_preserved = false;
  // What the run says beside its output, a line each: with `synthesize`
  // or `bcnf`, each dependency the decomposition does not preserve.
  std::string notes;
};

// The run of fdpreserve-explain on options.input, written to standard
// output in large blocks as it goes: the findings, with `repair` the
// repaired input, with `equivalent` the comparison of the two lists, or
// with `synthesize` or `bcnf` the decomposition designed (all_preserved:
// whether it preserves every dependency).
ExplainRun run_explain(const ExplainOptions& options);

// The run of fdpreserve-explain --exercise: the input options.exercise
// asks for, or with `json` its answer key, written to standard output;
// the message of the trouble met, or nullptr when it was written.
const char* run_exercise(const ExplainOptions& options);

// The runs on bytes, for the page. Each tells `progress` what it is doing:
// a phase ("reading", "testing", "deriving", "chasing", "repairing",
// "forms", "textbook", "comparing", "designing") and, while deriving, how many
// dependencies of how many are done. Each gives a summary for drawing: a
// UTF-8 JSON document that holds at most `SummaryLimits` of each list and
// says how long each list is in all. On trouble only `message` is set.
using ExplainProgress =
    std::function<void(const char* phase, std::size_t done, std::size_t of)>;

struct SummaryLimits {
  std::size_t dependencies = 1000;
  std::size_t components = 1000;
  std::size_t tableau_rows = 200;
  std::size_t tableau_columns = 60;
  // Of each component's projection (textbook_of_bytes).
  std::size_t projection_dependencies = 100;
};

struct ExplainedBytes {
  std::string message;  // the message of the trouble met, or empty
  std::string output;   // what fdpreserve-explain writes with these options
  std::string tableau;  // the chase's final tableau, a tab-separated line a row
  // The verdict, the counts, the components, the first findings as the
  // JSON document writes them, and the join with its tableau. Each lost
  // finding's row holds the two rows of its counterexample over the
  // columns the text of --counterexamples shows: {"columns", "rows",
  // "columns_total", "other_agree", "other_differ"}.
  std::string summary;
};

// The findings of `bytes`, as the options ask for them (`input`, `repair`
// and `equivalent` aside), one dependency at a time: never in blocks on
// threads of their own.
ExplainedBytes explain_bytes(std::string_view bytes,
                             const ExplainOptions& options,
                             const SummaryLimits& limits,
                             const ExplainProgress& progress);

struct RepairedBytes {
  std::string message;   // as above
  std::string repaired;  // what `fdpreserve-explain --repair` writes
  std::string summary;   // the components added
};

RepairedBytes repair_bytes(std::string_view bytes,
                           const ExplainOptions& options,
                           const SummaryLimits& limits,
                           const ExplainProgress& progress);

struct DesignedBytes {
  std::string message;  // as above
  // What `fdpreserve-explain --synthesize` (or `--bcnf`, as the options
  // ask; `--json` with options.json) writes, and the notes beside it.
  std::string output;
  std::string notes;
  bool all_preserved = false;
};

DesignedBytes design_bytes(std::string_view bytes,
                           const ExplainOptions& options,
                           const ExplainProgress& progress);

struct FormsOfBytes {
  std::string message;  // as above
  // The members of `fdpreserve-explain --json --normal-forms` for the keys
  // and forms, in one JSON object.
  std::string summary;
};

FormsOfBytes forms_of_bytes(std::string_view bytes,
                            const ExplainProgress& progress);

struct TextbookOfBytes {
  std::string message;  // as above
  // The dependencies of the minimal cover, a line each, as --cover writes
  // them after its heading.
  std::string cover;
  // What the options ask of the closure (options.closure), the cover and
  // the projections: "closure" ({"of", "names", "steps_total", "steps":
  // [{"line", "text", "adds"}]}), "cover_total", and "components" (each
  // {"line", "projection_total", "projection_complete", "projection":
  // [{"line", "text"}]}), each dependency's text as --cover writes it.
  std::string summary;
};

// The closure, the cover and the projections `options` ask for
// (options.closure, options.cover, options.project; the rest aside).
TextbookOfBytes textbook_of_bytes(std::string_view bytes,
                                  const ExplainOptions& options,
                                  const SummaryLimits& limits,
                                  const ExplainProgress& progress);

struct EquivalenceOfBytes {
  std::string message;  // as above, for either list
  // What `fdpreserve-explain --equivalent` writes (--json with
  // options.json) of a file of `other` beside one of `bytes`.
  std::string output;
  // {"equivalent", "not_implied_total", "not_implied"}, the latter's
  // members as the JSON document's.
  std::string summary;
};

// Whether the dependency lists of `bytes` and `other` are equivalent, the
// components of `other` read and not used (options.json alone counts).
EquivalenceOfBytes equivalence_of_bytes(std::string_view bytes,
                                        std::string_view other,
                                        const ExplainOptions& options,
                                        const SummaryLimits& limits,
                                        const ExplainProgress& progress);

struct ExerciseBytes {
  std::string message;  // as above
  std::string input;    // what `fdpreserve-explain --exercise` writes
  // With `json`, what `--exercise ... --json` writes: the input and the
  // answers of `--json --lossless --normal-forms` for it; else empty.
  std::string answers;
};

// An input with the properties `asked` names (the argument of
// --exercise), found as the program finds it.
ExerciseBytes exercise_bytes(const char* asked, bool json);

}  // namespace fdpreserve

#endif  // FDPRESERVE_EXPLAIN_H_
