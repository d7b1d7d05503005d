// findings_blocks.h: findings examined on several threads, a block of
// dependencies at a time, and written out in order.
#ifndef FDPRESERVE_EXPLAIN_FINDINGS_BLOCKS_H_
#define FDPRESERVE_EXPLAIN_FINDINGS_BLOCKS_H_

#include <cstddef>
#include <vector>

#include "explain/input/explain_input.h"
#include "explain/output/name_format.h"
#include "explain/output/text_output.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/explain.h"

namespace fdpreserve::internal {

// Findings are examined in blocks of this many dependencies (of lost ones,
// which each cost a search, fewer), at most this many blocks a thread
// ahead of the one being written out.
constexpr std::size_t kFindingsBlock = 1024;
constexpr std::size_t kLostBlock = 64;
constexpr std::size_t kBlocksAhead = 4;

// Examines and writes every dependency of `input`, or only those of
// `lost` when it is not null (each found lost already), on one thread for
// each of `analyses`, a block at a time, while this thread appends the
// blocks to *output in order, draining as it goes; adds to *preserved.
// When no thread can be started, this one examines the blocks itself.
// False when the output could not be written; the threads stop then.
bool examine_in_blocks(const ExplainOptions& options, const ExplainInput& input,
                       const std::vector<std::size_t>* lost,
                       const NameOrder* order, std::vector<Analysis>* analyses,
                       TextOutput* output, std::size_t* preserved);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FINDINGS_BLOCKS_H_
