// fdpreserve-explain [OPTIONS] INPUT: says which dependencies of INPUT the
// decomposition loses, and why; on request, how each preserved one is
// derived, a repaired input, or all of it as one JSON document.
//
// By default, for every dependency that is not preserved it prints one
// line on standard output: the input line number, the dependency as read,
// the names that its left side does reach (Z) and the names of its right
// side missing from Z, as four fields separated by tabs:
//
//   5<TAB>B->C<TAB>reached: B<TAB>missing: C
//
// Names are sorted byte by byte and joined by commas, each written as it
// stands in the input (a name never holds a comma; the empty name shows as
// nothing between two commas, so a set of only the empty name shows as
// nothing, like an empty set). A last line counts how many dependencies
// are preserved: "preserved: 1 of 2".
//
//   --why     also a line for every preserved dependency, with the steps
//             that bring its right side into Z:
//             6<TAB>C->A<TAB>derivation: line 2 {B,C} adds B, then line 1
//             {A,B} adds A
//   --json    one JSON document instead of the text (see the man page)
//   --repair  a complete input file that keeps every component and every
//             dependency and adds components until every dependency with
//             a non-empty left side is preserved
//
// Exit status, as grep and diff use them: 0 when every dependency is
// preserved (with --repair: when the repaired input preserves every one),
// 1 when one or more are not, 2 for any trouble, with the message
// fdpreserve gives for it, or a usage line for a wrong option.

#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dependency_analysis.h"
#include "explain_repair.h"
#include "json_text.h"
#include "lossless_join.h"
#include "messages.h"
#include "schema_input.h"
#include "standard_descriptors.h"

namespace {

constexpr int kStatusAllPreserved = 0;
constexpr int kStatusSomeLost = 1;
constexpr int kStatusTrouble = kStatusOutOfMemory;

constexpr const char kUsage[] =
    "usage: fdpreserve-explain [--why] [--lossless] [--json] [--] INPUT,"
    " or --repair [--] INPUT\n";

int fail(const char* message) {
  std::fputs(message, stderr);
  return kStatusTrouble;
}

// The command line.

struct Options {
  bool why = false;
  bool json = false;
  bool repair = false;
  bool lossless = false;
  const char* input = nullptr;
};

void print_help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Lists the dependencies that the decomposition in INPUT loses, and "
      "why.\n"
      "\n"
      "  --why      also show how each preserved dependency is derived\n"
      "  --lossless also say whether the join of the components is "
      "lossless\n"
      "  --json     write one JSON document instead of the text\n"
      "  --repair   write INPUT with components added so that it preserves\n"
      "             every dependency that can be preserved\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status: 0 all preserved, 1 some lost, 2 trouble.\n",
      stdout);
}

// The status of a run that only wrote to standard output: 0, or trouble
// when that write failed.
int written_out() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout)
             ? kStatusAllPreserved
             : fail(kOutputNotWritten);
}

// Reads the options into *options. Returns -1 to go on, or the status to
// end the run with at once.
int parse_options(int argc, char** argv, Options* options) {
  enum {
    kHelp = 'h',
    kVersion = 'V',
    kWhy = 'w',
    kJson = 'j',
    kRepair = 'r',
    kLossless = 'l'
  };
  static const option kLong[] = {
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"why", no_argument, nullptr, kWhy},
      {"json", no_argument, nullptr, kJson},
      {"repair", no_argument, nullptr, kRepair},
      {"lossless", no_argument, nullptr, kLossless},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // a wrong option gets the usage line alone
  for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (c) {
      case kHelp:
        print_help();
        return written_out();
      case kVersion:
        std::fputs("fdpreserve-explain " FDPRESERVE_VERSION "\n", stdout);
        return written_out();
      case kWhy:
        options->why = true;
        break;
      case kJson:
        options->json = true;
        break;
      case kRepair:
        options->repair = true;
        break;
      case kLossless:
        options->lossless = true;
        break;
      default:
        return fail(kUsage);
    }
  }
  if (options->repair && (options->json || options->why || options->lossless)) {
    return fail(kUsage);
  }
  if (optind >= argc) return fail(kTooFewArguments);
  options->input = argv[optind];
  return -1;
}

