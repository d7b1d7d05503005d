// Microbenchmarks of the reader and the analysis on the benchmark
// workloads, in one process, with the textbook analysis beside the fast one
// on small chains.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema_input.h"
#include "reference_analysis.h"
#include "shapes/shapes.h"

namespace fdpreserve::internal {

namespace {

SchemaInput parse(const std::string& text) {
  std::istringstream in(text);
  return read_schema_input(in, [](std::string_view) { return true; });
}

void BM_ReadProfile(benchmark::State& state) {
  const std::string text = profile_workload(state.range(0), 100, 1);
  for (auto _ : state) {
    SchemaInput schema = parse(text);
    benchmark::DoNotOptimize(dependency_count(schema.dependencies));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadProfile)->Arg(100000)->Unit(benchmark::kMillisecond);

// The full count, every dependency tested, on a parsed input.
void count_on(benchmark::State& state, const std::string& text) {
  SchemaInput schema = parse(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        count_preserved(schema.decomposition, schema.dependencies));
  }
  state.counters["dependencies"] =
      static_cast<double>(dependency_count(schema.dependencies));
}

void BM_CountChain(benchmark::State& state) {
  count_on(state, chain_workload(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CountChain)->Arg(10)->Arg(50)->Arg(1000)->Arg(5000);

void BM_CountProfile(benchmark::State& state) {
  count_on(state, profile_workload(state.range(0), 100, 1));
}
BENCHMARK(BM_CountProfile)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CountSparse(benchmark::State& state) {
  count_on(state, sparse_workload(5000, 2000, 500, 1));
}
BENCHMARK(BM_CountSparse)->Unit(benchmark::kMillisecond);

void BM_CountAllPreserved(benchmark::State& state) {
  count_on(state, preserved_workload(300, 60, 12, 17500, 59, 6, 1));
}
BENCHMARK(BM_CountAllPreserved)->Unit(benchmark::kMillisecond);

void BM_ReferenceChain(benchmark::State& state) {
  SchemaInput schema = parse(chain_workload(static_cast<int>(state.range(0))));
  auto components = reference::from_lists(schema.names, schema.decomposition);
  auto list = reference::from_lists(schema.names, schema.dependencies);
  for (auto _ : state) {
    benchmark::DoNotOptimize(reference::count_preserved(components, list));
  }
}
BENCHMARK(BM_ReferenceChain)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// `text` with its component lines and its dependency lines shuffled, each
// section in itself, with a fixed seed.
std::string shuffled(const std::string& text) {
  return shuffled_lines(text, 20261220, true);
}

// The chase of many components drawn near each other, at a tenth of the
// size and at the size whose tableau grows a hundredfold, in the order
// written (0) and shuffled (1).
void BM_ChaseNearComponents(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const std::string text = near_components_workload(components, 2 * components,
                                                    99L * components - 1, 1);
  SchemaInput schema = parse(state.range(1) != 0 ? shuffled(text) : text);
  for (auto _ : state) {
    JoinTableau tableau;
    benchmark::DoNotOptimize(
        chase_lossless_join(schema.decomposition, schema.dependencies, &tableau)
            .lossless);
  }
}
BENCHMARK(BM_ChaseNearComponents)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace fdpreserve::internal

BENCHMARK_MAIN();
