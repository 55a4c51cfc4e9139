#include "app/write_back.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/colour_line.h"
#include "screenlib/library/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/test_library.h"
#include "tests/support/posix/unprivileged_run.h"

namespace keb {
namespace {

using test::ProgramEnded;

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::OverlayBytes;
using test::OverlayLayout;

// "" when both byte strings are equal, else where they first differ.
std::string Diff(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
         ", first difference at " + std::to_string(i);
}

const std::string kConfig = "Name Someone\r\nKEBColor CGBwYMR\r\n";

class WriteBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.tempDir = MakeTempDir();
    ASSERT_FALSE(t.tempDir.empty());
    t.files.SetCurrentDirectory(t.tempDir.string());
    overlay = OverlayBytes{}.Build(&layout);
    WriteFileBytes(Path("$KEB.OVL"), overlay);
    WriteFileBytes(Path("CONFIG.KEB"), kConfig);
    ASSERT_EQ(lib().overlay.LoadOverlay(), 0);
    // As the driver names the program before start-up.
    lib().config.programName = "kebcolor";
    // The edits of a session: new attributes in both entries, new letters.
    PaletteTable& second = lib().overlay.second;
    for (int e = 0; e < second.count; ++e)
      for (int b = 0; b < 6; ++b) second.entries[e].attr[b] = static_cast<uint8_t>(0x40 + 6 * e + b);
    std::memcpy(app.colourLetters, "WRGBcyn", 8);
  }
  Library& lib() { return t.lib(); }
  fs::path Path(const char* name) { return t.tempDir / name; }
  // The test's directory (and one below it) open to the ordinary user that
  // tests of read-only files run as.
  void ReachableByAnyone() {
    ::chmod(t.tempDir.c_str(), 0755);
    if (fs::exists(Path("bin"))) ::chmod(Path("bin").c_str(), 0755);
  }
  // Saves as the driver does; the status the program ended with, -1 when
  // the save returned.
  int SaveStatus() {
    try {
      SaveChanges(lib(), app);
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return -1;
  }
  // The overlay as it must be after the palette was written.
  std::string RewrittenOverlay() {
    std::string expected = overlay;
    const PaletteTable& second = lib().overlay.second;
    expected.replace(layout.second + 1, 6 * second.count,
                     reinterpret_cast<const char*>(second.entries.data()), 6 * second.count);
    return expected;
  }

  TestLibrary t;
  AppState app;
  OverlayLayout layout;
  std::string overlay;
};

TEST_F(WriteBackTest, RewritesTheSecondTableAndAppendsTheLine) {
  ASSERT_EQ(WriteBack(lib(), app), 0);
  std::string now = ReadFileBytes(Path("$KEB.OVL"));
  EXPECT_EQ(Diff(now, RewrittenOverlay()), "");
  // Exactly the twelve entry bytes differ; the count byte stays.
  int changed = 0;
  for (std::size_t i = 0; i < overlay.size(); ++i) changed += overlay[i] != now[i];
  EXPECT_EQ(changed, 12);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n");
}

TEST_F(WriteBackTest, LettersAreWrittenAsTheyAre) {
  // A slot without a letter leaves a zero byte in the line.
  WriteFileBytes(Path("CONFIG.KEB"), "Name Someone\r\n");
  app.colourLetters[2] = '\0';
  ASSERT_EQ(WriteBack(lib(), app), 0);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")),
            std::string("Name Someone\r\nKEBColor WR\0Bcyn\r\n", 32));
}

