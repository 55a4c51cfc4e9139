// The file services on Win32: names in UTF-8, PATH on ';', the drive of the
// current directory, locks, and the reasons of failures as errno values.
#include "platform/host_files.h"

#include <windows.h>
// <windows.h> names SetCurrentDirectory as a macro for its own call.
#undef SetCurrentDirectory

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace keb {
namespace {

namespace fs = std::filesystem;

// The library's headers are kept apart from <windows.h> (whose macros clash
// with its names), so this test has its own few file helpers.
void WriteFileBytes(const fs::path& p, const std::string& bytes) {
  // The unnamed stream closes at the end of the statement, so the file is complete and no longer
  // held open when a test opens or locks it. Binary mode keeps "\n" from becoming "\r\n".
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty text, just like an empty file.
std::string ReadFileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test works in a fresh directory that is also the current directory of `files`, so bare
// names resolve there. `env` is declared before `files`, which is built with its address.
class WindowsHostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 pick{std::random_device{}()};
    // `create_directory` returns false for a directory that already exists, so the assertion stops
    // a test that drew a number in use instead of letting it share files.
    dir = fs::temp_directory_path() / ("kebwin." + std::to_string(pick() % 1000000007));
    ASSERT_TRUE(fs::create_directory(dir));
    files.SetCurrentDirectory(dir.string());
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code, `remove_all` does not throw when something in the directory cannot be
    // deleted.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  MapEnvironment env;
  HostFiles files{&env};

  std::string ReadAll(const std::string& name) {
    int h = files.Open(name, OPEN_READ);
    if (h < 0) return "<none>";
    char buf[64];
    int n = files.Read(h, buf, sizeof buf);
    files.Close(h);
    return std::string(buf, n > 0 ? n : 0);
  }
};

TEST(WindowsPathNames, PathSplitsOnSemicolonsAndJoinsWithBackslashes) {
  EXPECT_EQ(HostFiles::SearchPathSeparator(), ';');
  // Quotes protect a semicolon and are then dropped. Two semicolons in a row leave an empty
  // element, and a trailing backslash is kept.
  EXPECT_EQ(HostFiles::SplitSearchPath("C:\\bin;;\"D:\\with;semi\";E:\\x\\"),
            (std::vector<std::string>{"C:\\bin", "", "D:\\with;semi", "E:\\x\\"}));
  EXPECT_EQ(HostFiles::SplitSearchPath("C:\\a;\"D:\\b c\""),
            (std::vector<std::string>{"C:\\a", "D:\\b c"}));
  const struct {
    const char* dir;
    const char* joined;
  } joins[] = {{"C:\\bin", "C:\\bin\\A.DAT"},
               {"C:\\bin\\", "C:\\bin\\A.DAT"},
               {"C:/bin/", "C:/bin/A.DAT"},
               {"C:", "C:A.DAT"},
               {"", "\\A.DAT"}};
  // A backslash is added unless the directory ends in a separator or a drive's colon: "C:\A.DAT"
  // would mean the root of the drive, "C:A.DAT" its current directory. An empty directory means
  // the root.
  for (const auto& j : joins) EXPECT_EQ(HostFiles::JoinPath(j.dir, "A.DAT"), j.joined) << j.dir;
  // "c:A.DAT" counts as rooted although it has no separator: the drive letter is enough.
  for (const char* rooted : {"\\x\\A.DAT", "/x/A.DAT", "C:\\A.DAT", "c:A.DAT"})
    EXPECT_TRUE(HostFiles::IsRooted(rooted)) << rooted;
  for (const char* relative : {"A.DAT", "x\\A.DAT", "x/A.DAT"})
    EXPECT_FALSE(HostFiles::IsRooted(relative)) << relative;
  for (const char* withDir : {"x\\A.DAT", "x/A.DAT", "C:A.DAT"})
    EXPECT_TRUE(HostFiles::HasDirectory(withDir)) << withDir;
  EXPECT_FALSE(HostFiles::HasDirectory("A.DAT"));
}

TEST_F(WindowsHostFilesTest, ReadWriteSeekAndTruncate) {
  WriteFileBytes(dir / "CONFIG.KEB", "0123456789");
  int h = files.Open("config.keb", OPEN_READ_WRITE);
  // Stricter than a test for failure: handle numbers 0 to 4 must not be given out.
  ASSERT_GE(h, 5);
  EXPECT_EQ(files.SeekEnd(h, 0), 10);
  // The file now holds 12 bytes, "0123456789AB".
  EXPECT_EQ(files.Write(h, "AB", 2), 2);
  EXPECT_EQ(files.SeekSet(h, 3), 3);
  char buf[4] = {};
  EXPECT_EQ(files.Read(h, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "345");
  // The read of "345" left the position at 6. Cutting the file to 5 bytes puts that beyond the
  // end, so the next read gets nothing.
  EXPECT_EQ(files.Truncate(h, 5), 0);
  // The position stays where it was, as ftruncate leaves it.
  EXPECT_EQ(files.Read(h, buf, 3), 0);
  EXPECT_EQ(files.SeekSet(h, 0), 0);
  EXPECT_EQ(files.Read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(files.SeekSet(h, -1), -1);
  EXPECT_EQ(files.Close(h), 0);
  // The first close gave the handle up, so a second one must fail.
  EXPECT_EQ(files.Close(h), -1);
  EXPECT_EQ(ReadFileBytes(dir / "CONFIG.KEB"), "01234");
}

TEST_F(WindowsHostFilesTest, Utf8NamesAreConvertedAtTheEdge) {
  const std::wstring wide = L"Gr\u00FCn \u00E9t\u00E9.KEB";
  {
    fs::path p = dir / wide;
    WriteFileBytes(p, "wide");
  }
  // The same name as `wide`, byte by byte: U+00FC is C3 BC and U+00E9 is C3 A9. A hex escape runs
  // on over hex digits, so the character after each one must not be one.
  const std::string utf8 = "Gr\xC3\xBCn \xC3\xA9t\xC3\xA9.KEB";
  EXPECT_EQ(ReadAll(utf8), "wide");
  EXPECT_TRUE(files.FindFirstNormal(utf8));
  // Bytes that are not UTF-8 name no file.
  EXPECT_EQ(ReadAll("Gr\xFCn.KEB"), "<none>");
  EXPECT_EQ(files.LastError(), ENOENT);
}

TEST_F(WindowsHostFilesTest, FailuresGiveTheirReasons) {
  EXPECT_EQ(files.Open("MISSING.KEB", OPEN_READ), -1);
  EXPECT_EQ(files.LastError(), ENOENT);
  EXPECT_EQ(files.FirstFault().error, 0);  // a name found nowhere is no fault
  fs::create_directory(dir / "FOLDER.KEB");
  EXPECT_EQ(files.Open("FOLDER.KEB", OPEN_READ), -1);
  // Unlike the missing file, a directory under the wanted name is a fault, so `FirstFault()`
  // records it too. The missing name is tried first, while no fault is on record.
  EXPECT_EQ(files.LastError(), EISDIR);
  EXPECT_EQ(files.FirstFault().error, EISDIR);
  EXPECT_EQ(HostFiles::ErrorText(ENOENT), "No such file or directory");
  // In Microsoft's C library EWOULDBLOCK is a number apart from EAGAIN, yet it must read with this
  // text.
  EXPECT_EQ(HostFiles::ErrorText(EWOULDBLOCK), "Resource temporarily unavailable");
}

TEST_F(WindowsHostFilesTest, FindFirstSkipsDirectoriesDotFilesAndHiddenFiles) {
  WriteFileBytes(dir / "CONFIG.KEB", "x");
  WriteFileBytes(dir / ".dot", "x");
  WriteFileBytes(dir / "HIDDEN.KEB", "x");
  // On Windows hidden is an attribute, not part of the name, so it is set after the file exists.
  ASSERT_TRUE(::SetFileAttributesW((dir / "HIDDEN.KEB").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
  fs::create_directory(dir / "FOLDER.KEB");
  EXPECT_TRUE(files.FindFirstNormal("CONFIG.KEB"));
  EXPECT_TRUE(files.FindFirstNormal("config.keb"));
  EXPECT_FALSE(files.FindFirstNormal(".dot"));
  EXPECT_FALSE(files.FindFirstNormal("HIDDEN.KEB"));
  EXPECT_FALSE(files.FindFirstNormal("FOLDER.KEB"));
  EXPECT_FALSE(files.FindFirstNormal("NONE.KEB"));
}

TEST_F(WindowsHostFilesTest, ARootedNameTakesTheCurrentDirectorysDrive) {
  WriteFileBytes(dir / "R.DAT", "root");
  // `relative_path()` drops the drive and the leading separator. The backslash put back makes a
  // name like "\Temp\R.DAT", rooted but without a drive.
  const std::string fromRoot = "\\" + (dir / "R.DAT").relative_path().string();
  EXPECT_EQ(ReadAll(fromRoot), "root");
  EXPECT_EQ(ReadAll((dir / "R.DAT").string()), "root");
}

TEST_F(WindowsHostFilesTest, ALockWaitsForTheOtherHolderThenGivesUp) {
  WriteFileBytes(dir / "CONFIG.KEB", "x");
  // A second object with its own handle plays the other program that competes for the lock.
  HostFiles other(&env);
  other.SetCurrentDirectory(dir.string());
  const int mine = files.Open("CONFIG.KEB", OPEN_READ_WRITE);
  const int theirs = other.Open("CONFIG.KEB", OPEN_READ_WRITE);
  ASSERT_GE(mine, 0);
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(other.Lock(theirs, 0), 0);
  EXPECT_EQ(files.Lock(mine, 50), -1);
  EXPECT_EQ(files.LastError(), EWOULDBLOCK);
  // Released while the wait goes on (at its first retry): the lock is had.
  bool released = false;
  files.SetWaitHook([&] {
    // The hook may run more than once, and only the first call may close the handle. Closing it
    // releases the lock.
    if (!released) other.Close(theirs);
    released = true;
  });
  EXPECT_EQ(files.Lock(mine, 5000), 0);
  // The hook refers to locals of this test, while `files` outlives the test body, so it is taken
  // out here.
  files.SetWaitHook({});
  // Shows that the lock was had by waiting and not at the first try.
  EXPECT_TRUE(released);
  files.Close(mine);
}

TEST_F(WindowsHostFilesTest, OpenLockedGivesTheHandleOrSaysWhyNot) {
  WriteFileBytes(dir / "CONFIG.KEB", "x");
  EXPECT_EQ(files.OpenLocked("NONE.KEB", 50), OPEN_LOCKED_NO_FILE);
  HostFiles other(&env);
  other.SetCurrentDirectory(dir.string());
  const int theirs = other.OpenLocked("CONFIG.KEB", 0);
  ASSERT_GE(theirs, 0);
  // A locked file and a missing one give different results, so a caller can tell whether trying
  // again makes sense.
  EXPECT_EQ(files.OpenLocked("CONFIG.KEB", 50), OPEN_LOCKED_BUSY);
  EXPECT_EQ(files.LastError(), EWOULDBLOCK);
  EXPECT_EQ(other.Close(theirs), 0);
  const int mine = files.OpenLocked("CONFIG.KEB", 50);
  ASSERT_GE(mine, 0);
  // The size is still 1, so opening did not empty the file. The write then appends, giving "xy".
  EXPECT_EQ(files.SeekEnd(mine, 0), 1);
  EXPECT_EQ(files.Write(mine, "y", 1), 1);
  EXPECT_EQ(files.Sync(mine), 0);
  EXPECT_EQ(files.Close(mine), 0);
  EXPECT_EQ(ReadFileBytes(dir / "CONFIG.KEB"), "xy");
}

}  // namespace
}  // namespace keb
