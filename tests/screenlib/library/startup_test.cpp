#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/formatter.h"
#include "screenlib/library/library.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

using test::ProgramEnded;

const std::string kFailureLine = "\r\nProgram Initialization Failure - Execution Terminated.\r\n";

// The exit hook writes a mark to the console, so tests see when it ran.
void MarkingHook(Library& lib, int reason) {
  lib.console().Write("[hook " + std::to_string(reason) + "]");
}

// Runs start-up and returns the exit status it ended with, or -1.
int StartStatus(TestLibrary& t) {
  try {
    t.Start();
  } catch (const ProgramEnded& e) {
    return e.status;
  }
  return -1;
}

// A text of the built message file, read through a library of its own.
std::string RawMessage(MessageNumber m) {
  TestLibrary ref;
  EXPECT_EQ(ref.lib().messages.OpenMessageLibrary(), 0);
  return ref.lib().GetMessage(m);
}

// A file message as the console should show it.
std::string FileMessage(MessageNumber m, const std::string& argument) {
  return FormatMessage(RawMessage(m).c_str(), {argument});
}

// Sets the minor version byte of a data file's header.
std::string WithMinorVersion(std::string bytes, int minor) {
  const std::size_t eot = bytes.find('\x1A');
  bytes[eot + 6] = static_cast<char>(minor);
  return bytes;
}

bool ScreenIsBlank(const CellScreen& s) {
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c)
      if (s.CharAt(r, c) != ' ') return false;
  return true;
}

TEST(StartupTest, MessageLibraryFailuresWriteTheirTextAndTouchNothingElse) {
  struct Case {
    const char* what;
    void (*damage)(const std::filesystem::path& file);
    std::string text;
  } cases[] = {
      {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
       "The system message library file \"KEB$MSG.DAT\" could not be opened."},
      {"empty", [](const std::filesystem::path& f) { WriteFileBytes(f, ""); },
       "A Read error occurred while attempting to initialize\n"
       "the system message library file \"KEB$MSG.DAT\"."},
      {"wrong version",
       [](const std::filesystem::path& f) { WriteFileBytes(f, WithMinorVersion(ReadFileBytes(f), 1)); },
       "The system message library file \"KEB$MSG.DAT\" is the wrong\nversion for this utility."},
      {"not a data file", [](const std::filesystem::path& f) { WriteFileBytes(f, "plain text\r\n"); },
       "The system message library file \"KEB$MSG.DAT\" is the wrong\nversion for this utility."},
  };
  for (const Case& c : cases) {
    TestLibrary t;
    c.damage(t.UseTempDir() / "KEB$MSG.DAT");
    t.lib().hotKeys.SetExitHook(HookWith<MarkingHook>(t.lib()));
    EXPECT_EQ(StartStatus(t), 1) << c.what;
    EXPECT_EQ(t.console.text, c.text + kFailureLine + "[hook 1]") << c.what;
    EXPECT_EQ(t.lib().windows.ActiveTable(), nullptr) << c.what;
    EXPECT_FALSE(t.input.installed()) << c.what;
    EXPECT_FALSE(t.lib().started);
  }
}

