// fuzz_schema: feeds arbitrary bytes through the reader and the analysis
// and checks what must hold for every input:
//   - the lines handed to the sink, joined with line feeds, are the input
//     less the carriage returns dropped before line feeds, followed by the
//     line feeds of at most two empty reads at the end;
//   - the components are the lines before the first empty one, and the
//     dependencies number the dependency reads less one, or all of them
//     when the last one counts;
//   - on small inputs, every dependency gets the textbook verdict and Z,
//     the count and the leading count agree with it, and the chase gives
//     the literal chase's answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dependency_analysis.h"
#include "lossless_join.h"
#include "reference_analysis.h"
#include "schema_input.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string drop_line_break_returns(const std::string& input) {
  std::string out;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
      continue;
    }
    out += input[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::vector<std::string> lines;
  SchemaInput schema = read_schema_input(in, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  check(schema.status == ReadStatus::kOk);

  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  const std::string expected = drop_line_break_returns(input);
  check(joined.compare(0, expected.size(), expected) == 0);
  check(joined.find_first_not_of('\n', expected.size()) == std::string::npos);
  check(joined.size() - expected.size() <= 2);

  std::size_t components = 0;
  while (components < lines.size() && !lines[components].empty()) {
    ++components;
  }
  check(component_count(schema.decomposition) == components);
  check(lines.size() >= components + 2);
  const std::size_t reads = lines.size() - components - 1;
  const std::size_t deps = dependency_count(schema.dependencies);
  check(deps == reads || deps + 1 == reads);

  if (deps > 12 || components > 10 || schema.names.count() > 16) return 0;
  auto ref_components =
      reference::from_lists(schema.names, schema.decomposition);
  auto ref_list = reference::from_lists(schema.names, schema.dependencies);
  Analysis analysis(schema.decomposition, schema.dependencies);
  std::size_t count = 0, leading = deps;
  for (std::size_t i = 0; i < deps; ++i) {
    bool expected_verdict =
        reference::preserves(ref_list[i], ref_components, ref_list);
    check(analysis.preserves(i) == expected_verdict);
    std::vector<AttributeId> z = analysis.reach(i);
    check(reference::names_of(schema.names, {z.data(), z.data() + z.size()}) ==
          reference::reach(ref_list[i], ref_components, ref_list));
    if (expected_verdict) ++count;
    if (!expected_verdict && leading == deps) leading = i;
  }
  check(count_preserved(schema.decomposition, schema.dependencies) == count);
  // The chase agrees with the literal one.
  reference::Chase chase = reference::chase(ref_components, ref_list);
  LosslessJoin join =
      chase_lossless_join(schema.decomposition, schema.dependencies, nullptr);
  check(join.lossless == chase.lossless);
  check(!join.lossless || join.row == chase.row);
  check(leading_preserved(schema.decomposition, schema.dependencies) ==
        leading);
  return 0;
}