TEST_F(WriteBackTest, TheNewLineIsReadBackWhateverTheFileEndsWith) {
  // Glued to a last line without line end, the colour line would change that
  // setting; behind a final 1Ah (DOS end of file) it would never be read.
  const std::string line = "KEBColor WRGBcyn\r\n";
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"Name Someone\n", "Name Someone\n" + line},
      {"", line},
      {"Name Someone", "Name Someone\r\n" + line},
      {"Name Someone\r", "Name Someone\r\r\n" + line},
      {"Name Someone\r\n\x1A", "Name Someone\r\n" + line + "\x1A"},
      {"Name Someone\x1A", "Name Someone\r\n" + line + "\x1A"},
      {"\x1A", line + "\x1A"},
      // DOS end-of-file padding, and bytes after an early 1Ah: the line goes
      // in front of the first 1Ah, everything from there on follows it.
      {"Name Someone\r\n\x1A\x1A\x1A", "Name Someone\r\n" + line + "\x1A\x1A\x1A"},
      {"Name Someone\x1A\x1A", "Name Someone\r\n" + line + "\x1A\x1A"},
      {"Name Someone\r\n\x1AKEBColor YYYYYYY\r\n",
       "Name Someone\r\n" + line + "\x1AKEBColor YYYYYYY\r\n"},
      {"A\r\n\x1A\0\xFF\x1A\r\nB"s, "A\r\n" + line + "\x1A\0\xFF\x1A\r\nB"s},
      {"\x1A\x1AKEBColor YYYYYYY\r\n", line + "\x1A\x1AKEBColor YYYYYYY\r\n"},
  };
  const uint16_t saved[kMessageSlots] = {15, 12, 10, 9, 3, 6, 5};
  for (const auto& c : cases) {
    WriteFileBytes(Path("CONFIG.KEB"), c.before);
    ASSERT_EQ(WriteBack(lib(), app), 0) << c.before;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), c.after) << c.before;

    uint16_t colours[kMessageSlots] = {};
    ReadColourLine(lib().files(), colours);
    for (int slot = 0; slot < kMessageSlots; ++slot)
      EXPECT_EQ(colours[slot], saved[slot]) << c.before << " slot " << slot;
  }
}

TEST_F(WriteBackTest, TwoSavesAppendTwoLines) {
  ASSERT_EQ(WriteBack(lib(), app), 0);
  std::memcpy(app.colourLetters, "YYYYYYY", 8);
  ASSERT_EQ(WriteBack(lib(), app), 0);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")),
            kConfig + "KEBColor WRGBcyn\r\nKEBColor YYYYYYY\r\n");
}

TEST_F(WriteBackTest, OverlayFailuresTouchNeitherFile) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  OverlayBytes wrongType, oldVersion, otherSize;
  wrongType.type = 2;
  oldVersion.minor = 2;
  otherSize.second.resize(3);
  const Case cases[] = {
      {"empty file", "", -1},
      {"cut in the directory", overlay.substr(0, layout.base + 4), -1},
      {"cut before the first count", overlay.substr(0, layout.palette), -1},
      {"cut before the second count", overlay.substr(0, layout.second), -1},
      {"wrong type", wrongType.Build(), -3},
      {"wrong version", oldVersion.Build(), -3},
      {"second table of another size", otherSize.Build(), -3},
  };
  for (const Case& c : cases) {
    WriteFileBytes(Path("$KEB.OVL"), c.bytes);
    EXPECT_EQ(WriteBack(lib(), app), c.result) << c.what;
    EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), c.bytes), "") << c.what;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig) << c.what;
  }
  fs::remove(Path("$KEB.OVL"));
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

TEST_F(WriteBackTest, MissingConfigFailsWithTheOverlayUntouched) {
  fs::remove(Path("CONFIG.KEB"));
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
  EXPECT_FALSE(fs::exists(Path("CONFIG.KEB")));
}

TEST_F(WriteBackTest, ConfigThatCannotBeOpenedForWritingFails) {
  // A directory of that name cannot be opened, whoever runs the test.
  fs::remove(Path("CONFIG.KEB"));
  fs::create_directory(Path("CONFIG.KEB"));
  WriteBackFault fault;
  EXPECT_EQ(WriteBack(lib(), app, &fault), -2);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
  EXPECT_EQ(fault.file, "CONFIG.KEB");
  EXPECT_EQ(fault.reason, "Is a directory");
}

