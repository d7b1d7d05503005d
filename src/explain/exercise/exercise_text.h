// exercise_text.h: the input --exercise prints, written from its draft,
// and the check that those very bytes, read back as the tool reads an
// input, have every property asked.
#ifndef FDPRESERVE_EXPLAIN_EXERCISE_TEXT_H_
#define FDPRESERVE_EXPLAIN_EXERCISE_TEXT_H_

#include <string>
#include <string_view>

#include "explain/exercise/exercise_ask.h"
#include "explain/exercise/exercise_draft.h"
#include "explain/input/explain_input.h"

namespace fdpreserve::internal {

// A line a component, then an empty line, then a line a dependency
// ("A,B->C"), every line ending in a line feed and every set's names in
// order from A.
std::string draft_text(const Draft& draft);

// Reads `text` into *input (read_explain_bytes) and checks it: the sizes
// of `draft` and those asked, every component non-empty, every dependency
// with a non-empty left side and a name on the right outside it, and what
// the ask names of the lost dependencies, the join and the forms, by the
// analysis' doors (exercise_measure.h) on the lists read.
bool text_has_asked(const ExerciseAsk& ask, const Draft& draft,
                    std::string_view text, ExplainInput* input);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_EXERCISE_TEXT_H_
