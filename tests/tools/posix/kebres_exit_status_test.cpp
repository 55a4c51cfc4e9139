// The resource tool run through the shell: a damaged file ends it with
// status 1 and the error on standard error only.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_library.h"
#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

TEST(KebresExitStatus, ADamagedFileEndsTheToolWithStatusOneAndAMessage) {
  std::filesystem::path dir = MakeTempDir();
  std::string bad = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  bad[BaseOf(bad) - 6] = 0;
  WriteFileBytes(dir / "bad.dat", bad);
  std::string command = "'" + (BinDir() / "kebres").string() + "' dump '" + (dir / "bad.dat").string() +
                        "' > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFileBytes(dir / "err.txt").find("bad.dat: wrong magic"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace keb::restest
