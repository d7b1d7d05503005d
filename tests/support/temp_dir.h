// temp_dir.h: a test fixture with a fresh temporary directory of its own,
// removed afterwards, and whole files read and written byte for byte.
#ifndef FDPRESERVE_TESTS_TEMP_DIR_H_
#define FDPRESERVE_TESTS_TEMP_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fdpreserve::internal {

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

class TempDirTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The file `name` in the directory.
  std::filesystem::path path(const std::string& name) const {
    return dir_ / name;
  }

  std::filesystem::path dir_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_TEMP_DIR_H_