// The console lines stay as they are; the error stream gets the host's
// reason for a file it refused, or, for the message library and the error
// file found nowhere, where they were looked for. A missing overlay has its
// own console line that says where.
TEST(StartupTest, AFileTheHostRefusesOrThatIsFoundNowhereIsNamedOnTheErrorStreamOnly) {
  struct Case {
    const char* file;
    bool refused;  // a directory of that name: found, but cannot be opened
    std::string text;
    bool searchLine;  // when missing
  } cases[] = {
      {"KEB$MSG.DAT", true, "The system message library file \"KEB$MSG.DAT\" could not be opened.",
       false},
      {"KEB$MSG.DAT", false,
       "The system message library file \"KEB$MSG.DAT\" could not be opened.", true},
      {"$KEB.OVL", true, FileMessage(Msg(32778), ""), false},
      {"$KEB.OVL", false, FileMessage(Msg(32778), ""), false},
      {"KEB$ERR.DAT", true, FileMessage(Msg(32783), "KEB$ERR.DAT"), false},
      {"KEB$ERR.DAT", false, FileMessage(Msg(32783), "KEB$ERR.DAT"), true},
  };
  for (const Case& c : cases) {
    TestLibrary t;
    const auto file = t.UseTempDir() / c.file;
    std::filesystem::remove(file);
    if (c.refused) std::filesystem::create_directory(file);
    t.env.vars["PATH"] = "/nonexistent/bin::/nonexistent/usr";
    t.lib().platform.dataDirectories = {"/nonexistent/share/kebcolor", "/nonexistent/local"};
    t.lib().config.programName = "kebcolor";
    EXPECT_EQ(StartStatus(t), 1) << c.file;
    EXPECT_EQ(t.console.text, c.text + kFailureLine) << c.file << " " << c.refused;
    std::string errors;
    if (c.refused) errors = "kebcolor: " + file.string() + ": Is a directory\n";
    if (!c.refused && c.searchLine)
      errors = std::string("kebcolor: ") + c.file +
               ": not found in the current directory, PATH (/nonexistent/bin::/nonexistent/usr), "
               "/nonexistent/share/kebcolor, /nonexistent/local\n";
    EXPECT_EQ(t.console.errors, errors) << c.file << " " << c.refused;
  }
}

TEST(StartupTest, TheReasonLineShowsControlBytesOfAPathDirectoryInHex) {
  // An overlay refused in a PATH directory whose name holds an escape
  // sequence and an encoded C1 control: the line names it without sending
  // either to the terminal.
  TestLibrary t;
  const auto dir = t.UseTempDir();
  const auto bin = dir / "bin\x1b[2J\xc2\x9b";
  std::error_code refused;
  std::filesystem::create_directories(bin / "$KEB.OVL", refused);
  // Windows takes no control characters in a name: no such directory there.
  if (refused) GTEST_SKIP() << "the file system refuses control bytes in names";
  std::filesystem::remove(dir / "$KEB.OVL");
  t.env.vars["PATH"] = bin.string();
  t.lib().config.programName = "kebcolor";
  EXPECT_EQ(StartStatus(t), 1);
  EXPECT_EQ(t.console.errors,
            "kebcolor: " + dir.string() + "/bin\\x1B[2J\\xC2\\x9B/$KEB.OVL: Is a directory\n");
}

TEST(StartupTest, OverlayFailuresWriteTheirFileMessageBeforeInputOrScreen) {
  struct Case {
    const char* what;
    void (*damage)(const std::filesystem::path& file);
    MessageNumber message;
  } cases[] = {
      {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, Msg(32778)},
      {"wrong version",
       [](const std::filesystem::path& f) { WriteFileBytes(f, WithMinorVersion(ReadFileBytes(f), 2)); },
       Msg(32878)},
      {"cut short",
       [](const std::filesystem::path& f) {
         const std::string bytes = ReadFileBytes(f);
         WriteFileBytes(f, bytes.substr(0, bytes.size() / 2));
       },
       Msg(32877)},
  };
  for (const Case& c : cases) {
    TestLibrary t;
    c.damage(t.UseTempDir() / "$KEB.OVL");
    EXPECT_EQ(StartStatus(t), 1) << c.what;
    EXPECT_EQ(t.console.text, FileMessage(c.message, "") + kFailureLine) << c.what;
    EXPECT_FALSE(t.lib().messages.IsOpen()) << c.what;
    EXPECT_EQ(t.lib().windows.ActiveTable(), nullptr) << c.what;
    EXPECT_FALSE(t.input.installed()) << c.what;
    EXPECT_TRUE(ScreenIsBlank(t.screen)) << c.what;
  }
}

