// exercise_ask.h: what --exercise is asked for: the sizes of the input,
// how many dependencies it loses, its join and its lowest normal form,
// and the seed of its draws, read from the comma-separated argument.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_ASK_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_ASK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fdpreserve/normal_forms.h"

namespace fdpreserve::internal {

// The largest values the argument may ask for. Names are the letters A to
// Z, so there are at most 26 of them.
constexpr std::size_t kExerciseMaxNames = 26;
constexpr std::size_t kExerciseMaxDependencies = 64;
constexpr std::size_t kExerciseMaxComponents = 64;

enum class ExerciseJoin { kFree, kLossless, kLossy };

// Each property left out is free: the search draws it.
struct ExerciseAsk {
  std::optional<std::size_t> names;         // 1 to 26
  std::optional<std::size_t> dependencies;  // 0 to 64
  std::optional<std::size_t> components;    // 1 to 64
  std::optional<std::size_t> lost;          // 0 to 64 not preserved
  ExerciseJoin join = ExerciseJoin::kFree;
  // The form of the lowest component: no component is in a lower one and
  // at least one is in exactly this one.
  std::optional<NormalForm> form;
  std::uint64_t seed = 1;
};

// Reads `text`: items separated by commas, each `names=N`,
// `dependencies=N`, `components=N`, `lost=N`, `form=BCNF|3NF|2NF|1NF`,
// `seed=N`, `lossless` or `lossy`, none twice (nor both of the last two),
// numbers in decimal within their ranges. An empty text leaves everything
// free. False, *ask unspecified, when it is not of that shape.
bool parse_exercise_ask(const char* text, ExerciseAsk* ask);

// The properties asked, as a JSON object: {"names": 6, ..., "join":
// "lossy", "form": "3NF"}, only those asked, the seed aside.
void append_asked_json(const ExerciseAsk& ask, std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_ASK_H_
