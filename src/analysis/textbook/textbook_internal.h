// textbook_internal.h: the pieces of this room that tests drive alone:
// the two ways of cutting left sides (left_reduction.h), the closure that
// grows and is taken back (undo_closure.h), and what they work on, the
// closures of one list (list_closures.h) and pairs (cover_pairs.h).
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_TEXTBOOK_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_TEXTBOOK_INTERNAL_H_

#include "analysis/textbook/cover_pairs.h"
#include "analysis/textbook/left_reduction.h"
#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/undo_closure.h"

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_TEXTBOOK_INTERNAL_H_
