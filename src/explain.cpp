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

// The lines read, back to back.
struct Lines {
  std::string bytes;
  std::vector<std::size_t> starts{0};
};

std::string_view line_at(const Lines& lines, std::size_t i) {
  return std::string_view(lines.bytes)
      .substr(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
}

// Writes the names of `ids`, sorted byte by byte and joined by commas.
void write_names(const AttributeNames& names, std::vector<AttributeId> ids,
                 std::string* out) {
  std::sort(ids.begin(), ids.end(), [&names](AttributeId a, AttributeId b) {
    return names.names[a] < names.names[b];
  });
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) *out += ',';
    *out += names.names[ids[i]];
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(report_out_of_memory);
  if (argc < 2) return fail(kTooFewArguments);

  std::ifstream input;
  std::vector<char> block;
  if (!open_input(argv[1], &input, &block)) return fail(kInputNotOpened);
  Lines lines;
  SchemaInput schema =
      read_schema_input(input, [&lines](std::string_view line) {
        lines.bytes += line;
        lines.starts.push_back(lines.bytes.size());
        return true;
      });
  if (schema.status == ReadStatus::kReadError) return fail(kInputNotRead);
  if (schema.status != ReadStatus::kOk) report_out_of_memory();

  // Dependency i was the line read right after the components and the
  // line that ended them.
  const std::size_t first_line = component_count(schema.decomposition) + 1;
  const std::size_t total = dependency_count(schema.dependencies);
  Analysis analysis = make_analysis(schema.decomposition, schema.dependencies);
  std::size_t preserved = 0;
  std::string out;
  for (std::size_t i = 0; i < total; ++i) {
    if (preserves_at(&analysis, i)) {
      ++preserved;
      continue;
    }
    Dependency d = dependency(schema.dependencies, i);
    reach_all(&analysis, d);
    std::vector<AttributeId> reached = analysis.reached;
    std::sort(reached.begin(), reached.end());
    std::vector<AttributeId> missing;
    std::set_difference(d.right.begin(), d.right.end(), reached.begin(),
                        reached.end(), std::back_inserter(missing));
    out += std::to_string(first_line + i + 1);
    out += '\t';
    out += line_at(lines, first_line + i);
    out += "\treached: ";
    write_names(schema.names, reached, &out);
    out += "\tmissing: ";
    write_names(schema.names, missing, &out);
    out += '\n';
    if (out.size() >= (std::size_t{1} << 16)) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) break;
      out.clear();
    }
  }
  out += "preserved: " + std::to_string(preserved) + " of " +
         std::to_string(total) + "\n";
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() ||
      std::fflush(stdout) != 0) {
    return fail(kOutputNotWritten);
  }
  return preserved == total ? kStatusAllPreserved : kStatusSomeLost;
}
