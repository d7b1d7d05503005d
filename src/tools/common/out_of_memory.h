// out_of_memory.h: how both programs end when memory runs out.
#ifndef FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_
#define FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "fdpreserve/messages.h"
#include "tools/common/exit_status.h"

namespace fdpreserve::internal {

// Says that memory ran out and ends the run at once, with nothing more
// written anywhere (a report keeps the lines already copied and gets no
// verdict). The companion's new-handler; fdpreserve's calls it last. When
// two threads run out together, the message goes out once: the second
// waits for the first to end the run.
[[noreturn]] inline void report_out_of_memory() {
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) {
    std::fputs(kOutOfMemory, stderr);
    std::_Exit(kStatusOutOfMemory);
  }
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_