TEST_F(WriteBackTest, ReadOnlyConfigFails) {
  ReachableByAnyone();
  ::chmod(Path("$KEB.OVL").c_str(), 0666);
  ::chmod(Path("CONFIG.KEB").c_str(), 0444);
  const std::string seen = test::RunUnprivileged([&] {
    WriteBackFault fault;
    const int result = WriteBack(lib(), app, &fault);
    return std::to_string(result) + "|" + fault.file + "|" + fault.reason;
  });
  EXPECT_EQ(seen, "-2|CONFIG.KEB|Permission denied");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
}

TEST_F(WriteBackTest, ConfigIsNotSearchedOnPath) {
  fs::create_directory(Path("bin"));
  fs::rename(Path("CONFIG.KEB"), Path("bin") / "CONFIG.KEB");
  t.env.vars["PATH"] = Path("bin").string();
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(ReadFileBytes(Path("bin") / "CONFIG.KEB"), kConfig);
}

TEST_F(WriteBackTest, PaletteGoesIntoTheLoadedOverlayOnly) {
  // Loaded from the copy on PATH: a copy that turns up in the current
  // directory later is not the file the palette came from.
  fs::create_directory(Path("bin"));
  fs::rename(Path("$KEB.OVL"), Path("bin") / "$keb.ovl");
  t.env.vars["PATH"] = Path("bin").string();
  lib().overlay.loaded = false;
  ASSERT_EQ(lib().overlay.LoadOverlay(), 0);
  WriteFileBytes(Path("$KEB.OVL"), overlay);
  ASSERT_EQ(WriteBack(lib(), app), 0);
  EXPECT_EQ(Diff(ReadFileBytes(Path("bin") / "$keb.ovl"), RewrittenOverlay()), "");
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
}

TEST_F(WriteBackTest, ALoadedOverlayThatCannotBeWrittenIsNotReplacedByAnother) {
  // The copy here cannot be opened for writing (a directory now, whoever
  // runs the test); a writable one on PATH must not receive the palette.
  fs::create_directory(Path("bin"));
  WriteFileBytes(Path("bin") / "$KEB.OVL", overlay);
  t.env.vars["PATH"] = Path("bin").string();
  fs::remove(Path("$KEB.OVL"));
  fs::create_directory(Path("$KEB.OVL"));
  WriteBackFault fault;
  EXPECT_EQ(WriteBack(lib(), app, &fault), -2);
  EXPECT_EQ(Diff(ReadFileBytes(Path("bin") / "$KEB.OVL"), overlay), "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
  EXPECT_EQ(fault.file, Path("$KEB.OVL").string());
  EXPECT_EQ(fault.reason, "Is a directory");
}

TEST_F(WriteBackTest, ReadOnlyLoadedOverlayGivesTheOpenFailure) {
  fs::create_directory(Path("bin"));
  WriteFileBytes(Path("bin") / "$KEB.OVL", overlay);
  t.env.vars["PATH"] = Path("bin").string();
  ReachableByAnyone();
  ::chmod((Path("bin") / "$KEB.OVL").c_str(), 0666);
  ::chmod(Path("$KEB.OVL").c_str(), 0444);
  t.console.text.clear();
  const std::string seen = test::RunUnprivileged([&] {
    const int status = SaveStatus();
    return std::to_string(status) + "|" + t.console.text + "|" + t.console.errors;
  });
  EXPECT_EQ(seen, "1|Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing\r\n"
                  "$KEB.OVL Overlay SetUp Failure.\r\n|kebcolor: " +
                      Path("$KEB.OVL").string() + ": Permission denied\n");
  EXPECT_EQ(Diff(ReadFileBytes(Path("bin") / "$KEB.OVL"), overlay), "");
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
}

TEST_F(WriteBackTest, SaveChangesReportsAndEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    std::string errors;  // the host's reason, when there is one
  };
  OverlayBytes wrongType;
  wrongType.type = 3;
  const std::string ovl = Path("$KEB.OVL").string();
  const Case cases[] = {
      {"read failure", "", "Unable to Read $KEB.OVL or CONFIG.KEB", ""},
      {"not found", "<remove>", "Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing",
       "kebcolor: " + ovl + ": No such file or directory\n"},
      {"wrong overlay", wrongType.Build(), "$KEB.OVL - Incorrect overlay version", ""},
  };
  for (const Case& c : cases) {
    if (c.bytes == "<remove>")
      fs::remove(Path("$KEB.OVL"));
    else
      WriteFileBytes(Path("$KEB.OVL"), c.bytes);
    t.console.text.clear();
    t.console.errors.clear();
    const int status = SaveStatus();
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(t.console.text, c.text + "\r\n$KEB.OVL Overlay SetUp Failure.\r\n") << c.what;
    EXPECT_EQ(t.console.errors, c.errors) << c.what;
  }
}

