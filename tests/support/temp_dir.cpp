/*
 * Moves whole files as raw bytes through binary streams, and keeps in dir_ the directory that
 * SetUp creates and TearDown deletes with its contents.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace fdpreserve::internal {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void TempDirTest::SetUp() {
  std::string pattern =
      (fs::temp_directory_path() / "fdpreserve-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern names the directory only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void TempDirTest::TearDown() { fs::remove_all(dir_); }

}  // namespace fdpreserve::internal
