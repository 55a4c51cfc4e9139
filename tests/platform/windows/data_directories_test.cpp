/*
 * Checks that on Windows the list of data directories has one entry, the parent of the running
 * executable's absolute path. The expected file name ties the test to its own binary's name.
 */
#include "platform/data_directories.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace keb {
namespace {

TEST(WindowsDataDirectories, TheExecutablesOwnDirectoryAlone) {
  const std::string exe = RunningExecutable();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(std::filesystem::path(exe).is_absolute()) << exe;
  EXPECT_EQ(std::filesystem::path(exe).filename(), "test_platform_windows.exe");
  EXPECT_STREQ(ConfiguredDataDirectory(), "");
  const std::vector<std::string> dirs = ProgramDataDirectories();
  ASSERT_EQ(dirs.size(), 1u);
  // Compared as paths, so the kind of slash between parts does not matter.
  EXPECT_EQ(std::filesystem::path(dirs[0]), std::filesystem::path(exe).parent_path());
}

}  // namespace
}  // namespace keb