TEST_F(WriteBackTest, SaveChangesReturnsOnSuccess) {
  EXPECT_EQ(SaveChanges(lib(), app), 0);
  EXPECT_EQ(t.console.text, "");
  EXPECT_EQ(t.console.errors, "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n");
}

// File services whose next write to one file stops after a number of bytes
// with an error, as a full disk or a file-size limit stops it. Later writes
// (putting bytes back) succeed, as they do within the space a file had.
// The next sync or close of a file can fail likewise (a close that fails
// still lets the file go, as the host's does). Every write, sync and close
// is logged with the file's name.
class FaultyFiles : public HostFiles {
 public:
  using HostFiles::HostFiles;
  int Write(int handle, const void* buffer, int n) override {
    const std::string path = PathOf(handle);
    Note("write", path);
    if (armed_ && Names(path, target_) && n > budget_) {
      armed_ = false;
      const int written = budget_ > 0 ? HostFiles::Write(handle, buffer, budget_) : 0;
      SetLastError(error_);
      return written > 0 ? written : -1;
    }
    return HostFiles::Write(handle, buffer, n);
  }
  int Sync(int handle) override {
    const std::string path = PathOf(handle);
    Note("sync", path);
    if (syncArmed_ && Names(path, syncTarget_)) {
      syncArmed_ = false;
      SetLastError(syncError_, handle);
      return -1;
    }
    return HostFiles::Sync(handle);
  }
  int OpenLocked(const std::string& name, int waitMs) override {
    if (lockArmed_ && Names(name, lockTarget_)) {
      lockArmed_ = false;
      SetLastError(EWOULDBLOCK);
      return OPEN_LOCKED_BUSY;
    }
    return HostFiles::OpenLocked(name, waitMs);
  }
  int Close(int handle) override {
    const std::string path = PathOf(handle);
    Note("close", path);
    const int closed = HostFiles::Close(handle);
    if (closeArmed_ && Names(path, closeTarget_)) {
      closeArmed_ = false;
      SetLastError(closeError_);
      return -1;
    }
    return closed;
  }
  void FailNextWrite(std::string fileName, int budget, int error) {
    target_ = std::move(fileName);
    budget_ = budget;
    error_ = error;
    armed_ = true;
  }
  void FailNextSync(std::string fileName, int error) {
    syncTarget_ = std::move(fileName);
    syncError_ = error;
    syncArmed_ = true;
  }
  void FailNextClose(std::string fileName, int error) {
    closeTarget_ = std::move(fileName);
    closeError_ = error;
    closeArmed_ = true;
  }
  // The lock on the file stays held past the wait.
  void FailNextLock(std::string fileName) {
    lockTarget_ = std::move(fileName);
    lockArmed_ = true;
  }
  // Sends the process sig just before the logged operation named entry
  // ("write CONFIG.KEB"), as a user's kill at that moment does.
  void RaiseAt(std::string entry, int sig) {
    raiseAt_ = std::move(entry);
    raiseSignal_ = sig;
  }
  bool armed() const { return armed_ || syncArmed_ || closeArmed_ || lockArmed_; }
  std::vector<std::string> log;

