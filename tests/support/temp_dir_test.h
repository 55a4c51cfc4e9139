// A test fixture with file services rooted in a fresh temporary directory,
// removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  // All a handle reads, the handle closed after; "<none>" for a failed
  // open (-1).
  std::string ReadAll(int handle) {
    if (handle < 0) return "<none>";
    std::string out;
    char buf[256];
    for (int n; (n = files.Read(handle, buf, sizeof buf)) > 0;) out.append(buf, n);
    files.Close(handle);
    return out;
  }

  std::filesystem::path dir;
  MapEnvironment env;
  HostFiles files{&env};
};

}  // namespace keb
