// chase_beside.cpp: the chase on its own thread, or here.
#include "explain/findings/chase_beside.h"

#include <system_error>

namespace fdpreserve::internal {

// Runs the lossless join chase beside other work when it gets a thread, and otherwise on the
// caller's thread inside finish(). Until finish() returns, *found may still be being written and
// must not be read.
ChaseBeside::ChaseBeside(const ExplainOptions& options,
                         const SchemaInput& schema, bool asked,
                         JoinFinding* found)
    : schema_(schema),
      asked_(asked),
      keep_tableau_(options.lossless_tableau),
      found_(found) {
  if (!asked_ || options.threads == 1) return;
  try {
    // If the start throws, thread_ stays unjoinable, which is how finish() knows to chase here.
    thread_ = std::thread([this] { chase(); });
  } catch (const std::system_error&) {
    // run by finish(), after the findings
  }
}

ChaseBeside::~ChaseBeside() {
  // Destroying a joinable std::thread ends the program, so a run left early has to join here.
  if (thread_.joinable()) thread_.join();
}

void ChaseBeside::finish() {
  if (thread_.joinable()) {
    thread_.join();
  } else if (asked_) {
    chase();
  }
}

void ChaseBeside::chase() {
  found_->join = chase_lossless_join(
      schema_.decomposition, schema_.dependencies, &found_->tableau,
      keep_tableau_ ? KeepTableau::kAlways : KeepTableau::kWhenLossy,
      TableauForm::kMadeAsRead);
}

}  // namespace fdpreserve::internal