 private:
  static bool Names(const std::string& path, const std::string& name) {
    return path.size() >= name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0;
  }
  void Note(const char* what, const std::string& path) {
    log.push_back(std::string(what) + " " + fs::path(path).filename().string());
    if (!raiseAt_.empty() && log.back() == raiseAt_) {
      raiseAt_.clear();
      std::raise(raiseSignal_);
    }
  }

  std::string target_;
  int budget_ = 0;
  int error_ = 0;
  bool armed_ = false;
  std::string syncTarget_;
  int syncError_ = 0;
  bool syncArmed_ = false;
  std::string closeTarget_;
  int closeError_ = 0;
  bool closeArmed_ = false;
  std::string lockTarget_;
  bool lockArmed_ = false;
  std::string raiseAt_;
  int raiseSignal_ = 0;
};

class WriteFaultTest : public WriteBackTest {
 protected:
  void SetUp() override {
    WriteBackTest::SetUp();
    faulty.SetCurrentDirectory(t.tempDir.string());
    lib().platform.files = &faulty;
  }
  void TearDown() override { lib().platform.files = &t.files; }
  FaultyFiles faulty{&t.env};
};

TEST_F(WriteFaultTest, AFailedColourLineLeavesBothFilesAsTheyWere) {
  const std::string endings[] = {
      "Name Someone\r\n", "Name Someone", "Name Someone\r\n\x1A\x1A",
      "Name Someone\r\n\x1AKEBColor YYYYYYY\r\nmore\r\n", "\x1A",
  };
  const struct {
    int budget;
    int error;
    const char* reason;
  } faults[] = {
      {0, ENOSPC, "No space left on device"}, {9, EFBIG, "File too large"},
      {12, ENOSPC, "No space left on device"}, {17, EIO, "Input/output error"},
  };
  for (const std::string& before : endings) {
    for (const auto& f : faults) {
      WriteFileBytes(Path("CONFIG.KEB"), before);
      WriteFileBytes(Path("$KEB.OVL"), overlay);
      faulty.FailNextWrite("CONFIG.KEB", f.budget, f.error);
      WriteBackFault fault;
      EXPECT_EQ(WriteBack(lib(), app, &fault), -1) << before << " after " << f.budget;
      EXPECT_FALSE(faulty.armed()) << before << " after " << f.budget;
      EXPECT_EQ(Diff(ReadFileBytes(Path("CONFIG.KEB")), before), "") << before << " after " << f.budget;
      // The overlay, written first, gets its old table back.
      EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "") << before;
      EXPECT_EQ(fault.file, "CONFIG.KEB");
      EXPECT_EQ(fault.reason, f.reason);
    }
  }
}

TEST_F(WriteFaultTest, AFailedPaletteWritePutsTheOldTableBack) {
  for (int budget : {0, 1, 6, 11}) {
    faulty.FailNextWrite("$KEB.OVL", budget, ENOSPC);
    WriteBackFault fault;
    EXPECT_EQ(WriteBack(lib(), app, &fault), -1) << budget;
    EXPECT_FALSE(faulty.armed()) << budget;
    EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "") << budget;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig) << budget;
    EXPECT_EQ(fault.file, Path("$KEB.OVL").string());
    EXPECT_EQ(fault.reason, "No space left on device");
  }
}

