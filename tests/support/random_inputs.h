// random_inputs.h: the seeded random inputs of the differential and random
// tests, under the name those tests include: they are the drawn shapes of
// the shapes library (shapes/shapes.h, namespace random_inputs).
#ifndef FDPRESERVE_TESTS_RANDOM_INPUTS_H_
#define FDPRESERVE_TESTS_RANDOM_INPUTS_H_

#include "shapes/shapes.h"

#endif  // FDPRESERVE_TESTS_RANDOM_INPUTS_H_
