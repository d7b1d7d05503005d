// fdpreserve_workload KIND [ARGS] [SEED]: writes a benchmark input to
// standard output (see workloads.h).
//
//   chain K
//   profile N M [SEED]
//   sparse N A C [SEED]
//   preserved A C W N [SEED [REACH [SINGLE_PERCENT]]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workloads.h"

int main(int argc, char** argv) {
  std::string kind = argc > 1 ? argv[1] : "";
  auto arg = [&](int i, long fallback) {
    return argc > i ? std::atol(argv[i]) : fallback;
  };
  auto seed = [&](int i) { return static_cast<unsigned long>(arg(i, 1)); };
  std::string text;
  if (kind == "chain") {
    text = chain_workload(static_cast<int>(arg(2, 50)));
  } else if (kind == "profile") {
    text = profile_workload(arg(2, 1000000), static_cast<int>(arg(3, 100)),
                            seed(4));
  } else if (kind == "sparse") {
    text = sparse_workload(static_cast<int>(arg(2, 5000)),
                           static_cast<int>(arg(3, 2000)),
                           static_cast<int>(arg(4, 500)), seed(5));
  } else if (kind == "preserved") {
    text = preserved_workload(
        static_cast<int>(arg(2, 300)), static_cast<int>(arg(3, 60)),
        static_cast<int>(arg(4, 12)), static_cast<int>(arg(5, 17500)),
        static_cast<int>(arg(7, 59)), static_cast<int>(arg(8, 6)), seed(6));
  } else {
    std::fputs(
        "usage: fdpreserve_workload chain|profile|sparse|preserved ...\n",
        stderr);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0
                                                                         : 1;
}
