// fdpreserve_reference INPUT OUTPUT: the tool with the textbook analysis
// in place of the fast one: same reader, same report, same verdict.
#include <cstdio>
#include <fstream>

#include "fdpreserve/schema_input.h"
#include "reference_analysis.h"

using namespace fdpreserve;
using namespace fdpreserve::internal;

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  std::ifstream in(argv[1], std::ios::binary);
  std::FILE* out = std::fopen(argv[2], "w");
  if (!in.is_open() || out == nullptr) return 1;
  SchemaInput schema = read_schema_input(in, [out](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    return std::fflush(out) == 0;
  });
  auto components = reference::from_lists(schema.names, schema.decomposition);
  auto list = reference::from_lists(schema.names, schema.dependencies);
  std::size_t count = reference::count_preserved(components, list);
  const char* verdict = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
  std::fputs("\n", out);
  if (count != list.size()) std::fputs("nem ", out);
  std::fputs(verdict, out);
  std::fclose(out);
  std::fputc('\n', stdout);
  return 0;
}
