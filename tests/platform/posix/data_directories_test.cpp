// The data directories an executable's path gives.
#include "platform/data_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace keb {
namespace {

TEST(DataDirectoriesTest, RelativeToTheExecutableFirstThenTheConfiguredOne) {
  struct Case {
    const char* executable;
    const char* relative;
    const char* configured;
    std::vector<std::string> dirs;
  } cases[] = {
      {"/opt/keb/bin/kebcolor", "../share/kebcolor", "/usr/local/share/kebcolor",
       {"/opt/keb/share/kebcolor", "/usr/local/share/kebcolor"}},
      // An installed program names its configured directory once.
      {"/usr/bin/kebcolor", "../share/kebcolor", "/usr/share/kebcolor", {"/usr/share/kebcolor"}},
      {"/usr/bin/kebcolor", "../share/kebcolor/", "/usr/share/./kebcolor/",
       {"/usr/share/kebcolor"}},
      {"/a/b/c/kebcolor", "../../share/kebcolor", "", {"/a/share/kebcolor"}},
      // Unknown executable or no relative directory: the configured one only.
      {"", "../share/kebcolor", "/usr/share/kebcolor", {"/usr/share/kebcolor"}},
      {"/usr/bin/kebcolor", "", "/usr/share/kebcolor", {"/usr/share/kebcolor"}},
      {"", "", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataDirectories(c.executable, c.relative, c.configured), c.dirs)
        << c.executable << " " << c.relative << " " << c.configured;
}

TEST(DataDirectoriesTest, TheRunningExecutableIsThisTestProgram) {
  std::string exe = RunningExecutable();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(std::filesystem::path(exe).is_absolute());
  EXPECT_EQ(std::filesystem::path(exe).filename(), "test_platform_posix");
  EXPECT_TRUE(std::filesystem::is_regular_file(exe));
}

// The running program looks in ../share/kebcolor beside its executable,
// then in <prefix>/share/kebcolor of the configured install prefix.
TEST(DataDirectoriesTest, TheBuildConfiguresBothDirectories) {
  std::vector<std::string> dirs = ProgramDataDirectories();
  ASSERT_FALSE(dirs.empty());
  for (const std::string& d : dirs) {
    EXPECT_TRUE(std::filesystem::path(d).is_absolute()) << d;
    EXPECT_EQ(std::filesystem::path(d).filename(), "kebcolor") << d;
  }
  std::string besideBin =
      (std::filesystem::path(RunningExecutable()).parent_path() / "../share/kebcolor")
          .lexically_normal()
          .string();
  EXPECT_EQ(dirs.front(), besideBin);
  EXPECT_EQ(dirs.back(), KEB_CONFIGURED_DATADIR);
}

}  // namespace
}  // namespace keb
