// exit_status.h: every exit status of the two programs, in one place.
#ifndef FDPRESERVE_TOOLS_EXIT_STATUS_H_
#define FDPRESERVE_TOOLS_EXIT_STATUS_H_

namespace fdpreserve::internal {

// fdpreserve.
constexpr int kStatusDone = 0;         // the report was written
constexpr int kStatusInput = 1;        // too few arguments, or the input failed
constexpr int kStatusOutOfMemory = 2;  // memory ran out (both programs)
constexpr int kStatusOutput = 3;       // the report failed

// fdpreserve-explain, as grep and diff use them.
constexpr int kStatusAllPreserved = 0;
constexpr int kStatusSomeLost = 1;
constexpr int kStatusTrouble = kStatusOutOfMemory;  // any trouble at all

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TOOLS_EXIT_STATUS_H_
