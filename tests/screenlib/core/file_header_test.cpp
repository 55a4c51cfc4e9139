/*
 * Checks the header that data files share, the arithmetic for positions in a file, and the search
 * for a file by name. A good header yields the position where the body starts. The search tries
 * the current directory of `files` and then the directories in PATH, which the tests set in `env`,
 * and returns a handle that `ReadAll` turns into the file's contents.
 */
#include "screenlib/core/file_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "platform/host_files.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace fs = std::filesystem;
using test::Header;

class FileHeaderTest : public TempDirTest {};

TEST_F(FileHeaderTest, ChecksBannerMagicTypeAndVersion) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    long base;
  };
  const std::string body = "BODY";
  // The base is the banner's length plus 7: the 1Ah, three magic bytes, type, major and minor
  // version. "Banner\r\n" has 8 bytes, so its body starts at 15. With 403 bytes of banner the 1Ah
  // is still found, with 404 it is not. The results are -1 for a file of another kind, -2 for
  // another version and -3 for an empty file.
  const Case cases[] = {
      {"empty banner", Header(1, 1, 3, "") + body, 0, 7},
      {"banner", Header(1, 1, 3, "Banner\r\n") + body, 0, 15},
      {"longest banner", Header(1, 1, 3, std::string(403, 'b')), 0, 410},
      {"1Ah beyond the header", Header(1, 1, 3, std::string(404, 'b')), -1, -1},
      {"other type", Header(2, 1, 0) + body, -1, -1},
      {"version 1.2", Header(1, 1, 2) + body, -2, -1},
      {"version 2.3", Header(1, 2, 3) + body, -2, -1},
      {"empty file", "", -3, -1},
      {"no 1Ah", "just text, no end-of-text byte", -1, -1},
      {"wrong magic", std::string("B\x1A\x01\x23\xFB\x01\x01\x03", 8), -1, -1},
      {"cut after the magic", std::string("B\x1A\x01\x23\xFA\x01", 6), -1, -1},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir / "F.DAT", c.bytes);
    int h = files.Open("F.DAT", OPEN_READ);
    ASSERT_GE(h, 0);
    // Rows that fail expect this same -1, so a refused header must not hand out a position.
    long base = -1;
    EXPECT_EQ(CheckFileHeader(files, h, 1, 1, 3, &base), c.result) << c.what;
    EXPECT_EQ(base, c.base) << c.what;
    files.Close(h);
  }
}

TEST_F(FileHeaderTest, NegativeTypesCompareAsSignedBytes) {
  WriteFileBytes(dir / "F.DAT", Header(-2, 1, 0));
  int h = files.Open("F.DAT", OPEN_READ);
  long base = 0;
  EXPECT_EQ(CheckFileHeader(files, h, -2, 1, 0, &base), 0);
  files.Close(h);
  // Opened again so that the second check also starts at the first byte. The type byte is FEh,
  // which reads as -2 and therefore does not match 254.
  h = files.Open("F.DAT", OPEN_READ);
  EXPECT_EQ(CheckFileHeader(files, h, 254, 1, 0, &base), -1);
  files.Close(h);
}

TEST(PositionAfterTest, ASumALongCannotHoldIsPastTheEndOfEveryFile) {
  constexpr long kMax = std::numeric_limits<long>::max();
  EXPECT_EQ(PositionAfter(30, 0x10), 0x2E);
  // Where a long has 32 bits the largest offset does not fit and the limit itself is expected;
  // with 64 bits the sum is exact.
  const long all = static_cast<long long>(kMax) < 0xFFFFFFFFLL ? kMax : static_cast<long>(0xFFFFFFFFLL);
  EXPECT_EQ(PositionAfter(0, 0xFFFFFFFFu), all);
  EXPECT_EQ(PositionAfter(kMax - 4, 4), kMax);
  // One more than fits: the result stays at the limit, where a plain sum would overflow.
  EXPECT_EQ(PositionAfter(kMax - 4, 5), kMax);
}

class OpenOnPathTest : public FileHeaderTest {
 protected:
  // The base class makes `dir`, so it must run first.
  void SetUp() override {
    FileHeaderTest::SetUp();
    for (const char* d : {"cwd", "p1", "p2"}) fs::create_directory(dir / d);
    files.SetCurrentDirectory((dir / "cwd").string());
  }
  std::string P(const char* d) { return (dir / d).string(); }
  // PATH's separator on this host.
  const std::string sep{HostFiles::SearchPathSeparator()};
};

