// standard_descriptors.h: keeps descriptors 0, 1 and 2 for the standard
// streams.
//
// A program started with standard input, output or error closed would hand
// that descriptor number to the next file it opens: the report opened on
// descriptor 2 would then receive the error messages, and on descriptor 1
// the closing line break. Both programs call this first, as careful Unix
// tools do: each of the three that is closed is opened on /dev/null. It
// does nothing on hosts without Unix descriptors, and gives up silently
// when /dev/null cannot be opened.
#ifndef FDPRESERVE_TOOLS_STANDARD_DESCRIPTORS_H_
#define FDPRESERVE_TOOLS_STANDARD_DESCRIPTORS_H_

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fdpreserve::internal {

inline void keep_standard_descriptors() {
#if defined(__unix__) || defined(__APPLE__)
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd` itself: the ones below are open.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return;
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#endif
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TOOLS_STANDARD_DESCRIPTORS_H_
