// chase_beside.h: the chase of the join, when a findings run asks for it
// (--json, --lossless), on a thread of its own from the start of the
// analysis to the end of the findings.
#ifndef FDPRESERVE_EXPLAIN_CHASE_BESIDE_H_
#define FDPRESERVE_EXPLAIN_CHASE_BESIDE_H_

#include <thread>

#include "explain/findings/findings.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/schema_input.h"

namespace fdpreserve::internal {

class ChaseBeside {
 public:
  // Starts the chase of `schema`'s join into *found when `asked`: on a
  // thread of its own unless the options ask for one thread or none can be
  // started. *schema and *found must outlive it.
  ChaseBeside(const ExplainOptions& options, const SchemaInput& schema,
              bool asked, JoinFinding* found);
  // Waits for a chase still running: every way out of a run waits for it.
  ~ChaseBeside();
  ChaseBeside(const ChaseBeside&) = delete;
  ChaseBeside& operator=(const ChaseBeside&) = delete;

  // The answer in *found, once asked: the thread waited for, or the chase
  // run here when it had none.
  void finish();

 private:
  void chase();

  const SchemaInput& schema_;
  const bool asked_;
  const bool keep_tableau_;
  JoinFinding* found_;
  std::thread thread_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_CHASE_BESIDE_H_
