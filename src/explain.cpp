// fdpreserve-explain INPUT: says which dependencies of INPUT the
// decomposition loses, and why.
//
// For every dependency that is not preserved it prints one line on
// standard output: the input line number, the dependency as read, the
// names that its left side does reach (Z) and the names of its right side
// missing from Z, as four fields separated by tabs:
//
//   5<TAB>B->C<TAB>reached: B<TAB>missing: C
//
// Names are sorted byte by byte and joined by commas, each written as it
// stands in the input (a name never holds a comma; the empty name shows as
// nothing between two commas, so a set of only the empty name shows as
// nothing, like an empty set). A last line counts how many dependencies
// are preserved: "preserved: 1 of 2".
//
// Exit status, as grep and diff use them: 0 when every dependency is
// preserved, 1 when one or more are not, 2 for any trouble, with the
// message fdpreserve gives for it.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dependency_analysis.h"
#include "messages.h"
#include "schema_input.h"

namespace {

constexpr int kStatusAllPreserved = 0;
constexpr int kStatusSomeLost = 1;
constexpr int kStatusTrouble = kStatusOutOfMemory;

int fail(const char* message) {
  std::fputs(message, stderr);
  return kStatusTrouble;
}

// Reading.

// The lines read, back to back.
struct Lines {
  std::string bytes;
  std::vector<std::size_t> starts{0};
};

std::string_view line_at(const Lines& lines, std::size_t i) {
  return std::string_view(lines.bytes)
      .substr(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
}

struct Input {
  SchemaInput schema;
  Lines lines;
};

// Reads the file at `path` into *input; on failure returns the message to
// give, else nullptr. Running out of ids counts as running out of memory.
const char* read_input(const char* path, Input* input) {
  std::ifstream in;
  std::vector<char> block;
  if (!open_input(path, &in, &block)) return kInputNotOpened;
  Lines* lines = &input->lines;
  input->schema = read_schema_input(in, [lines](std::string_view line) {
    lines->bytes += line;
    lines->starts.push_back(lines->bytes.size());
    return true;
  });
  if (input->schema.status == ReadStatus::kReadError) return kInputNotRead;
  if (input->schema.status != ReadStatus::kOk) report_out_of_memory();
  return nullptr;
}

// Analysing.

// Why one dependency is lost: what its left side reaches, and the names of
// its right side missing from that.
struct Lost {
  std::size_t index;  // in the dependency list
  std::vector<AttributeId> reached;
  std::vector<AttributeId> missing;
};

Lost explain_lost(Analysis* analysis, const DependencyList& list,
                  std::size_t index) {
  Lost lost{index, analysis->reach(index), {}};
  Dependency d = dependency_at(list, index);
  std::set_difference(d.right.begin(), d.right.end(), lost.reached.begin(),
                      lost.reached.end(), std::back_inserter(lost.missing));
  return lost;
}

// Formatting.

// Appends the names of `ids`, sorted byte by byte and joined by commas.
void format_names(const AttributeNames& names, std::vector<AttributeId> ids,
                  std::string* out) {
  std::sort(ids.begin(), ids.end(), [&names](AttributeId a, AttributeId b) {
    return names.name(a) < names.name(b);
  });
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) *out += ',';
    *out += names.name(ids[i]);
  }
}

// The input line number of dependency `index`: it was read right after the
// components and the line that ended them (lines count from 1).
std::size_t line_number(const SchemaInput& schema, std::size_t index) {
  return component_count(schema.decomposition) + 2 + index;
}

// Appends "LINE<TAB>TEXT<TAB>reached: Z<TAB>missing: M" and a line feed.
void format_lost(const Input& input, const Lost& lost, std::string* out) {
  const std::size_t number = line_number(input.schema, lost.index);
  *out += std::to_string(number);
  *out += '\t';
  *out += line_at(input.lines, number - 1);
  *out += "\treached: ";
  format_names(input.schema.names, lost.reached, out);
  *out += "\tmissing: ";
  format_names(input.schema.names, lost.missing, out);
  *out += '\n';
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

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(report_out_of_memory);
  if (argc < 2) return fail(kTooFewArguments);

  Input input;
  if (const char* message = read_input(argv[1], &input)) return fail(message);

  const DependencyList& list = input.schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(input.schema.decomposition, list);
  Output output;
  std::size_t preserved = 0;
  for (std::size_t i = 0; i < total; ++i) {
    if (analysis.preserves(i)) {
      ++preserved;
      continue;
    }
    format_lost(input, explain_lost(&analysis, list, i), output.buffer());
    if (!output.flush_when_full()) return fail(kOutputNotWritten);
  }
  *output.buffer() += "preserved: " + std::to_string(preserved) + " of " +
                      std::to_string(total) + "\n";
  if (!output.flush()) return fail(kOutputNotWritten);
  return preserved == total ? kStatusAllPreserved : kStatusSomeLost;
}