// Reading.

// The lines read, back to back: every line, or, when `numbers` is not
// empty, only the lines of those numbers (counted from 0, ascending).
struct Lines {
  std::string bytes;
  std::vector<std::size_t> starts{0};
  std::vector<std::size_t> numbers;
};

std::string_view line_at(const Lines& lines, std::size_t i) {
  if (!lines.numbers.empty()) {
    i = static_cast<std::size_t>(
        std::lower_bound(lines.numbers.begin(), lines.numbers.end(), i) -
        lines.numbers.begin());
  }
  return std::string_view(lines.bytes)
      .substr(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
}

void keep_line(std::string_view line, Lines* lines) {
  lines->bytes += line;
  lines->starts.push_back(lines->bytes.size());
}

struct Input {
  const char* path = nullptr;
  SchemaInput schema;
  // Every line, or (when `complete` is false) none until fetch_lines().
  Lines lines;
  bool complete = true;
  LineDigest seen;
};

// Reads the file at `path` into *input; on failure returns the message to
// give, else nullptr. Running out of ids counts as running out of memory.
// The lines are kept when `keep_lines` is set or the file cannot be read
// again (a pipe, say); else only counted and hashed, for fetch_lines(), and
// the file is read in shares, on as many threads as the machine runs.
const char* read_input(const char* path, bool keep_lines, Input* input) {
  std::error_code error;
  input->path = path;
  input->complete =
      keep_lines || !std::filesystem::is_regular_file(path, error);
  if (input->complete) {
    std::ifstream in;
    std::vector<char> block;
    if (!open_input(path, &in, &block)) return kInputNotOpened;
    Lines* lines = &input->lines;
    input->schema = read_schema_input(in, [lines](std::string_view line) {
      keep_line(line, lines);
      return true;
    });
  } else if (!read_schema_file(path, FileReadOptions(), &input->schema,
                               &input->seen)) {
    return kInputNotOpened;
  }
  if (input->schema.status == ReadStatus::kReadError) return kInputNotRead;
  if (input->schema.status != ReadStatus::kOk) report_out_of_memory();
  return nullptr;
}

// Reads the input of an incomplete *input again and keeps the lines of the
// given numbers (ascending). A file that no longer holds the very lines
// read the first time cannot be read as it was: that is a read failure.
const char* fetch_lines(const std::vector<std::size_t>& numbers, Input* input) {
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(input->path, &in, &block)) return kInputNotOpened;
  Lines* lines = &input->lines;
  LineDigest seen;
  std::size_t next = 0;
  const ReadStatus status = read_schema_lines(in, [&](std::string_view line) {
    if (next < numbers.size() && numbers[next] == seen.count) {
      keep_line(line, lines);
      ++next;
    }
    seen.add(line);
    return true;
  });
  if (status != ReadStatus::kOk || !(seen == input->seen)) {
    return kInputNotRead;
  }
  lines->numbers = numbers;
  input->complete = true;
  return nullptr;
}

// The input line number of component `c` (lines count from 1).
std::size_t component_line(std::size_t c) { return c + 1; }

// The input line number of dependency `index`: it was read right after the
// components and the line that ended them.
std::size_t dependency_line(const SchemaInput& schema, std::size_t index) {
  return component_count(schema.decomposition) + 2 + index;
}

std::string_view dependency_text(const Input& input, std::size_t index) {
  return line_at(input.lines, dependency_line(input.schema, index) - 1);
}

// Analysing.

// What one dependency's Z is: for a lost one what its left side reaches
// and the names of its right side missing from that, for a preserved one
// (when asked) the steps that reach its right side.
struct Finding {
  bool preserved = false;
  std::vector<AttributeId> reached;
  std::vector<AttributeId> missing;
  std::vector<DerivationStep> steps;
};

// The finding of a dependency known to be lost.
Finding lost(Analysis* analysis, const DependencyList& list,
             std::size_t index) {
  Finding finding;
  finding.reached = analysis->reach(index);
  Dependency d = dependency_at(list, index);
  std::set_difference(d.right.begin(), d.right.end(), finding.reached.begin(),
                      finding.reached.end(),
                      std::back_inserter(finding.missing));
  return finding;
}

