// exercise_answer_key.h: what --exercise --json writes: the input found
// and the companion's own answers for it, in one JSON document.
//
//   {
//     "exercise": {"asked": {...}, "seed": 7, "tries": 12, "input":
//     "A,B\n..."}, "answers": {...}
//   }
//
// "asked" holds the properties asked (exercise_ask.h), "tries" the drafts
// the search took, and "answers" the document fdpreserve-explain --json
// --lossless --normal-forms writes for the input.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_ANSWER_KEY_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_ANSWER_KEY_H_

#include <string>

#include "explain/exercise/exercise_ask.h"
#include "explain/exercise/exercise_search.h"

namespace fdpreserve::internal {

// Appends the document to *out, running the findings on found->input;
// the message of the trouble met, or nullptr.
const char* write_answer_key(const ExerciseAsk& ask, ExerciseFound* found,
                             std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_ANSWER_KEY_H_
