// forms_internal.h: this room's pieces, for tests: the index and walks
// that find what a set's forms need (forms_index.h), its local lists
// (local_lists.h), and the searches' budgeted closures (key_search.h).
#ifndef FDPRESERVE_ANALYSIS_FORMS_FORMS_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_FORMS_FORMS_INTERNAL_H_

#include "analysis/forms/forms_index.h"
#include "analysis/forms/key_search.h"
#include "analysis/forms/local_lists.h"

#endif  // FDPRESERVE_ANALYSIS_FORMS_FORMS_INTERNAL_H_