TEST_F(WriteFaultTest, SaveChangesGivesTheReasonOnTheErrorStreamOnly) {
  faulty.FailNextWrite("CONFIG.KEB", 3, ENOSPC);
  const int status = SaveStatus();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(t.console.text, "Unable to Read $KEB.OVL or CONFIG.KEB\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
  EXPECT_EQ(t.console.errors, "kebcolor: CONFIG.KEB: No space left on device\n");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

TEST_F(WriteBackTest, ASaveWaitsForAnotherInstancesLockAndKeepsItsLine) {
  // Another instance holds CONFIG.KEB while it appends its own line; the
  // save must wait for it and then append behind that line.
  // The other instance finishes at the save's first retry.
  const int fd = ::open(Path("CONFIG.KEB").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  bool released = false;
  t.files.SetWaitHook([&] {
    if (released) return;
    released = true;
    ::lseek(fd, 0, SEEK_END);
    const char mine[] = "KEBColor YYYYYYY\r\n";
    [[maybe_unused]] ssize_t n = ::write(fd, mine, sizeof mine - 1);
    ::flock(fd, LOCK_UN);
  });
  const int result = WriteBack(lib(), app);
  t.files.SetWaitHook({});
  ::close(fd);
  EXPECT_TRUE(released);  // the save met the lock and waited
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")),
            kConfig + "KEBColor YYYYYYY\r\nKEBColor WRGBcyn\r\n");
}

TEST_F(WriteFaultTest, EachFileIsSyncedBeforeTheSaveCounts) {
  // Neither file is let go before both are on the disk; the overlay, locked
  // first, is let go last.
  ASSERT_EQ(WriteBack(lib(), app), 0);
  const std::vector<std::string> expected = {
      "write $KEB.OVL",   "sync $KEB.OVL",    "write CONFIG.KEB",
      "sync CONFIG.KEB",  "close CONFIG.KEB", "close $KEB.OVL",
  };
  EXPECT_EQ(faulty.log, expected);
}

TEST_F(WriteFaultTest, AFailedSyncOrCloseIsAFailedWriteAndPutsTheOldBytesBack) {
  const std::string ovl = Path("$KEB.OVL").string();
  const std::string configs[] = {kConfig, "Name Someone", "Name Someone\r\n\x1AKEBColor YYYYYYY\r\n"};
  const struct {
    bool sync;  // else close
    const char* file;
    int error;
    const char* reason;
  } faults[] = {
      {true, "$KEB.OVL", EIO, "Input/output error"},
      {false, "$KEB.OVL", EIO, "Input/output error"},
      {true, "CONFIG.KEB", EIO, "Input/output error"},
      {false, "CONFIG.KEB", EDQUOT, "Disk quota exceeded"},
      {false, "CONFIG.KEB", EIO, "Input/output error"},
  };
  for (const std::string& config : configs) {
    for (const auto& f : faults) {
      const std::string what = std::string(f.sync ? "sync " : "close ") + f.file + " of " + config;
      WriteFileBytes(Path("CONFIG.KEB"), config);
      WriteFileBytes(Path("$KEB.OVL"), overlay);
      if (f.sync)
        faulty.FailNextSync(f.file, f.error);
      else
        faulty.FailNextClose(f.file, f.error);
      WriteBackFault fault;
      EXPECT_EQ(WriteBack(lib(), app, &fault), -1) << what;
      EXPECT_FALSE(faulty.armed()) << what;
      EXPECT_EQ(Diff(ReadFileBytes(Path("CONFIG.KEB")), config), "") << what;
      EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "") << what;
      const bool atOverlay = std::string(f.file) == "$KEB.OVL";
      EXPECT_EQ(fault.file, atOverlay ? ovl : "CONFIG.KEB") << what;
      EXPECT_EQ(fault.reason, f.reason) << what;
    }
  }
}

TEST_F(WriteFaultTest, AFailedCloseIsReportedAsAFailedWrite) {
  faulty.FailNextClose("CONFIG.KEB", EIO);
  EXPECT_EQ(SaveStatus(), 1);
  EXPECT_EQ(t.console.text, "Unable to Read $KEB.OVL or CONFIG.KEB\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
  EXPECT_EQ(t.console.errors, "kebcolor: CONFIG.KEB: Input/output error\n");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

TEST_F(WriteBackTest, AFileRenamedOverTheNameDuringTheWaitReceivesTheWrite) {
  // The lock holder puts a new file in the place of the one it held, or
  // removes it, then lets go: the save writes into the file the name names
  // now, or fails as a missing file, and never into the unnamed old one.
  const std::string newConfig = "Name Other\r\n";
  const struct {
    const char* held;
    bool replace;  // else remove
    int result;
    std::string config;
    bool overlayWritten;
  } cases[] = {
      {"CONFIG.KEB", true, 0, newConfig + "KEBColor WRGBcyn\r\n", true},
      {"CONFIG.KEB", false, -2, "<none>", false},
      {"$KEB.OVL", true, 0, kConfig + "KEBColor WRGBcyn\r\n", true},
      {"$KEB.OVL", false, -2, kConfig, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.replace ? "replace " : "remove ") + c.held;
    WriteFileBytes(Path("CONFIG.KEB"), kConfig);
    WriteFileBytes(Path("$KEB.OVL"), overlay);
    const fs::path held = Path(c.held);
    const int fd = ::open(held.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The holder acts at the save's first retry.
    bool released = false;
    t.files.SetWaitHook([&] {
      if (released) return;
      released = true;
      if (c.replace) {
        const fs::path fresh = Path("NEW.TMP");
        WriteFileBytes(fresh, std::string(c.held) == "CONFIG.KEB" ? newConfig : overlay);
        fs::rename(fresh, held);
      } else {
        fs::remove(held);
      }
      ::flock(fd, LOCK_UN);
    });
    WriteBackFault fault;
    const int result = WriteBack(lib(), app, &fault);
    t.files.SetWaitHook({});
    EXPECT_TRUE(released) << what;  // the save met the lock and waited
    // What the old, unnamed file holds now.
    std::string old(4096, '\0');
    const ssize_t n = ::pread(fd, old.data(), old.size(), 0);
    ::close(fd);
    old.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(fs::exists(Path("CONFIG.KEB")) ? ReadFileBytes(Path("CONFIG.KEB")) : "<none>", c.config)
        << what;
    if (c.replace || std::string(c.held) == "CONFIG.KEB") {
      EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), c.overlayWritten ? RewrittenOverlay() : overlay), "")
          << what;
    }
    EXPECT_EQ(Diff(old, std::string(c.held) == "CONFIG.KEB" ? kConfig : overlay), "") << what;
    if (!c.replace) {
      EXPECT_EQ(fault.file, std::string(c.held) == "CONFIG.KEB" ? "CONFIG.KEB" : held.string()) << what;
      EXPECT_EQ(fault.reason, "No such file or directory") << what;
    }
  }
}

TEST_F(WriteFaultTest, ALockHeldPastTheWaitOnEitherFileTouchesNeither) {
  const std::string ovl = Path("$KEB.OVL").string();
  for (const char* file : {"$KEB.OVL", "CONFIG.KEB"}) {
    faulty.FailNextLock(file);
    t.console.text.clear();
    t.console.errors.clear();
    EXPECT_EQ(SaveStatus(), 1) << file;
    EXPECT_FALSE(faulty.armed()) << file;
    EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "") << file;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig) << file;
    // The console says what a failed save always says; the reason names the
    // file that stayed locked.
    EXPECT_EQ(t.console.text,
              "Unable to Read $KEB.OVL or CONFIG.KEB\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
    EXPECT_EQ(t.console.errors, "kebcolor: " + (std::string(file) == "CONFIG.KEB" ? std::string(file) : ovl) +
                                    ": " + HostFiles::ErrorText(EWOULDBLOCK) + "\n")
        << file;
  }
}