Finding examine(Analysis* analysis, const DependencyList& list,
                std::size_t index, bool derive) {
  if (!analysis->preserves(index)) return lost(analysis, list, index);
  Finding finding;
  finding.preserved = true;
  if (derive) finding.steps = analysis->derivation(index);
  return finding;
}

// Formatting.

// `ids` sorted byte by byte by their names.
std::vector<AttributeId> by_name(const AttributeNames& names,
                                 std::vector<AttributeId> ids) {
  std::sort(ids.begin(), ids.end(), [&names](AttributeId a, AttributeId b) {
    return names.name(a) < names.name(b);
  });
  return ids;
}

// Appends the names of `ids`, sorted byte by byte and joined by commas.
void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out) {
  ids = by_name(names, std::move(ids));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) *out += ',';
    *out += names.name(ids[i]);
  }
}

// Appends one line of the text output for dependency `index`:
//   LINE<TAB>TEXT<TAB>reached: Z<TAB>missing: M
//   LINE<TAB>TEXT<TAB>derivation: line L {R} adds N, then ...
void format_text(const Input& input, std::size_t index, const Finding& finding,
                 std::string* out) {
  const AttributeNames& names = input.schema.names;
  *out += std::to_string(dependency_line(input.schema, index));
  *out += '\t';
  *out += dependency_text(input, index);
  if (finding.preserved) {
    *out += "\tderivation: ";
    if (finding.steps.empty()) *out += "none needed";
    for (std::size_t k = 0; k < finding.steps.size(); ++k) {
      const DerivationStep& step = finding.steps[k];
      if (k > 0) *out += ", then ";
      *out += "line " + std::to_string(component_line(step.component)) + " {";
      format_names(
          names,
          ids_of(component_at(input.schema.decomposition, step.component)),
          out);
      *out += "} adds ";
      format_names(names, step.adds, out);
    }
  } else {
    *out += "\treached: ";
    format_names(names, finding.reached, out);
    *out += "\tmissing: ";
    format_names(names, finding.missing, out);
  }
  *out += '\n';
}

void format_json_names(const AttributeNames& names,
                       const std::vector<AttributeId>& ids, std::string* out) {
  *out += '[';
  bool first = true;
  for (AttributeId id : by_name(names, ids)) {
    if (!first) *out += ',';
    append_json_string(names.name(id), out);
    first = false;
  }
  *out += ']';
}

// Appends the JSON object of dependency `index`, on a line of its own.
void format_json(const Input& input, std::size_t index, const Finding& finding,
                 std::string* out) {
  const AttributeNames& names = input.schema.names;
  const Dependency d = dependency_at(input.schema.dependencies, index);
  *out += index == 0 ? "\n    {" : ",\n    {";
  *out += "\"line\": " + std::to_string(dependency_line(input.schema, index));
  *out += ", \"text\": ";
  append_json_string(dependency_text(input, index), out);
  *out += ", \"left\": ";
  format_json_names(names, ids_of(d.left), out);
  *out += ", \"right\": ";
  format_json_names(names, ids_of(d.right), out);
  *out +=
      finding.preserved ? ", \"preserved\": true" : ", \"preserved\": false";
  if (finding.preserved) {
    *out += ", \"steps\": [";
    for (std::size_t k = 0; k < finding.steps.size(); ++k) {
      if (k > 0) *out += ", ";
      *out += "{\"component\": " +
              std::to_string(component_line(finding.steps[k].component)) +
              ", \"adds\": ";
      format_json_names(names, finding.steps[k].adds, out);
      *out += '}';
    }
    *out += ']';
  } else {
    *out += ", \"reached\": ";
    format_json_names(names, finding.reached, out);
    *out += ", \"missing\": ";
    format_json_names(names, finding.missing, out);
  }
  *out += '}';
}

// Appends the symbol of a tableau cell: "a" for the distinguished one,
// else "b" and the line number of the component whose own symbol it is.
void format_symbol(std::uint32_t symbol, std::string* out) {
  *out += symbol == JoinTableau::kDistinguished
              ? std::string("a")
              : "b" + std::to_string(component_line(symbol));
}

