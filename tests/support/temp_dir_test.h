// A test fixture with file services rooted in a fresh temporary directory,
// removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host_files.h"
#include "tests/support/test_library.h"

namespace keb {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    files.SetCurrentDirectory(dir.string());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path dir;
  MapEnvironment env;
  HostFiles files{&env};
};

}  // namespace keb
