// exact_forms.h: keys and normal form by closing every part of a narrow
// relation once.
//
// For R of at most 30 names (the door holds it to `exact_width`, at most
// 20 by default): the closure inside R of every part, each from that of
// the part less its highest name; the keys are the minimal parts whose
// closure holds R, and each form's certificate is its smallest violating
// part, by size and then by number, with the lowest name it adds.
// Everything is decided.
#ifndef FDPRESERVE_ANALYSIS_EXACT_FORMS_H_
#define FDPRESERVE_ANALYSIS_EXACT_FORMS_H_

#include "analysis/forms/local_lists.h"
#include "fdpreserve/normal_forms.h"

namespace fdpreserve::internal {

// The forms of the set `l` is of; its keys in the order they were found.
RelationForms exact_forms(const LocalLists& l, const NormalFormLimits& limits);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_EXACT_FORMS_H_
