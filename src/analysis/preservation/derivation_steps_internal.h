// derivation_steps_internal.h: the two ways to a derivation's steps, for
// tests: the full run of the worklist through a checker, and the search
// from the goal, each with what the goal needs kept of it.
//
// The tools reach both only through Analysis::derivation(); tests set one
// against the other on small inputs, each path forced.
#ifndef FDPRESERVE_ANALYSIS_DERIVATION_STEPS_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_DERIVATION_STEPS_INTERNAL_H_

#include "analysis/preservation/goal_steps.h"
#include "analysis/preservation/needed_steps.h"
#include "analysis/preservation/preservation_checker.h"

#endif  // FDPRESERVE_ANALYSIS_DERIVATION_STEPS_INTERNAL_H_
