// exercise_ask.cpp: the argument of --exercise read into its properties.
#include "explain/exercise/exercise_ask.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "explain/output/name_format.h"

namespace fdpreserve::internal {

namespace {

// A decimal number of one digit or more, at most `most`.
bool read_number(std::string_view text, std::uint64_t most,
                 std::uint64_t* value) {
  // Without this test an empty value, as in "names=", would pass as 0.
  if (text.empty()) return false;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so n cannot overflow. With `most` 20 and n 2, a digit 0 passes,
    // as 2 > 20 / 10 is false, but a digit 1 fails, as 2 > 19 / 10 = 1. The subtraction is
    // unsigned, which calls for a `most` of 9 or more.
    if (n > (most - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *value = n;
  return true;
}

// Both bounds are inclusive. A count already set makes a repeated key fail, and *count stays as it
// was on every failure.
bool read_count(std::string_view text, std::size_t least, std::size_t most,
                std::optional<std::size_t>* count) {
  std::uint64_t n = 0;
  if (count->has_value() || !read_number(text, most, &n) || n < least) {
    return false;
  }
  *count = static_cast<std::size_t>(n);
  return true;
}

bool read_form(std::string_view text, std::optional<NormalForm>* form) {
  if (form->has_value()) return false;
  // Matching against form_name accepts just the spellings that append_asked_json writes back.
  for (const NormalForm f : {NormalForm::kBoyceCodd, NormalForm::kThird,
                             NormalForm::kSecond, NormalForm::kFirst}) {
    if (text == form_name(f)) {
      *form = f;
      return true;
    }
  }
  return false;
}

bool read_item(std::string_view item, bool* seed_read, ExerciseAsk* ask) {
  if (item == "lossless" || item == "lossy") {
    // Both words set the same field, so a second one is refused whether it repeats the first or
    // contradicts it.
    if (ask->join != ExerciseJoin::kFree) return false;
    ask->join =
        item == "lossless" ? ExerciseJoin::kLossless : ExerciseJoin::kLossy;
    return true;
  }
  // Splits at the first equals sign; a further one stays in the value, where the number readers
  // refuse it.
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = item.substr(0, equals);
  const std::string_view value = item.substr(equals + 1);
  if (key == "names") {
    return read_count(value, 1, kExerciseMaxNames, &ask->names);
  }
  if (key == "dependencies") {
    // Zero may be asked for here and for "lost", while names and components start at 1.
    return read_count(value, 0, kExerciseMaxDependencies, &ask->dependencies);
  }
  if (key == "components") {
    return read_count(value, 1, kExerciseMaxComponents, &ask->components);
  }
  if (key == "lost") {
    return read_count(value, 0, kExerciseMaxDependencies, &ask->lost);
  }
  if (key == "form") return read_form(value, &ask->form);
  if (key == "seed") {
    // The seed is a plain number with no unset state, so a separate flag has to catch a repeated
    // one.
    if (*seed_read) return false;
    *seed_read = true;
    return read_number(value, std::numeric_limits<std::uint64_t>::max(),
                       &ask->seed);
  }
  return false;
}

void append_member(const char* key, std::string_view value, bool quoted,
                   std::string* out) {
  // The last character tells whether this is the first member, so *out must already hold the
  // opening brace. The value is written without escaping, which suits only numbers and fixed
  // words.
  if (out->back() != '{') *out += ", ";
  *out += '"';
  *out += key;
  *out += "\": ";
  if (quoted) *out += '"';
  *out += value;
  if (quoted) *out += '"';
}

}  // namespace

// Starts from a fresh ask, so nothing of an earlier one remains. After a false return *ask may
// hold the items read before the refused one.
bool parse_exercise_ask(const char* text, ExerciseAsk* ask) {
  *ask = ExerciseAsk();
  const std::string_view all(text);
  // The loop would take an empty text as one empty item and refuse it.
  if (all.empty()) return true;
  bool seed_read = false;
  std::size_t start = 0;
  // "names=4,lossy" has its comma at 7, so the items are "names=4" and, from 8, "lossy". A
  // trailing or doubled comma yields an empty item, which read_item refuses.
  for (;;) {
    const std::size_t comma = all.find(',', start);
    const std::string_view item = all.substr(
        start, comma == std::string_view::npos ? std::string_view::npos
                                               : comma - start);
    if (!read_item(item, &seed_read, ask)) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// Writes only what was asked, so an empty ask gives {}. The seed is left out; write_answer_key
// puts it beside this object.
void append_asked_json(const ExerciseAsk& ask, std::string* out) {
  *out += '{';
  const std::pair<const char*, const std::optional<std::size_t>*> counts[] = {
      {"names", &ask.names},
      {"dependencies", &ask.dependencies},
      {"components", &ask.components},
      {"lost", &ask.lost},
  };
  for (const auto& [key, count] : counts) {
    if (count->has_value()) {
      append_member(key, std::to_string(**count), false, out);
    }
  }
  if (ask.join != ExerciseJoin::kFree) {
    append_member("join",
                  ask.join == ExerciseJoin::kLossless ? "lossless" : "lossy",
                  true, out);
  }
  if (ask.form.has_value()) {
    append_member("form", form_name(*ask.form), true, out);
  }
  *out += '}';
}

}  // namespace fdpreserve::internal