// A host that cannot have its terminal (or console) ends start-up as every
// failure does: the failure line, the host's own line on the error stream,
// the exit hook last, status 1; neither input nor the screen was started.
TEST(StartupTest, AHostWithoutItsTerminalEndsThroughTheFailurePath) {
  struct Refusing : CellScreen {
    std::string Open() override {
      ++opens;
      return "kebcolor: needs a terminal to run in.\n";
    }
    int opens = 0;
  };
  TestLibrary t;
  t.UseTempDir();
  Refusing refusing;
  t.lib().platform.video = &refusing;
  t.lib().hotKeys.SetExitHook(HookWith<MarkingHook>(t.lib()));
  EXPECT_EQ(StartStatus(t), 1);
  EXPECT_EQ(t.console.text, kFailureLine + "[hook 1]");
  EXPECT_EQ(t.console.errors, "kebcolor: needs a terminal to run in.\n");
  EXPECT_EQ(refusing.opens, 1);
  EXPECT_FALSE(t.input.installed());
  EXPECT_FALSE(t.lib().messages.IsOpen());
  EXPECT_EQ(t.lib().windows.ActiveTable(), nullptr);
  EXPECT_FALSE(t.lib().started);
}

TEST(StartupTest, AMissingErrorFileGivesTheScreenBackThenWritesItsMessage) {
  TestLibrary t;
  std::filesystem::remove(t.UseTempDir() / "KEB$ERR.DAT");
  EXPECT_EQ(StartStatus(t), 1);
  EXPECT_EQ(t.console.text, FileMessage(Msg(32783), "KEB$ERR.DAT") + kFailureLine);
  EXPECT_TRUE(ScreenIsBlank(t.screen));
  EXPECT_EQ(t.screen.cursorRow(), 0);
  EXPECT_EQ(t.screen.cursorCol(), 0);
  // Shutting the video driver down shows the cursor again.
  EXPECT_TRUE(t.screen.cursorVisible());
  EXPECT_FALSE(t.input.installed());
  EXPECT_FALSE(t.lib().messages.IsOpen());
}

TEST(StartupTest, FileMessagesReachTheConsoleWithoutControlBytes) {
  TestLibrary t;
  const auto dir = t.UseTempDir();
  std::filesystem::remove(dir / "$KEB.OVL");
  // A message file whose overlay message carries a terminal control sequence.
  std::string bytes = ReadFileBytes(dir / "KEB$MSG.DAT");
  const std::string text = RawMessage(Msg(32778));
  ASSERT_GE(text.size(), 2u);
  const std::size_t at = bytes.find(text);
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\x1B';
  bytes[at + 1] = '\x9B';
  WriteFileBytes(dir / "KEB$MSG.DAT", bytes);
  EXPECT_EQ(StartStatus(t), 1);
  EXPECT_EQ(t.console.text.find('\x1B'), std::string::npos);
  EXPECT_EQ(t.console.text.find('\x9B'), std::string::npos);
  // Both show as their PC glyphs.
  EXPECT_EQ(t.console.text.rfind(std::string(Cp437ToUtf8(0x1B)) + Cp437ToUtf8(0x9B), 0), 0u);
  EXPECT_TRUE(t.console.text.ends_with(kFailureLine));
}

TEST(StartupTest, AFatalExitDuringStartUpGivesTheScreenBackFirst) {
  TestLibrary t;
  const auto dir = t.UseTempDir();
  // The title line reports a title too long for it, and neither that report's
  // text nor the text for a missing message can be found.
  std::string bytes = ReadFileBytes(dir / "KEB$MSG.DAT");
  const std::size_t base = bytes.find(char(kHeaderEndOfText)) + kHeaderTailSize;
  for (unsigned n : {33122u, 32880u})
    bytes.replace(base + kMessageIndexEntrySize * (n & kFileIndexMask), kMessageIndexEntrySize,
                  kMessageIndexEntrySize, '\0');
  WriteFileBytes(dir / "KEB$MSG.DAT", bytes);
  const char* const texts[] = {"A title much too long for the title line", "", "v1"};
  t.lib().config.programMessages = texts;
  t.lib().config.programMessageCount = 3;

  EXPECT_EQ(StartStatus(t), 1);
  EXPECT_EQ(t.console.text,
            "GetMessage unable to access the system message file \"KEB$MSG.DAT\".\r\n"
            "The system message file is probably not the most current version.\r\n");
  EXPECT_TRUE(t.screen.cursorVisible());
  EXPECT_TRUE(ScreenIsBlank(t.screen));
  EXPECT_FALSE(t.input.installed());
  EXPECT_FALSE(t.lib().started);
}