// Appends the lines of the lossless-join answer:
//   lossless: yes, by the row of line L {R}
// or
//   lossless: no
//   tableau:<TAB>NAME<TAB>NAME...
//   line L<TAB>SYMBOL<TAB>SYMBOL...
void format_lossless_text(const Input& input, const LosslessJoin& join,
                          const JoinTableau& tableau, std::string* out) {
  const AttributeNames& names = input.schema.names;
  if (join.lossless) {
    *out += "lossless: yes, by the row of line " +
            std::to_string(component_line(join.row)) + " {";
    format_names(
        names, ids_of(component_at(input.schema.decomposition, join.row)), out);
    *out += "}\n";
    return;
  }
  *out += "lossless: no\ntableau:";
  for (AttributeId id : tableau.columns) {
    *out += '\t';
    *out += names.name(id);
  }
  *out += '\n';
  const std::size_t width = tableau.columns.size();
  const std::size_t rows = component_count(input.schema.decomposition);
  for (std::size_t r = 0; r < rows; ++r) {
    *out += "line " + std::to_string(component_line(r));
    for (std::size_t j = 0; j < width; ++j) {
      *out += '\t';
      format_symbol(tableau.symbols[r * width + j], out);
    }
    *out += '\n';
  }
}

// Appends the members of the lossless-join answer to the JSON document.
void format_lossless_json(const Input& input, const LosslessJoin& join,
                          const JoinTableau& tableau, std::string* out) {
  const AttributeNames& names = input.schema.names;
  if (join.lossless) {
    *out += "  \"lossless\": true,\n  \"distinguished_row\": " +
            std::to_string(component_line(join.row)) + ",\n";
    return;
  }
  *out += "  \"lossless\": false,\n  \"tableau\": {\"columns\": [";
  for (std::size_t j = 0; j < tableau.columns.size(); ++j) {
    if (j > 0) *out += ", ";
    append_json_string(names.name(tableau.columns[j]), out);
  }
  *out += "], \"rows\": [";
  const std::size_t width = tableau.columns.size();
  const std::size_t rows = component_count(input.schema.decomposition);
  for (std::size_t r = 0; r < rows; ++r) {
    *out += r > 0 ? ",\n    " : "\n    ";
    *out += "{\"component\": " + std::to_string(component_line(r)) +
            ", \"symbols\": [";
    for (std::size_t j = 0; j < width; ++j) {
      if (j > 0) *out += ", ";
      *out += '"';
      format_symbol(tableau.symbols[r * width + j], out);
      *out += '"';
    }
    *out += "]}";
  }
  *out += rows > 0 ? "\n  ]},\n" : "]},\n";
}

// Standard output, written in large blocks.
class Output {
 public:
  std::string* buffer() { return &buffer_; }
  // Writes the buffer once it is large; false when the write failed.
  bool flush_when_full() { return buffer_.size() < kBlock || flush(); }
  // Writes what is left and flushes the stream; false when that failed.
  bool flush() {
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) ==
              buffer_.size();
    buffer_.clear();
    return ok && std::fflush(stdout) == 0;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string buffer_;
};

// The runs.

// The analysis tests the whole list on as many threads as the machine runs.
AnalysisOptions testing_options() {
  AnalysisOptions options;
  options.threads = 0;
  return options;
}

