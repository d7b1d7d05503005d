// example_inputs.h: the inputs of examples/ and of the test fixtures, for
// the tests that run the companion on every one of them. Needs the
// FDPRESERVE_EXAMPLES and FDPRESERVE_FIXTURES folders of the tests' build.
#ifndef FDPRESERVE_TESTS_EXAMPLE_INPUTS_H_
#define FDPRESERVE_TESTS_EXAMPLE_INPUTS_H_

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fdpreserve::internal {

// Every .txt file of both folders, in path order.
inline std::vector<std::filesystem::path> example_inputs() {
  std::vector<std::filesystem::path> paths;
  for (const char* dir : {FDPRESERVE_EXAMPLES, FDPRESERVE_FIXTURES}) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() == ".txt") paths.push_back(e.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_EXAMPLE_INPUTS_H_