// The signal a handler of the program's own noted, which the wait hook acts
// on as the program's does: by ending it (here by throwing).
volatile std::sig_atomic_t noted = 0;
void NoteSignal(int sig) { noted = sig; }

class SignalDuringSaveTest : public WriteFaultTest {
 protected:
  void SetUp() override {
    WriteFaultTest::SetUp();
    noted = 0;
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kNoted[i], &action, &previous[i]);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGUSR1, &ignore, &previousUsr1);
    faulty.SetWaitHook([] {
      if (const int sig = noted) {
        noted = 0;
        throw ProgramEnded{128 + sig};
      }
    });
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) sigaction(kNoted[i], &previous[i], nullptr);
    sigaction(SIGUSR1, &previousUsr1, nullptr);
    WriteFaultTest::TearDown();
  }
  // WriteBack's result, or 128 + the signal that ended it.
  int Save() {
    try {
      return WriteBack(lib(), app);
    } catch (const ProgramEnded& e) {
      return e.status;
    }
  }
  static bool StillHeld(int sig) {
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, sig) == 1;
  }
  static constexpr int kNoted[2] = {SIGTERM, SIGHUP};
  struct sigaction previous[2] = {};
  struct sigaction previousUsr1 = {};
};

TEST_F(SignalDuringSaveTest, AnEndingSignalBeforeBothAreDoneLeavesBothAsTheyWere) {
  const std::string configs[] = {kConfig, "Name Someone", "Name Someone\r\n\x1AKEBColor YYYYYYY\r\n"};
  const char* const points[] = {"write $KEB.OVL", "sync $KEB.OVL", "write CONFIG.KEB",
                                "sync CONFIG.KEB"};
  for (const std::string& config : configs) {
    for (const char* point : points) {
      for (int sig : kNoted) {
        const std::string what = std::string(point) + " " + std::to_string(sig) + " of " + config;
        WriteFileBytes(Path("CONFIG.KEB"), config);
        WriteFileBytes(Path("$KEB.OVL"), overlay);
        faulty.RaiseAt(point, sig);
        EXPECT_EQ(Save(), 128 + sig) << what;
        EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "") << what;
        EXPECT_EQ(Diff(ReadFileBytes(Path("CONFIG.KEB")), config), "") << what;
        EXPECT_FALSE(StillHeld(sig)) << what;
      }
    }
  }
}

