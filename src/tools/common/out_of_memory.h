// out_of_memory.h: how both programs end when memory runs out.
#ifndef FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_
#define FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_

#include <cstdio>
#include <cstdlib>

#include "tools/common/exit_status.h"
#include "tools/common/messages.h"

// Says that memory ran out and ends the run at once, with nothing more
// written anywhere (a report keeps the lines already copied and gets no
// verdict). The companion's new-handler; fdpreserve's calls it last.
[[noreturn]] inline void report_out_of_memory() {
  std::fputs(kOutOfMemory, stderr);
  std::_Exit(kStatusOutOfMemory);
}

#endif  // FDPRESERVE_TOOLS_OUT_OF_MEMORY_H_
