// Keys and normal forms: the exact width bound (every part of a relation
// closed once), and the keys of wide schemas with few keys.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/normal_forms.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

namespace {

SchemaInput read(const std::string& text) {
  std::istringstream in(text);
  return read_schema_input(in, [](std::string_view) { return true; });
}

std::string name(std::size_t i) { return "n" + std::to_string(i); }

// One component of `width` names and `count` random dependencies of one or
// two names among them and a few names outside, determining one or two.
std::string random_relation(std::size_t width, std::size_t count) {
  std::mt19937 rng(7);
  std::string text;
  for (std::size_t i = 0; i < width; ++i) text += (i ? "," : "") + name(i);
  text += "\n\n";
  auto pick = [&] { return name(rng() % (width + 4)); };
  for (std::size_t k = 0; k < count; ++k) {
    text += pick() + (rng() % 2 ? "," + pick() : "") + "->" + pick() +
            (rng() % 3 ? "" : "," + pick()) + "\n";
  }
  return text;
}

void BM_ExactWidth(benchmark::State& state) {
  const auto width = static_cast<std::size_t>(state.range(0));
  const auto count = static_cast<std::size_t>(state.range(1));
  const SchemaInput schema = read(random_relation(width, count));
  const std::vector<AttributeId> relation =
      ids_of(component_at(schema.decomposition, 0));
  for (auto _ : state) {
    RelationForms forms = normal_form(relation, schema.dependencies);
    if (!forms.exact) state.SkipWithError("past the exact bound");
    benchmark::DoNotOptimize(forms);
  }
}
BENCHMARK(BM_ExactWidth)
    ->Args({12, 60})
    ->Args({16, 60})
    ->Args({20, 20})
    ->Args({20, 60})
    ->Args({20, 80})
    ->Unit(benchmark::kMillisecond);

// A schema of `width` names in a chain n0 -> n1 -> ..., with `keys` - 1
// more names each equivalent to n0: exactly `keys` keys, far past the
// exact width.
void BM_WideSchemaKeys(benchmark::State& state) {
  const auto width = static_cast<std::size_t>(state.range(0));
  const auto keys = static_cast<std::size_t>(state.range(1));
  std::string text;
  for (std::size_t i = 0; i < width + keys - 1; ++i) {
    text += (i ? "," : "") + name(i);
  }
  text += "\n\n";
  for (std::size_t i = 0; i + 1 < width; ++i) {
    text += name(i) + "->" + name(i + 1) + "\n";
  }
  for (std::size_t j = width; j < width + keys - 1; ++j) {
    text += name(j) + "->" + name(0) + "\n" + name(0) + "->" + name(j) + "\n";
  }
  const SchemaInput schema = read(text);
  const std::vector<AttributeId> relation =
      ids_of(component_at(schema.decomposition, 0));
  for (auto _ : state) {
    RelationForms forms = normal_form(relation, schema.dependencies);
    if (!forms.keys_complete || forms.keys.size() != keys) {
      state.SkipWithError("keys incomplete");
    }
    benchmark::DoNotOptimize(forms);
  }
}
BENCHMARK(BM_WideSchemaKeys)
    ->Args({100, 1})
    ->Args({300, 1})
    ->Args({300, 10})
    ->Args({1000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace fdpreserve::internal
