// searched_forms.h: keys and normal form past the exact width, keeping
// only what is certain.
//
// The keys come from key_search.h. The parts tried for certificates are
// the left sides of the dependencies inside R, every name alone, and, with
// every key known, every key less one name; all under the one budget of
// the search. The form is decided only where the keys or a theorem settle
// it (see normal_forms.h).
#ifndef FDPRESERVE_ANALYSIS_SEARCHED_FORMS_H_
#define FDPRESERVE_ANALYSIS_SEARCHED_FORMS_H_

#include "analysis/forms/local_lists.h"
#include "fdpreserve/normal_forms.h"

namespace fdpreserve::internal {

// The forms of the set `l` is of, as far as the search gets.
RelationForms searched_forms(const LocalLists& l,
                             const NormalFormLimits& limits);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_SEARCHED_FORMS_H_
