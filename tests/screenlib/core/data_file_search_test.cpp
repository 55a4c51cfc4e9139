// The message library and the error file are found in the program's own
// data directories after the current directory and PATH; the mail reader's
// overlay file never is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "screenlib/core/file_header.h"
#include "screenlib/library/library.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

using test::ProgramEnded;

namespace fs = std::filesystem;

class OpenDataFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* d : {"cwd", "path", "data1", "data2"}) fs::create_directory(dir / d);
    files.SetCurrentDirectory((dir / "cwd").string());
    env.vars["PATH"] = P("path");
  }
  std::string P(const char* d) { return (dir / d).string(); }
  std::string Found(const std::string& name, const std::vector<std::string>& dirs) {
    return ReadAll(OpenDataFile(files, name, dirs, OPEN_READ));
  }
};

TEST_F(OpenDataFileTest, CurrentDirectoryThenPathThenEachDataDirectoryInOrder) {
  const std::vector<std::string> dirs = {P("missing"), P("data1"), P("data2") + "/"};
  struct Case {
    std::vector<const char*> holders;  // the directories holding A.DAT
    const char* found;
  } cases[] = {
      {{"data2"}, "data2"},
      {{"data1", "data2"}, "data1"},
      {{"path", "data1"}, "path"},
      {{"cwd", "path", "data1"}, "cwd"},
      {{}, "<none>"},
  };
  for (const Case& c : cases) {
    for (const char* d : {"cwd", "path", "data1", "data2"}) fs::remove(dir / d / "A.DAT");
    for (const char* d : c.holders) WriteFileBytes(dir / d / "A.DAT", d);
    EXPECT_EQ(Found("A.DAT", dirs), c.found) << c.found;
  }
}

TEST_F(OpenDataFileTest, CaseBlindInADataDirectoryToo) {
  WriteFileBytes(dir / "data1" / "keb$msg.dat", "lower");
  EXPECT_EQ(Found("KEB$MSG.DAT", {P("data1")}), "lower");
}

TEST_F(OpenDataFileTest, NamesWithADirectoryPartAreNotLookedForThere) {
  fs::create_directory(dir / "data1" / "x");
  WriteFileBytes(dir / "data1" / "x" / "A.DAT", "data1");
  WriteFileBytes(dir / "data1" / "A.DAT", "data1");
  EXPECT_EQ(Found("x/A.DAT", {P("data1")}), "<none>");
  EXPECT_EQ(Found("/A.DAT", {P("data1")}), "<none>");
  EXPECT_EQ(Found("A.DAT", {"", P("data1")}), "data1");  // an empty entry is skipped
}

// Start-up with nothing in the current directory or on PATH: the data
// directory supplies the message library and the error file only.
class DataDirectoryStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = MakeTempDir();
    data = MakeTempDir();
    ASSERT_FALSE(work.empty());
    ASSERT_FALSE(data.empty());
    for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"})
      fs::copy_file(BinDir() / name, data / name);
    t.files.SetCurrentDirectory(work.string());
    t.env.vars["PATH"] = (work / "nothing-here").string();
    t.lib().platform.dataDirectories = {(work / "missing").string(), data.string()};
  }
  void TearDown() override {
    fs::remove_all(work);
    fs::remove_all(data);
  }
  // The exit status start-up ended with, or -1 when it returned.
  int StartStatus() {
    try {
      t.Start();
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return -1;
  }

  TestLibrary t;
  fs::path work, data;
};

TEST_F(DataDirectoryStartupTest, TheOverlayFileIsNeverTakenFromTheDataDirectory) {
  EXPECT_EQ(StartStatus(), 1);
  // The message library came from the data directory (this text is one of
  // its messages); the overlay file lying beside it was not found.
  EXPECT_EQ(t.console.text,
            "Can't find $KEB.OVL on the current directory or 'PATH'"
            "\r\nProgram Initialization Failure - Execution Terminated.\r\n");
}

TEST_F(DataDirectoryStartupTest, MessageLibraryAndErrorFileComeFromTheDataDirectory) {
  fs::copy_file(BinDir() / "$KEB.OVL", work / "$KEB.OVL");
  EXPECT_EQ(StartStatus(), -1) << t.console.text;
  EXPECT_TRUE(t.lib().started);
  EXPECT_EQ(t.console.text, "");
  t.lib().LibraryShutdown();
}

TEST_F(DataDirectoryStartupTest, WithoutDataDirectoriesTheMessageLibraryIsMissing) {
  t.lib().platform.dataDirectories.clear();
  fs::copy_file(BinDir() / "$KEB.OVL", work / "$KEB.OVL");
  EXPECT_EQ(StartStatus(), 1);
  EXPECT_EQ(t.console.text.rfind("The system message library file \"KEB$MSG.DAT\"", 0), 0u)
      << t.console.text;
}

}  // namespace
}  // namespace keb