TEST(StartupTest, ASuccessfulStartLeavesEverythingReady) {
  TestLibrary t;
  t.Start();
  Library& lib = t.lib();
  EXPECT_TRUE(lib.started);
  EXPECT_TRUE(lib.messages.IsOpen());
  EXPECT_GE(lib.errors.errorWindow(), 0);
  EXPECT_GE(lib.titleLine.window, 0);
  EXPECT_EQ(lib.windows.Geometry().rows, 25);
  EXPECT_EQ(lib.windows.Geometry().cols, 80);
  EXPECT_EQ(lib.windows.GetWindowPalette(), 0);
  EXPECT_EQ(lib.input.GetKeyState(KEY_EXIT), KS_HOTKEY);
  EXPECT_EQ(lib.input.GetHotKeyHandler(KEY_EXIT), HookTo<&HotKeys::ExitKey>(lib.hotKeys));
  EXPECT_EQ(lib.hotKeys.exitQuestion, 1);
  EXPECT_TRUE(lib.dateTime.DateNamesLoaded());
  EXPECT_TRUE(lib.dateTime.TimeNamesLoaded());
  uint8_t x = 0, y = 0;
  lib.input.SetMouseScale(&x, &y, 2);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(t.console.text, "");
}

TEST(StartupTest, TheDriverOverrideReplacesTheCalibratedSteps) {
  TestLibrary t;
  t.screen.animationOverride = 9;
  t.Start();
  EXPECT_EQ(t.lib().animation.animationSteps, 9);
}

TEST(StartupTest, AMonochromeScreenTakesTheFirstTableAndMapsDirectText) {
  for (int table : {1, 2}) {
    TestLibrary t;
    t.screen.activeTable = table;
    t.Start();
    Library& lib = t.lib();
    EXPECT_EQ(lib.windows.ActiveTable(), table == 1 ? &lib.overlay.first : &lib.overlay.second);
    EXPECT_EQ(lib.directText.settings.monoMap, table == 1 ? 1 : 0) << table;
    // A message colour written on it: yellow on blue shows as white on black
    // on the monochrome screen, and unchanged on the colour one.
    lib.directText.WriteTextAt(10, 5, 0x1E, "x");
    EXPECT_EQ(t.screen.AttrAt(10, 5), table == 1 ? 0x0F : 0x1E) << table;
  }
}

// A clock whose hundredths move on by one every `readsPerTick` reads (never
// when 0), and that can call back at its first read.
class CountingClock : public Clock {
 public:
  explicit CountingClock(int readsPerTick) : readsPerTick_(readsPerTick) {}
  DosTime Now() override {
    if (reads_ == 0 && onFirstRead) onFirstRead();
    const long ticks = readsPerTick_ ? reads_ / readsPerTick_ : 0;
    ++reads_;
    return DosTime{12, 0, int(ticks / 100 % 60), int(ticks % 100)};
  }
  DosDate Today() override { return DosDate{2026, 12, 22}; }
  void Pause(int) override {}
  std::function<void()> onFirstRead;

 private:
  int readsPerTick_;
  long reads_ = 0;
};

TEST(SignOnTest, CalibrationCountsReadsInAboutOneSecond) {
  struct Case {
    int readsPerTick;
    int steps;
  } cases[] = {
      // 10 reads to the first tick, then 1000 for the 100 hundredths: 1010 / 64.
      {10, 15},
      // 1 read to the tick, 100 more: 101 / 64.
      {1, 1},
      // No tick within 500 reads.
      {0, 7},
  };
  for (const Case& c : cases) {
    TestLibrary t;
    t.Start();
    CountingClock clock(c.readsPerTick);
    t.lib().platform.clock = &clock;
    t.lib().ShowSignOn(-1, -1);
    EXPECT_EQ(t.lib().animation.animationSteps, c.steps) << c.readsPerTick;
  }
}

