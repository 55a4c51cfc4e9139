/*
 * Checks file access through HostFiles and the text reader TextFile on real files in a temporary
 * directory. The fixture supplies dir, files and env, and relative names resolve in dir until
 * SetCurrentDirectory moves them. Calls that fail return a negative value, and LastError then
 * holds the errno reason; handles opened here stay valid until Close. The lock tests open one file
 * twice to play two competing users within a single process.
 */
#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir_test.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace fs = std::filesystem;

class HostFilesTest : public TempDirTest {};

TEST_F(HostFilesTest, ReadsExactlyAndReportsSeekPositions) {
  WriteFileBytes(dir / "DATA.DAT", "0123456789");
  int h = files.Open("DATA.DAT", OPEN_READ);
  ASSERT_GE(h, 0);
  char buf[16] = {};
  EXPECT_EQ(files.Read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(files.SeekSet(h, 8), 8);
  EXPECT_EQ(files.Read(h, buf, 4), 2);  // only two bytes are left
  EXPECT_EQ(files.Read(h, buf, 4), 0);
  EXPECT_EQ(files.SeekEnd(h, 0), 10);
  // Counted back from the end: 10 - 3 = 7. A position before the start is refused with -1.
  EXPECT_EQ(files.SeekEnd(h, -3), 7);
  EXPECT_EQ(files.SeekSet(h, -1), -1);
  EXPECT_EQ(files.Write(h, "x", 1), -1);  // opened for reading only
  EXPECT_EQ(files.Close(h), 0);
  // Nothing was opened since the first Close, so the handle number cannot have been given out
  // again and must be invalid.
  EXPECT_EQ(files.Close(h), -1);
  EXPECT_EQ(files.Read(h, buf, 1), -1);
}

TEST_F(HostFilesTest, ReadWriteOpenWritesInPlaceAndNeverCreates) {
  WriteFileBytes(dir / "DATA.DAT", "abcdef");
  int h = files.Open("DATA.DAT", OPEN_READ_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.SeekSet(h, 2), 2);
  EXPECT_EQ(files.Write(h, "XY", 2), 2);
  // Still 6: writing "XY" at position 2 replaced "cd" and did not lengthen the file. The "!"
  // written at the end makes it 7 bytes.
  EXPECT_EQ(files.SeekEnd(h, 0), 6);
  EXPECT_EQ(files.Write(h, "!", 1), 1);
  EXPECT_EQ(files.Close(h), 0);
  EXPECT_EQ(ReadFileBytes(dir / "DATA.DAT"), "abXYef!");
  EXPECT_EQ(files.Open("NEW.DAT", OPEN_READ_WRITE), -1);
  EXPECT_FALSE(fs::exists(dir / "NEW.DAT"));
}

TEST_F(HostFilesTest, OpenRefusesDirectoriesAndMissingFiles) {
  fs::create_directory(dir / "SUB");
  // The host's own open would accept a directory for reading, so this refusal has to come from
  // HostFiles.
  EXPECT_EQ(files.Open("SUB", OPEN_READ), -1);
  EXPECT_EQ(files.Open("SUB", OPEN_READ_WRITE), -1);
  EXPECT_EQ(files.Open("MISSING.DAT", OPEN_READ), -1);
  EXPECT_EQ(files.Open("", OPEN_READ), -1);
}

TEST_F(HostFilesTest, RelativeNamesResolveAgainstTheCurrentDirectory) {
  fs::create_directory(dir / "SUB");
  WriteFileBytes(dir / "SUB" / "A.DAT", "inner");
  EXPECT_EQ(ReadAll(files.Open("SUB/A.DAT", OPEN_READ)), "inner");
  // An absolute name is taken as it stands, not joined to the current directory.
  EXPECT_EQ(ReadAll(files.Open((dir / "SUB" / "A.DAT").string(), OPEN_READ)), "inner");
  files.SetCurrentDirectory((dir / "SUB").string());
  EXPECT_EQ(ReadAll(files.Open("A.DAT", OPEN_READ)), "inner");
}

TEST_F(HostFilesTest, NamesAreCaseBlindWithExactCaseFirst) {
  struct Case {
    std::vector<std::string> present;
    std::string asked;
    // Each file holds its own name, so the contents tell which of two spellings was opened.
    std::string opened;  // name of the file whose contents must come back
  };
  // The cases with both spellings present need a case-sensitive file system, where they are two
  // files; the exact spelling must then win over the other.
  const Case cases[] = {
      {{"config.keb"}, "CONFIG.KEB", "config.keb"},
      {{"Config.Keb"}, "CONFIG.KEB", "Config.Keb"},
      {{"CONFIG.KEB", "config.keb"}, "CONFIG.KEB", "CONFIG.KEB"},
      {{"CONFIG.KEB", "config.keb"}, "config.keb", "config.keb"},
      {{"$keb.ovl"}, "$KEB.OVL", "$keb.ovl"},
  };
  for (const Case& c : cases) {
    fs::path sub = dir / "case";
    // Starts from an empty folder, or "config.keb" from the first case would also answer the
    // second.
    fs::remove_all(sub);
    fs::create_directory(sub);
    for (const std::string& name : c.present) WriteFileBytes(sub / name, name);
    files.SetCurrentDirectory(sub.string());
    EXPECT_EQ(ReadAll(files.Open(c.asked, OPEN_READ)), c.opened) << c.asked;
    // The search must find by the same case-blind rule as Open.
    EXPECT_TRUE(files.FindFirstNormal(c.asked)) << c.asked;
  }
}

TEST_F(HostFilesTest, FindFirstFindsOnlyNormalFiles) {
  WriteFileBytes(dir / "CONFIG.KEB", "x");
  WriteFileBytes(dir / ".hidden", "x");
  fs::create_directory(dir / "FOLDER.KEB");
  WriteFileBytes(dir / "READONLY.KEB", "x");
  ::chmod((dir / "READONLY.KEB").c_str(), 0444);
  EXPECT_TRUE(files.FindFirstNormal("CONFIG.KEB"));
  // A read-only file still counts as normal; a name that starts with a dot, or a directory, does
  // not.
  EXPECT_TRUE(files.FindFirstNormal("READONLY.KEB"));
  EXPECT_FALSE(files.FindFirstNormal(".hidden"));
  EXPECT_FALSE(files.FindFirstNormal("FOLDER.KEB"));
  EXPECT_FALSE(files.FindFirstNormal("MISSING.KEB"));
}

TEST_F(HostFilesTest, EnvironmentComesFromTheGivenSource) {
  // Set after files was built, so GetEnv has to look in the map when it is called.
  env.vars["PATH"] = "/a:/b";
  EXPECT_EQ(files.GetEnv("PATH"), std::optional<std::string>("/a:/b"));
  EXPECT_EQ(files.GetEnv("GLMOUSE"), std::nullopt);
}

// Lines the text reader gives for a file, each with the end-of-file state
// after its read.
std::vector<std::pair<std::string, bool>> ReadLines(HostFiles& files, const std::string& name,
                                                    int limit) {
  std::vector<std::pair<std::string, bool>> lines;
  TextFile t;
  if (!t.Open(files, name)) return lines;
  // The limit counts characters without the terminating null, which needs the extra byte.
  std::vector<char> buf(static_cast<std::size_t>(limit) + 1);
  // At most 100 reads, so a reader that never reports the end fails the comparison instead of
  // hanging the test.
  for (int guard = 0; guard < 100 && !t.Eof(); ++guard) {
    bool got = t.Gets(buf.data(), limit);
    lines.emplace_back(got ? std::string(buf.data()) : std::string("<none>"), t.Eof());
  }
  return lines;
}

TEST_F(HostFilesTest, TextReaderFollowsTheDosTextConventions) {
  using Lines = std::vector<std::pair<std::string, bool>>;
  struct Case {
    std::string bytes;
    int limit;
    Lines lines;
  };
  // Carriage returns vanish even inside a line, and 0x1A ends the file whatever follows it. A long
  // line comes in pieces: "abcdefg\n" with limit 3 gives "abc", "def", "g\n". The end-of-file
  // state is set by the read that meets the end, so after a complete last line one more read is
  // needed. The literal with 0x1A is split because "c" and "d" would otherwise be read as more hex
  // digits.
  const Case cases[] = {
      {"", 79, {{"<none>", true}}},
      {"ab\r\ncd\r\n", 79, {{"ab\n", false}, {"cd\n", false}, {"<none>", true}}},
      // A last line without a line end sets the end-of-file state with it.
      {"ab\ncd", 79, {{"ab\n", false}, {"cd", true}}},
      {"abcdefg\n", 3, {{"abc", false}, {"def", false}, {"g\n", false}, {"<none>", true}}},
      {"ab\n\x1A" "cd\n", 79, {{"ab\n", false}, {"<none>", true}}},
      {"a\rb\x1A\n", 79, {{"ab", true}}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir / "T.TXT", c.bytes);
    EXPECT_EQ(ReadLines(files, "T.TXT", c.limit), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(HostFilesTest, TextReaderOpensCaseBlindAndFailsOnDirectories) {
  WriteFileBytes(dir / "config.keb", "x\n");
  fs::create_directory(dir / "D");
  TextFile t;
  EXPECT_TRUE(t.Open(files, "CONFIG.KEB"));
  TextFile u;
  EXPECT_FALSE(u.Open(files, "D"));
}

TEST_F(HostFilesTest, ALockHeldElsewhereIsWaitedForThenTaken) {
  WriteFileBytes(dir / "CONFIG.KEB", "x\n");
  const int a = files.Open("CONFIG.KEB", OPEN_READ_WRITE);
  // The other spelling reaches the same file. The lock must belong to the open handle: one owned
  // by the process, as fcntl record locks are, would let b through as well.
  const int b = files.Open("config.keb", OPEN_READ_WRITE);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(files.Lock(a, 0), 0);
  // Another open of the same file does not get it while it is held.
  EXPECT_EQ(files.Lock(b, 50), -1);
  EXPECT_EQ(files.LastError(), EWOULDBLOCK);
  EXPECT_EQ(files.Close(a), 0);  // closing releases it
  // A wait of 0 gets the lock just because closing a has released it.
  EXPECT_EQ(files.Lock(b, 0), 0);
  EXPECT_EQ(files.LastError(), 0);
  EXPECT_EQ(files.Close(b), 0);
  EXPECT_EQ(files.Lock(b, 0), -1);  // a closed handle
}

TEST_F(HostFilesTest, TheLockWaitRunsTheWaitHookAndEndsWhereItEnds) {
  // The program's hook ends the program on a noted ending signal; here it
  // ends the wait by throwing on its third run.
  WriteFileBytes(dir / "CONFIG.KEB", "x\n");
  const int a = files.Open("CONFIG.KEB", OPEN_READ_WRITE);
  ASSERT_GE(a, 0);
  ASSERT_EQ(files.Lock(a, 0), 0);
  int runs = 0;
  struct Ended {};
  // The lock wait calls the hook again and again, and an exception thrown in it must pass out
  // through OpenLocked.
  files.SetWaitHook([&] {
    if (++runs == 3) throw Ended{};
  });
  // The limit is a minute, so ending on the third run shows that the hook stopped the wait and not
  // the clock.
  EXPECT_THROW(files.OpenLocked("CONFIG.KEB", 60 * 1000), Ended);
  EXPECT_EQ(runs, 3);
  // With the hook removed, the next wait ends at its own limit of 30 ms.
  files.SetWaitHook({});
  // A file that is held and a file that is missing give different results, so a caller can tell
  // whether trying again makes sense.
  EXPECT_EQ(files.OpenLocked("CONFIG.KEB", 30), OPEN_LOCKED_BUSY);
  EXPECT_EQ(files.LastError(), EWOULDBLOCK);
  EXPECT_EQ(files.OpenLocked("MISSING.KEB", 30), OPEN_LOCKED_NO_FILE);
  EXPECT_EQ(files.LastError(), ENOENT);
  EXPECT_EQ(files.Close(a), 0);
  const int b = files.OpenLocked("config.keb", 0);
  EXPECT_GE(b, 0);
  EXPECT_EQ(files.Sync(b), 0);
  EXPECT_EQ(files.Close(b), 0);
  EXPECT_EQ(files.Sync(b), -1);  // a closed handle
}

TEST_F(HostFilesTest, TruncateCutsBackAndFailuresKeepTheHostReason) {
  WriteFileBytes(dir / "DATA.DAT", "0123456789");
  const int h = files.Open("DATA.DAT", OPEN_READ_WRITE);
  ASSERT_GE(h, 0);
  // The full host path, although the file was opened by a relative name; once the handle is closed
  // it is empty.
  EXPECT_EQ(files.PathOf(h), (dir / "DATA.DAT").string());
  EXPECT_EQ(files.Truncate(h, 4), 0);
  EXPECT_EQ(files.Close(h), 0);
  EXPECT_EQ(ReadAll(files.Open("DATA.DAT", OPEN_READ)), "0123");
  EXPECT_EQ(files.PathOf(h), "");

  EXPECT_EQ(files.Open("MISSING.DAT", OPEN_READ), -1);
  EXPECT_EQ(files.LastError(), ENOENT);
  EXPECT_EQ(HostFiles::ErrorText(files.LastError()), "No such file or directory");
  fs::create_directory(dir / "D");
  EXPECT_EQ(files.Open("D", OPEN_READ), -1);
  EXPECT_EQ(files.LastError(), EISDIR);
  // A read that meets the end is short, not failed for a host reason.
  const int r = files.Open("DATA.DAT", OPEN_READ);
  char buf[8];
  EXPECT_EQ(files.Read(r, buf, 8), 4);
  // A short read must report 0, so that the end of a file cannot be mistaken for the earlier
  // EISDIR.
  EXPECT_EQ(files.LastError(), 0);
  EXPECT_EQ(files.Write(r, buf, 1), -1);  // opened for reading only
  EXPECT_EQ(files.LastError(), EBADF);
  files.Close(r);
}

}  // namespace
}  // namespace keb
