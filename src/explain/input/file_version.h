// file_version.h: what tells one version of a file from another without
// reading it.
#ifndef FDPRESERVE_EXPLAIN_FILE_VERSION_H_
#define FDPRESERVE_EXPLAIN_FILE_VERSION_H_

#include <cstdint>

namespace fdpreserve::internal {

// Where a file is, its size, and when it was last written and changed.
// Zero when the file cannot be asked.
struct FileVersion {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t written = 0, changed = 0;  // in nanoseconds
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           written == o.written && changed == o.changed;
  }
};

// The version of the file at `path` now.
FileVersion version_of(const char* path);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FILE_VERSION_H_
