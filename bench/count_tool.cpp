// fdpreserve_count INPUT: reads INPUT without a report and prints how many
// of its dependencies are preserved, out of how many, testing every one
// (no stop at the first one lost). For timing the full count.
#include <cstdio>
#include <fstream>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/schema_input.h"

using namespace fdpreserve;

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) return 1;
  SchemaInput schema =
      read_schema_input(in, [](std::string_view) { return true; });
  std::size_t count =
      count_preserved(schema.decomposition, schema.dependencies);
  std::printf("%zu/%zu\n", count, dependency_count(schema.dependencies));
  return 0;
}