// The screen's characters as they were while the calibration ran.
std::vector<std::string> SignOnScreen(TestLibrary& t, MessageNumber title, MessageNumber version,
                                      uint8_t* cornerAttr = nullptr) {
  CountingClock clock(1);
  std::vector<std::string> seen;
  clock.onFirstRead = [&] {
    for (int r = 0; r < t.screen.rows(); ++r) seen.push_back(t.screen.Text(r, 0, t.screen.cols()));
    if (cornerAttr) *cornerAttr = t.screen.AttrAt(0, 0);
  };
  t.lib().platform.clock = &clock;
  t.lib().ShowSignOn(title, version);
  t.lib().platform.clock = &t.clock;
  return seen;
}

TEST(SignOnTest, ShowsTitleVersionAndCreditLinesDuringCalibration) {
  const char* const texts[] = {"A title of exactly thirty char", "unused", "v9.99"};
  TestLibrary t;
  t.Start();
  t.lib().config.programMessages = texts;
  t.lib().config.programMessageCount = 3;
  t.lib().config.signOn[0] = "First credit line";
  t.lib().config.signOn[1] = std::string("Second\0hidden", 13);
  t.lib().windows.FillRect(0, 0, 25, 80, 'z', 0);

  uint8_t titleAttr = 0;
  const std::vector<std::string> seen = SignOnScreen(t, 0, 2, &titleAttr);
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_EQ(seen[0].substr(0, 30), texts[0]);
  EXPECT_EQ(seen[0].substr(30, 2), "zz");
  EXPECT_EQ(seen[0].substr(32, 6), "v9.99z");
  EXPECT_EQ(seen[1].substr(0, 18), "First credit linez");
  EXPECT_EQ(seen[2].substr(0, 7), "Secondz");
  EXPECT_EQ(titleAttr, t.lib().windows.AttrOf(1));

  // Afterwards the whole screen holds the start-up fill character.
  const uint8_t fill = t.lib().overlay.displayChars[kDesktopFill];
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(t.screen.CharAt(r, c), fill) << r << "," << c;
}

TEST(SignOnTest, WithNeitherTitleNorVersionNothingIsShown) {
  TestLibrary t;
  t.Start();
  t.lib().windows.FillRect(0, 0, 25, 80, 'z', 0);
  const std::vector<std::string> seen = SignOnScreen(t, -1, -1);
  ASSERT_EQ(seen.size(), 25u);
  for (const std::string& row : seen) EXPECT_EQ(row, std::string(80, 'z'));
}

TEST(SignOnTest, VersionAloneStartsAtColumnTwo) {
  TestLibrary t;
  t.Start();
  t.lib().windows.FillRect(0, 0, 25, 80, 'z', 0);
  const std::vector<std::string> seen = SignOnScreen(t, -1, 2);
  EXPECT_EQ(seen[0].substr(0, 8), "zzv0.50z");
}

TEST(ShutdownTest, ClearsTheScreenAndTakesEverythingDown) {
  TestLibrary t;
  t.Start();
  t.lib().LibraryShutdown();
  Library& lib = t.lib();
  EXPECT_FALSE(lib.started);
  EXPECT_FALSE(lib.messages.IsOpen());
  EXPECT_EQ(lib.errors.errorWindow(), -1);
  EXPECT_TRUE(lib.overlay.second.entries.empty());
  EXPECT_FALSE(t.input.installed());
  EXPECT_TRUE(ScreenIsBlank(t.screen));
  EXPECT_EQ(t.screen.cursorRow(), 0);
  EXPECT_EQ(t.screen.cursorCol(), 0);
}

TEST(ShutdownTest, DoesNothingBeforeStartUpOrASecondTime) {
  TestLibrary fresh;
  fresh.screen.FillRect(Rect{0, 0, 1, 80}, 'q', 0x07);
  fresh.lib().LibraryShutdown();
  EXPECT_EQ(fresh.screen.Text(0, 0, 3), "qqq");

  TestLibrary t;
  t.Start();
  t.lib().LibraryShutdown();
  t.screen.FillRect(Rect{0, 0, 1, 80}, 'q', 0x07);
  t.lib().LibraryShutdown();
  EXPECT_EQ(t.screen.Text(0, 0, 3), "qqq");
}

}  // namespace
}  // namespace keb