// The text or the JSON document, one dependency at a time.
int explain(const Options& options, Input* input_to_complete) {
  const Input& input = *input_to_complete;
  const DependencyList& list = input.schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(input.schema.decomposition, list, testing_options());
  // When the lines were not kept, only the lost dependencies are shown:
  // they are found first, on as many threads as the machine runs, and
  // their lines read again.
  std::vector<std::size_t> shown;
  const bool all_shown = input.complete;
  if (!all_shown) {
    shown = analysis.lost();
    std::vector<std::size_t> numbers;
    numbers.reserve(shown.size());
    for (std::size_t i : shown) {
      numbers.push_back(dependency_line(input.schema, i) - 1);
    }
    const char* message =
        numbers.empty() ? nullptr : fetch_lines(numbers, input_to_complete);
    if (message != nullptr) return fail(message);
  }
  const std::size_t examined = all_shown ? total : shown.size();
  Output output;
  if (options.json) *output.buffer() += "{\n  \"dependencies\": [";
  std::size_t preserved = total - examined;
  for (std::size_t k = 0; k < examined; ++k) {
    const std::size_t i = all_shown ? k : shown[k];
    const bool derive = options.why || options.json;
    // The lines read again are those of dependencies already found lost.
    Finding finding = all_shown ? examine(&analysis, list, i, derive)
                                : lost(&analysis, list, i);
    if (finding.preserved) ++preserved;
    if (options.json) {
      format_json(input, i, finding, output.buffer());
    } else if (!finding.preserved || options.why) {
      format_text(input, i, finding, output.buffer());
    }
    if (!output.flush_when_full()) return fail(kOutputNotWritten);
  }
  LosslessJoin join;
  JoinTableau tableau;
  if (options.json || options.lossless) {
    join = chase_lossless_join(input.schema.decomposition, list, &tableau);
  }
  if (options.json) {
    *output.buffer() += total == 0 ? "],\n" : "\n  ],\n";
    format_lossless_json(input, join, tableau, output.buffer());
    *output.buffer() += "  \"preserved\": " + std::to_string(preserved) +
                        ",\n  \"total\": " + std::to_string(total) + "\n}\n";
  } else {
    *output.buffer() += "preserved: " + std::to_string(preserved) + " of " +
                        std::to_string(total) + "\n";
    if (options.lossless) {
      format_lossless_text(input, join, tableau, output.buffer());
    }
  }
  if (!output.flush()) return fail(kOutputNotWritten);
  return preserved == total ? kStatusAllPreserved : kStatusSomeLost;
}

// Appends a line as read, or, when the reader would not give back the same
// sets for it followed by a line feed (it ends in a carriage return, which
// only a last line without a line feed can), the same sets written anew.
void append_line(std::string_view line, const std::string& rewritten,
                 std::string* out) {
  if (!line.empty() && line.back() == '\r') {
    *out += rewritten;
  } else {
    *out += line;
  }
  *out += '\n';
}

// The input with the components that repair it.
int repair(const Input& input) {
  const SchemaInput& schema = input.schema;
  const AttributeNames& names = schema.names;
  const DependencyList& list = schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(schema.decomposition, list, testing_options());
  const Repair plan = plan_repair(&analysis, list, analysis.lost());

  Output output;
  std::string* out = output.buffer();
  std::string rewritten;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    rewritten.clear();
    append_name_list(names, ids_of(component_at(schema.decomposition, c)), true,
                     &rewritten);
    append_line(line_at(input.lines, c), rewritten, out);
    if (!output.flush_when_full()) return fail(kOutputNotWritten);
  }
  for (const std::vector<AttributeId>& component : plan.components) {
    append_name_list(names, component, true, out);
    *out += '\n';
    if (!output.flush_when_full()) return fail(kOutputNotWritten);
  }
  *out += '\n';
  for (std::size_t i = 0; i < total; ++i) {
    const Dependency d = dependency_at(list, i);
    rewritten.clear();
    append_name_list(names, ids_of(d.left), false, &rewritten);
    rewritten += "->";
    append_name_list(names, ids_of(d.right), true, &rewritten);
    append_line(dependency_text(input, i), rewritten, out);
    if (!output.flush_when_full()) return fail(kOutputNotWritten);
  }
  if (!output.flush()) return fail(kOutputNotWritten);
  return plan.unrepairable == 0 ? kStatusAllPreserved : kStatusSomeLost;
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_descriptors();
  std::set_new_handler(report_out_of_memory);
  Options options;
  if (int status = parse_options(argc, argv, &options); status >= 0) {
    return status;
  }
  Input input;
  // Only the plain text needs no more than the lost lines.
  const bool keep_lines = options.why || options.json || options.repair;
  if (const char* message = read_input(options.input, keep_lines, &input)) {
    return fail(message);
  }
  return options.repair ? repair(input) : explain(options, &input);
}
