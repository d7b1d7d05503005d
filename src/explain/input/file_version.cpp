// file_version.cpp: a file's version, from stat() (or, on Windows, from
// its size and time of writing).
#include "explain/input/file_version.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <system_error>

namespace fdpreserve::internal {

FileVersion version_of(const char* path) {
  FileVersion v;
#ifdef _WIN32
  std::error_code error;
  v.size = std::filesystem::file_size(path, error);
  v.written = static_cast<std::int64_t>(
      std::filesystem::last_write_time(path, error).time_since_epoch().count());
#else
  struct stat st;
  if (::stat(path, &st) != 0) return v;
  auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  v.device = static_cast<std::uint64_t>(st.st_dev);
  v.inode = static_cast<std::uint64_t>(st.st_ino);
  v.size = static_cast<std::uint64_t>(st.st_size);
  v.written = ns(st.st_mtim);
  v.changed = ns(st.st_ctim);
#endif
  return v;
}

}  // namespace fdpreserve::internal
