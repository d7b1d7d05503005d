// The textbook's answers on lists as dependency discovery finds them
// (profile_workload: small left sides, one right name, 100 columns), of
// 10^4 and 10^5 dependencies, in the order written (0) and with the
// dependency lines shuffled (1). The components come first and name every
// column, so both orders give the names the same ids, and a list can be
// compared with itself shuffled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/schema_input.h"
#include "fdpreserve/textbook.h"
#include "shapes/shapes.h"

namespace fdpreserve::internal {

namespace {

SchemaInput read(const std::string& text) {
  std::istringstream in(text);
  return read_schema_input(in, [](std::string_view) { return true; });
}

// `text` with its dependency lines shuffled, with a fixed seed.
std::string dependencies_shuffled(const std::string& text) {
  const std::size_t split = text.find("\n\n") + 2;
  std::vector<std::string> lines;
  std::istringstream in(text.substr(split));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::mt19937_64 rng(20261220);
  std::shuffle(lines.begin(), lines.end(), rng);
  std::string out = text.substr(0, split);
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

SchemaInput profile(const benchmark::State& state) {
  const std::string text = profile_workload(state.range(0), 100, 1);
  return read(state.range(1) != 0 ? dependencies_shuffled(text) : text);
}

void BM_TextbookClosureSteps(benchmark::State& state) {
  const SchemaInput schema = profile(state);
  const AttributeId first = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        closure_steps({&first, &first + 1}, schema.dependencies).steps.size());
  }
}

void BM_TextbookMinimalCover(benchmark::State& state) {
  const SchemaInput schema = profile(state);
  std::size_t size = 0;
  for (auto _ : state) {
    size = minimal_cover(schema.dependencies).size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["cover"] = static_cast<double>(size);
}

// The list against itself in the other order: every dependency closed
// under the other list, and found implied.
void BM_TextbookCompareShuffled(benchmark::State& state) {
  const SchemaInput schema = profile(state);
  const std::string text = profile_workload(state.range(0), 100, 1);
  const SchemaInput other =
      read(state.range(1) != 0 ? text : dependencies_shuffled(text));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        compare_lists(schema.dependencies, other.dependencies).equivalent());
  }
}

// The list against the list less every tenth dependency: the
// dependencies left out are asked of the rest, most of them implied.
void BM_TextbookCompareThinned(benchmark::State& state) {
  const SchemaInput schema = profile(state);
  std::string text;
  std::istringstream in(profile_workload(state.range(0), 100, 1));
  std::size_t line = 0;
  for (std::string l; std::getline(in, l); ++line) {
    if (line < 20 || line % 10 != 0) text += l + "\n";
  }
  const SchemaInput other = read(text);
  std::size_t lost = 0;
  for (auto _ : state) {
    const Equivalence e =
        compare_lists(schema.dependencies, other.dependencies);
    lost = e.first_not_implied.size() + e.second_not_implied.size();
    benchmark::DoNotOptimize(lost);
  }
  state.counters["not_implied"] = static_cast<double>(lost);
}

// What a component of 16 columns keeps: every part of it closed.
void BM_TextbookProjection(benchmark::State& state) {
  const SchemaInput schema = profile(state);
  const std::vector<AttributeId> relation =
      ids_of(component_at(schema.decomposition, 0));
  std::size_t size = 0;
  for (auto _ : state) {
    const Projection p = projection(relation, schema.dependencies);
    if (!p.complete) state.SkipWithError("past the limits");
    size = p.cover.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["cover"] = static_cast<double>(size);
}

// A list most of whose dependencies are needed: left sides of 2 to 4 of
// 300 names, as the companion's --repair plans for (lost_workload), of
// about 9,000 dependencies. The cover keeps most of them, each asked of
// all the others: this grows with the square of the length.
void BM_TextbookMinimalCoverOfNeededLists(benchmark::State& state) {
  const SchemaInput schema = read(lost_workload(300, 60, 200000, 1));
  std::size_t size = 0;
  for (auto _ : state) {
    size = minimal_cover(schema.dependencies).size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["dependencies"] =
      static_cast<double>(dependency_count(schema.dependencies));
  state.counters["cover"] = static_cast<double>(size);
}
BENCHMARK(BM_TextbookMinimalCoverOfNeededLists)->Unit(benchmark::kMillisecond);

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TextbookClosureSteps)->Apply(sizes);
BENCHMARK(BM_TextbookMinimalCover)->Apply(sizes);
BENCHMARK(BM_TextbookCompareShuffled)->Apply(sizes);
BENCHMARK(BM_TextbookCompareThinned)->Apply(sizes);
BENCHMARK(BM_TextbookProjection)->Apply(sizes);

}  // namespace

}  // namespace fdpreserve::internal
