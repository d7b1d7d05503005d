// exercise_run.cpp: the door's calls of --exercise: the ask read, the
// input searched for and checked, and the input or its answer key given.
#include <string>
#include <utility>

#include "explain/exercise/exercise_answer_key.h"
#include "explain/exercise/exercise_ask.h"
#include "explain/exercise/exercise_search.h"
#include "explain/output/text_output.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/messages.h"

namespace fdpreserve {

using internal::ExerciseAsk;
using internal::ExerciseFound;
using internal::parse_exercise_ask;
using internal::search_exercise;
using internal::standard_output;
using internal::TextOutput;
using internal::write_answer_key;

namespace {

// Turns a request string into a generated input or its answer key. Both calls go through
// make_exercise, which parses the ask, searches for an input that meets it, writes the key when
// json is set, and returns the first failure as a message, nullptr meaning success. run_exercise
// then prints one of the two strings, while exercise_bytes hands back the whole result.
const char* make_exercise(const char* asked, bool json, ExerciseBytes* made) {
  ExerciseAsk ask;
  if (!parse_exercise_ask(asked, &ask)) return kExerciseNotUnderstood;
  ExerciseFound found;
  if (!search_exercise(ask, &found)) return kExerciseNotFound;
  if (json) {
    if (const char* message = write_answer_key(ask, &found, &made->answers)) {
      return message;
    }
  }
  // The text is moved out only after write_answer_key has had the use of found, since a moved-from
  // string can no longer be relied on.
  made->input = std::move(found.text);
  return nullptr;
}

}  // namespace

const char* run_exercise(const ExplainOptions& options) {
  ExerciseBytes made;
  if (const char* message =
          make_exercise(options.exercise, options.json, &made)) {
    return message;
  }
  TextOutput output = standard_output();
  output.text = options.json ? std::move(made.answers) : std::move(made.input);
  return output.finish() ? nullptr : kOutputNotWritten;
}

ExerciseBytes exercise_bytes(const char* asked, bool json) {
  ExerciseBytes made;
  if (const char* message = make_exercise(asked, json, &made)) {
    // Starts again from an empty result, so that a failure while the key is written leaves no
    // partial answers beside the message.
    made = ExerciseBytes();
    made.message = message;
  }
  return made;
}

}  // namespace fdpreserve