TEST_F(SignalDuringSaveTest, OneNotedBeforeTheWritesEndsThemBeforeTheyBegin) {
  std::raise(SIGTERM);
  ASSERT_EQ(noted, SIGTERM);
  EXPECT_EQ(Save(), 128 + SIGTERM);
  EXPECT_EQ(faulty.log, std::vector<std::string>({"close CONFIG.KEB", "close $KEB.OVL"}));
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
  EXPECT_FALSE(StillHeld(SIGTERM));
}

TEST_F(SignalDuringSaveTest, OneAfterBothWentThroughEndsTheProgramWithBothSaved) {
  // It comes while the files are let go: the save has been made, and the
  // signal ends the program right after it.
  for (const char* point : {"close CONFIG.KEB", "close $KEB.OVL"}) {
    WriteFileBytes(Path("CONFIG.KEB"), kConfig);
    WriteFileBytes(Path("$KEB.OVL"), overlay);
    faulty.RaiseAt(point, SIGTERM);
    EXPECT_EQ(Save(), 128 + SIGTERM) << point;
    EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), RewrittenOverlay()), "") << point;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n") << point;
  }
}

TEST_F(SignalDuringSaveTest, AnIgnoredSignalOrAFailedWriteEndsNothing) {
  // An ignored signal changes nothing; a failed write with an ending signal
  // held still puts both back, and the signal still ends the program.
  faulty.RaiseAt("write CONFIG.KEB", SIGUSR1);
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), RewrittenOverlay()), "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n");

  WriteFileBytes(Path("CONFIG.KEB"), kConfig);
  WriteFileBytes(Path("$KEB.OVL"), overlay);
  faulty.RaiseAt("sync $KEB.OVL", SIGHUP);
  faulty.FailNextWrite("CONFIG.KEB", 5, ENOSPC);
  EXPECT_EQ(Save(), 128 + SIGHUP);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), overlay), "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

}  // namespace
}  // namespace keb
