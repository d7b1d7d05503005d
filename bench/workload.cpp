// fdpreserve_workload KIND [ARGS] [SEED]: writes a benchmark input to
// standard output (see tests/support/shapes/shapes.h).
//
//   chain K
//   profile N M [SEED]
//   sparse N A C [SEED]
//   preserved A C W N [SEED [REACH [SINGLE_PERCENT]]]
//   wide K | wide-preserved K | star K | jumps K N [SEED] | long-chain K
//   grid N [SEED] | near C A N [SEED]
//   far-chain K F [COPIES [SEED]] | dag N Q [SEED [REVERSED_PERCENT]]
//   hub M | ring N [SEED]
//   lost NAMES COMPONENTS BYTES [SEED] | long-left N [SEED] | tree N [SEED]
//   empty-lines N | many-names N
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shapes/shapes.h"

using namespace fdpreserve;
using namespace fdpreserve::internal;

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
  } else if (kind == "wide" || kind == "wide-preserved") {
    text = wide_component_workload(static_cast<int>(arg(2, 80000)),
                                   kind == "wide-preserved");
  } else if (kind == "star") {
    text = star_workload(static_cast<int>(arg(2, 40000)));
  } else if (kind == "jumps") {
    text = chain_jumps_workload(static_cast<int>(arg(2, 5900)),
                                static_cast<int>(arg(3, 100000)), seed(4));
  } else if (kind == "long-chain") {
    text = long_chain_workload(static_cast<int>(arg(2, 16000)));
  } else if (kind == "far-chain") {
    text = far_chain_workload(static_cast<int>(arg(2, 2950)),
                              static_cast<int>(arg(3, 17000)),
                              static_cast<int>(arg(4, 0)), seed(5));
  } else if (kind == "dag") {
    text = dag_workload(static_cast<int>(arg(2, 40000)),
                        static_cast<int>(arg(3, 40000)), seed(4),
                        static_cast<int>(arg(5, 0)));
  } else if (kind == "hub") {
    text = hub_workload(static_cast<int>(arg(2, 40000)));
  } else if (kind == "ring") {
    text = ring_workload(static_cast<int>(arg(2, 20000)), seed(3));
  } else if (kind == "grid") {
    text = grid_workload(static_cast<int>(arg(2, 120)), seed(3));
  } else if (kind == "near") {
    text = near_components_workload(static_cast<int>(arg(2, 1000)),
                                    static_cast<int>(arg(3, 2000)),
                                    arg(4, 98999), seed(5));
  } else if (kind == "lost") {
    text =
        lost_workload(static_cast<int>(arg(2, 60)),
                      static_cast<int>(arg(3, 12)), arg(4, 1 << 20), seed(5));
  } else if (kind == "long-left") {
    text = long_left_workload(static_cast<int>(arg(2, 2500)), seed(3));
  } else if (kind == "tree") {
    text = tree_workload(static_cast<int>(arg(2, 200000)), seed(3));
  } else if (kind == "empty-lines") {
    text = empty_lines_workload(arg(2, 20000000));
  } else if (kind == "many-names") {
    text = many_names_workload(static_cast<int>(arg(2, 778000)));
  } else {
    std::fputs(
        "usage: fdpreserve_workload chain|profile|sparse|preserved|wide|"
        "wide-preserved|star|jumps|long-chain|grid|near|far-chain|dag|hub|"
        "ring|lost|long-left|tree|empty-lines|many-names ...\n",
        stderr);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0
                                                                         : 1;
}