TEST_F(OpenOnPathTest, CurrentDirectoryFirstThenPathInOrder) {
  WriteFileBytes(dir / "p1" / "A.DAT", "p1");
  WriteFileBytes(dir / "p2" / "A.DAT", "p2");
  WriteFileBytes(dir / "p2" / "B.DAT", "p2");
  // A directory that does not exist is passed over, and a trailing slash does no harm.
  env.vars["PATH"] = P("missing") + sep + P("p1") + sep + P("p2") + "/";
  EXPECT_EQ(ReadAll(OpenOnPath(files, "A.DAT", OPEN_READ)), "p1");
  EXPECT_EQ(ReadAll(OpenOnPath(files, "B.DAT", OPEN_READ)), "p2");
  WriteFileBytes(dir / "cwd" / "A.DAT", "cwd");
  EXPECT_EQ(ReadAll(OpenOnPath(files, "A.DAT", OPEN_READ)), "cwd");
  EXPECT_EQ(ReadAll(OpenOnPath(files, "C.DAT", OPEN_READ)), "<none>");
  // Without PATH only the current directory is left, and B.DAT is not there.
  env.vars.erase("PATH");
  EXPECT_EQ(ReadAll(OpenOnPath(files, "B.DAT", OPEN_READ)), "<none>");
}

TEST_F(OpenOnPathTest, NamesAreCaseBlindOnPathToo) {
  WriteFileBytes(dir / "p1" / "keb$msg.dat", "lower");
  WriteFileBytes(dir / "p2" / "KEB$MSG.DAT", "exact");
  env.vars["PATH"] = P("p1") + sep + P("p2");
  // The order of PATH outweighs an exact match of case: p1 comes first, so its lower-case file
  // wins.
  EXPECT_EQ(ReadAll(OpenOnPath(files, "KEB$MSG.DAT", OPEN_READ)), "lower");
}

TEST_F(OpenOnPathTest, AnEmptyElementMeansTheRoot) {
  WriteFileBytes(dir / "p1" / "R.DAT", "root");
  // The name relative to the root reaches the file only through the root.
  std::string fromRoot = (dir / "p1" / "R.DAT").relative_path().string();
  // The empty element stands in the middle, at the end, and alone.
  for (std::string path : {P("missing") + sep + sep + P("p2"), P("missing") + sep, sep}) {
    env.vars["PATH"] = path;
    EXPECT_EQ(ReadAll(OpenOnPath(files, fromRoot, OPEN_READ)), "root") << path;
  }
  // The counter-check: with no empty element the same name is found nowhere.
  env.vars["PATH"] = P("missing") + sep + P("p2");
  EXPECT_EQ(ReadAll(OpenOnPath(files, fromRoot, OPEN_READ)), "<none>");
}

TEST_F(OpenOnPathTest, AbsoluteNamesAreNotSearched) {
  fs::create_directories(dir / "p1" / "x");
  WriteFileBytes(dir / "p1" / "x" / "A.DAT", "found");
  env.vars["PATH"] = P("p1");
  // A directory part alone does not stop the search; a leading slash does.
  EXPECT_EQ(ReadAll(OpenOnPath(files, "x/A.DAT", OPEN_READ)), "found");
  EXPECT_EQ(ReadAll(OpenOnPath(files, "/x/A.DAT", OPEN_READ)), "<none>");
}

TEST_F(OpenOnPathTest, ReadWriteSkipsCopiesThatCannotBeWritten) {
  fs::create_directory(dir / "cwd" / "A.DAT");  // a directory never opens
  WriteFileBytes(dir / "p1" / "A.DAT", "p1");
  env.vars["PATH"] = P("p1");
  int h = OpenOnPath(files, "A.DAT", OPEN_READ_WRITE);
  ASSERT_GE(h, 0);
  // Overwrites the first byte of "p1". The "1" left behind shows that the file was opened without
  // being emptied.
  EXPECT_EQ(files.Write(h, "W", 1), 1);
  files.Close(h);
  EXPECT_EQ(ReadFileBytes(dir / "p1" / "A.DAT"), "W1");
}

}  // namespace
}  // namespace keb
