// Microbenchmarks of the reader and the analysis on the benchmark
// workloads, in one process, with the textbook analysis beside the fast one
// on small chains.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema_input.h"
#include "reference_analysis.h"
#include "workloads.h"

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

// The chase of many components drawn near each other, at a tenth of the
// size and at the size whose tableau grows a hundredfold.
void BM_ChaseNearComponents(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  SchemaInput schema = parse(near_components_workload(
      components, 2 * components, 99L * components - 1, 1));
  for (auto _ : state) {
    JoinTableau tableau;
    benchmark::DoNotOptimize(
        chase_lossless_join(schema.decomposition, schema.dependencies, &tableau)
            .lossless);
  }
}
BENCHMARK(BM_ChaseNearComponents)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
