// Help files, the context stack and the help hot key's handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "screenlib/core/formatter.h"
#include "tests/screenlib/help/help_test_base.h"

namespace keb::helptest {
namespace {

// Context 1 has an empty chain: it is a valid number, but its index entry is 0 and it leads to no
// page. Contexts 0 and 2 have one page each.
HelpFileLayout ThreeContexts() {
  HelpFileLayout layout;
  layout.chains = {{Page("ALPHA page text")}, {}, {Page("GAMMA page text")}};
  return layout;
}

std::string CommandKeys(Library& lib) {
  // The extra element holds the 0xFF that ends the list when every key is a command key.
  uint8_t list[kKeyCount + 1];
  lib.input.SaveCommandKeys(list);
  std::string s;
  for (int i = 0; list[i] != 0xFF; ++i) s += std::to_string(list[i]) + " ";
  return s;
}

std::vector<std::pair<HotKeyHandler, int>> HotKeyList(Library& lib) {
  HotKeyPair list[kKeyCount + 1];
  lib.input.SaveHotKeys(list);
  std::vector<std::pair<HotKeyHandler, int>> v;
  // This list ends at the first entry without a handler, unlike the command key list with its
  // 0xFF.
  for (int i = 0; list[i].handler; ++i) v.push_back({list[i].handler, list[i].key});
  return v;
}

using OpenHelpTest = HelpTest;

// The result adds -1 for the user file and -2 for the system file, so -3 means both failed. The
// files are independent: with -2 the user file stays open and usable. A system file counts only
// while system help is switched on.
TEST_F(OpenHelpTest, ResultNamesEachFileThatFailed) {
  const HelpFileLayout layout = ThreeContexts();
  const std::string good = HelpFileBytes(layout);
  // The good contents without their header. Put behind a header of another version or type, they
  // make the header the only thing wrong with the file.
  const std::string body = good.substr(HelpHeader(layout.banner).size());
  struct Case {
    const char* what;
    std::string user;  // empty: no such file
    bool systemOn;
    std::string system;  // empty: no such file
    int result;
  };
  const Case cases[] = {
      {"good user file", good, false, "", 0},
      {"user file missing", "", false, "", -1},
      {"version 1.1", HelpHeader(layout.banner, 4, 1, 1) + body, false, "", -1},
      {"error file type", HelpHeader(layout.banner, 3) + body, false, "", -1},
      {"no entry count", HelpHeader(layout.banner) + '\x03', false, "", -1},
      {"system file missing", good, true, "", -2},
      {"both missing", "", true, "", -3},
      {"both good", good, true, good, 0},
  };
  for (const Case& c : cases) {
    // The last case's files are closed first: an open file cannot be
    // removed on every host.
    lib().help.CloseHelp();
    std::filesystem::remove(t.tempDir / "USER.HLP");
    std::filesystem::remove(t.tempDir / "KEB$HELP.DAT");
    if (!c.user.empty()) WriteFile("USER.HLP", c.user);
    if (!c.system.empty()) WriteFile("KEB$HELP.DAT", c.system);
    if (c.systemOn) {
      lib().help.UseSystemHelp();
    } else {
      lib().help.NoSystemHelp();
    }

    EXPECT_EQ(lib().help.OpenHelp("USER.HLP"), c.result) << c.what;
    // Works out from the result which files must be open, so the handles are checked against the
    // returned number in each case.
    const bool userOpen = c.result != -1 && c.result != -3;
    const bool systemOpen = c.systemOn && c.result != -2 && c.result != -3;
    EXPECT_EQ(lib().help.user.handle >= 0, userOpen) << c.what;
    EXPECT_EQ(lib().help.system.handle >= 0, systemOpen) << c.what;
    if (userOpen) {
      EXPECT_EQ(lib().help.user.count, 3) << c.what;
    }
    if (systemOpen) {
      EXPECT_EQ(lib().help.system.count, 3) << c.what;
    }
  }
  lib().help.CloseHelp();
  EXPECT_EQ(lib().help.user.handle, -1);
  EXPECT_EQ(lib().help.system.handle, -1);
  EXPECT_TRUE(lib().help.user.name.empty());
}

// The data offset is the length of the header, the point from which index and page positions
// count. The opened handle goes to the caller, who has to close it. A missing file gives -2 here,
// whereas OpenHelp turns a failed user file into -1.
TEST_F(OpenHelpTest, OpenHelpFileGivesCountHandleAndDataOffset) {
  HelpFileLayout layout = ThreeContexts();
  WriteFile("OTHER.HLP", HelpFileBytes(layout));
  int count = 0;
  int handle = -1;
  long offset = 0;
  ASSERT_EQ(lib().help.OpenHelpFile("OTHER.HLP", &count, &handle, &offset), 0);
  EXPECT_EQ(count, 3);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(offset, long(HelpHeader(layout.banner).size()));
  lib().files().Close(handle);
  EXPECT_EQ(lib().help.OpenHelpFile("NOSUCH.HLP", &count, &handle, &offset), -2);
}

TEST_F(OpenHelpTest, EachFileKeepsTheDataOffsetOfItsOwnHeader) {
  HelpFileLayout user = ThreeContexts();
  // The two banners differ greatly in length, so a single offset shared by both files would
  // misread one of them.
  user.banner = "A much longer banner for the user's own help file\r\n";
  HelpFileLayout system;
  system.banner = "S";
  system.chains = {{Page("SYSTEM page text")}};
  WriteFile("USER.HLP", HelpFileBytes(user));
  WriteFile("KEB$HELP.DAT", HelpFileBytes(system));
  lib().help.UseSystemHelp();
  ASSERT_EQ(lib().help.OpenHelp("USER.HLP"), 0);
  EXPECT_EQ(lib().help.user.dataOffset, long(HelpHeader(user.banner).size()));
  EXPECT_EQ(lib().help.system.dataOffset, long(HelpHeader(system.banner).size()));

  // Both files' pages show, each read relative to its own header.
  lib().help.PushHelpContext(0);
  Press(KEY_CANCEL);
  lib().help.ShowHelp();
  // Contexts from 32768 up belong to the system file; this one is its first. Setting it replaces
  // the user context on top of the stack.
  lib().help.SetHelpContext(Msg(32768));
  Press(KEY_CANCEL);
  lib().help.ShowHelp();
  EXPECT_TRUE(log.Seen("ALPHA page text"));
  EXPECT_TRUE(log.Seen("SYSTEM page text"));
  EXPECT_TRUE(t.input.Done());
}

TEST_F(OpenHelpTest, MakesKeyEightTheHelpHotKeyAndEmptiesTheStack) {
  ASSERT_EQ(OpenUser(ThreeContexts()), 0);
  lib().help.PushHelpContext(0);
  // Undoes what the first OpenHelp set up, so the checks below can only pass through the second
  // call.
  lib().input.SetHotKey(KEY_HELP, nullptr);
  lib().input.DisableKey(KEY_HELP);

  ASSERT_EQ(lib().help.OpenHelp("USER.HLP"), 0);
  EXPECT_EQ(lib().input.GetKeyState(KEY_HELP), KS_HOTKEY);
  EXPECT_EQ(lib().input.GetHotKeyHandler(KEY_HELP), HookTo<&Help::ShowHelp>(lib().help));
  EXPECT_EQ(lib().help.depth(), 0);
  EXPECT_EQ(lib().help.CurrentHelpContext(), -1);
}

using ContextStackTest = HelpTest;

// A context that cannot be used is stored as -1 instead of being refused, so that each push still
// has its matching pop. With three contexts, 3 is the first number out of range and is reported.
// System contexts with the system file closed become -1 without a report.
TEST_F(ContextStackTest, PushValidatesTheContext) {
  ASSERT_EQ(OpenUser(ThreeContexts()), 0);
  struct Case {
    int context;
    int stored;
    bool reported;
  };
  const Case cases[] = {
      {0, 0, false},         {2, 2, false},
      {3, -1, true},         {0x7FFF, -1, true},
      {-1, -1, false},       {Msg(32799), -1, false},  // system file closed
      {Msg(32768), -1, false},
  };
  for (const Case& c : cases) {
    const int beeps = Beeps();
    if (c.reported) Press(KEY_CANCEL);  // acknowledges the report
    EXPECT_EQ(lib().help.PushHelpContext(c.context), 0);
    EXPECT_EQ(lib().help.CurrentHelpContext(), c.stored) << c.context;
    EXPECT_EQ(Beeps() - beeps, c.reported ? 1 : 0) << c.context;
    lib().help.PopHelpContext();
  }
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(lib().help.depth(), 0);
}

TEST_F(ContextStackTest, ContextBeyondTheIndexIsReportedWithContextAndCount) {
  ASSERT_EQ(OpenUser(ThreeContexts()), 0);
  Press(KEY_CANCEL);
  lib().help.PushHelpContext(7);
  const std::string report = FormatMessage(lib().GetMessage(Msg(32957)), {7, 3});
  // Only the first forty characters are searched for, since a longer report may wrap inside its
  // window.
  EXPECT_TRUE(log.Seen(report.substr(0, std::min<std::size_t>(report.size(), 40))));
}

TEST_F(ContextStackTest, TwentySixthPushIsCountedAndReportedOnlyForRealContexts) {
  ASSERT_EQ(OpenUser(ThreeContexts()), 0);
  // Fills the stack to its limit of 25. Even turns push 0 and odd ones 2, so 0 ends on top with 2
  // beneath it.
  for (int i = 0; i < 25; ++i) lib().help.PushHelpContext(i % 2 == 0 ? 0 : 2);
  ASSERT_EQ(lib().help.depth(), 25);

  // Pushes beyond the limit are only counted, which keeps later pops in step. Losing a -1 costs
  // nothing and stays silent; losing context 2 below is reported.
  lib().help.PushHelpContext(-1);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(lib().help.overflow(), 1);

  Press(KEY_CANCEL);
  lib().help.PushHelpContext(2);
  EXPECT_EQ(Beeps(), 1);
  const std::string report = FormatMessage(lib().GetMessage(Msg(32955)), {2});
  EXPECT_TRUE(log.Seen(report.substr(0, std::min<std::size_t>(report.size(), 40))));
  EXPECT_EQ(lib().help.overflow(), 2);

  // While pushes are outstanding, setting the context changes nothing.
  lib().help.SetHelpContext(2);
  EXPECT_EQ(lib().help.CurrentHelpContext(), 0);

  // These two pops only take back the counted pushes. The third is the first to remove a stored
  // context, and it uncovers the 2.
  lib().help.PopHelpContext();
  lib().help.PopHelpContext();
  EXPECT_EQ(lib().help.overflow(), 0);
  EXPECT_EQ(lib().help.depth(), 25);
  lib().help.PopHelpContext();
  EXPECT_EQ(lib().help.depth(), 24);
  EXPECT_EQ(lib().help.CurrentHelpContext(), 2);
}

// A pop without a push is reported, and the depth stays at 0 instead of going negative.
TEST_F(ContextStackTest, PopOfAnEmptyStackIsReported) {
  Press(KEY_CANCEL);
  lib().help.PopHelpContext();
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(lib().help.depth(), 0);
  EXPECT_TRUE(log.Seen(Probe(Msg(32956), 30)));
}

TEST_F(ContextStackTest, SetHelpContextReplacesTheTopOrPushesOnAnEmptyStack) {
  ASSERT_EQ(OpenUser(ThreeContexts()), 0);
  lib().help.SetHelpContext(2);
  EXPECT_EQ(lib().help.depth(), 1);
  EXPECT_EQ(lib().help.CurrentHelpContext(), 2);

  lib().help.PushHelpContext(0);
  lib().help.SetHelpContext(1);
  EXPECT_EQ(lib().help.depth(), 2);
  EXPECT_EQ(lib().help.CurrentHelpContext(), 1);

  Press(KEY_CANCEL);
  // An invalid context still replaces the top, as -1, after its report. The depth does not change
  // and the 2 beneath is kept.
  lib().help.SetHelpContext(9);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(lib().help.depth(), 2);
  EXPECT_EQ(lib().help.CurrentHelpContext(), -1);
  lib().help.PopHelpContext();
  EXPECT_EQ(lib().help.CurrentHelpContext(), 2);
}

using ShowHelpTest = HelpTest;

TEST_F(ShowHelpTest, ShowsTheNoHelpWindowWhenTheTopHasNoPage) {
  struct Case {
    const char* what;
    std::function<void(Help&)> setUp;
    bool page;
  };
  const Case cases[] = {
      {"empty stack", [](Help&) {}, false},
      {"context -1 on top", [](Help& h) { h.PushHelpContext(0); h.PushHelpContext(-1); }, false},
      {"index entry 0", [](Help& h) { h.PushHelpContext(1); }, false},
      {"pushes outstanding",
       [](Help& h) {
         // Twenty-five pushes fill the stack with -1 and the last is only counted.
         // SetHelpContext(0) is then ignored; if it took effect, the ALPHA page would appear.
         for (int i = 0; i < 26; ++i) h.PushHelpContext(-1);
         h.SetHelpContext(0);
       },
       false},
      {"context 0", [](Help& h) { h.PushHelpContext(0); }, true},
  };
  const std::string noHelp = Probe(Msg(32862));
  for (const Case& c : cases) {
    // Opening the file again empties the stack, so no case inherits contexts from the one before.
    ASSERT_EQ(OpenUser(ThreeContexts()), 0);
    c.setUp(lib().help);
    // Cleared after the setup, so the log holds only what ShowHelp puts on the screen.
    log.Clear();
    const std::string before = Screen();
    Press(KEY_CANCEL);
    lib().help.ShowHelp();
    EXPECT_EQ(log.Seen("ALPHA page text"), c.page) << c.what;
    EXPECT_EQ(log.Seen(noHelp), !c.page) << c.what;
    EXPECT_EQ(Screen(), before) << c.what;
    EXPECT_EQ(Beeps(), 0) << c.what;
  }
}

// Window, command keys and palette are first given values of the test's own, so that restoring
// mere defaults would be noticed. Help is then entered through its hot key in the middle of a
// read, and that same read must carry on afterwards.
TEST_F(ShowHelpTest, UsesTheHelpKeysAndPaletteAndPutsEverythingBack) {
  WindowManager& w = lib().windows;
  const int window = w.OpenWindow(4, 4, 6, 20, 4, 18, 1, nullptr, 0, 1, 1, 0, 0);
  ASSERT_GE(window, 0);
  w.SelectWindow(window);
  w.RefreshWindow();
  const uint8_t keys[] = {7, 13, 0xFF};
  lib().input.SetCommandKeys(keys);
  w.PushWindowPalette(1);
  const std::string commandsBefore = CommandKeys(lib());
  const auto hotBefore = HotKeyList(lib());
  const int paletteBefore = w.GetWindowPalette();
  const std::string before = Screen();

  // The help key arrives while a reader waits; the reader then gets Enter.
  t.input.Key(KeyFor(lib(), KEY_HELP));
  t.input.Idle();
  Press(KEY_CANCEL);
  // This key comes after help has closed, so it has to reach the ReadEvent call that was waiting
  // all along.
  t.input.Key(KeyFor(lib(), KEY_SELECT));
  Event e;
  ASSERT_EQ(lib().input.ReadEvent(&e), EV_COMMAND);
  EXPECT_EQ(e.code, KEY_SELECT);

  const int shown = log.FirstShowing(Probe(Msg(32862)));
  ASSERT_GE(shown, 0);
  // One digit per key number. Key 8, the help key, is an ordinary command key while help is open,
  // so pressing it there does not start help a second time.
  std::string inHelp(kKeyCount, '0');
  for (int k : {0, 8, 10, 12, 13, 14, 15, 20, 21}) inHelp[k] = '1';
  inHelp[KEY_EXIT] = '2';  // the other hot keys stay
  EXPECT_EQ(log.keyStates[shown], inHelp);

  // The no-help window draws in palette entry 2.
  // Seven rows by forty, centred below the title line.
  const int top = 10, left = 20;
  EXPECT_EQ(log.AttrAt(shown, top + 1, left + 1), w.ActiveTable()->entries[2].attr[2]);
  EXPECT_NE(log.currentWindows[shown], window);

  EXPECT_EQ(CommandKeys(lib()), commandsBefore);
  EXPECT_EQ(HotKeyList(lib()), hotBefore);
  EXPECT_EQ(w.GetWindowPalette(), paletteBefore);
  EXPECT_EQ(w.CurrentWindow(), window);
  EXPECT_EQ(Screen(), before);
}

TEST_F(ShowHelpTest, IndexReadFailuresAreReportedAndSkipTheScreen) {
  // The stated count promises five entries; the file ends inside the index.
  HelpFileLayout layout = ThreeContexts();
  // With a stated count of 5, contexts 3 and 4 pass the range check when pushed, and the failure
  // comes only when ShowHelp reads their index entries.
  layout.statedCount = 5;
  std::string bytes = HelpFileBytes(layout);
  // Two bytes of entry count, then four bytes for each of the three entries. Keeping two bytes
  // more leaves half of entry 3 and nothing of entry 4, so both a partial and an empty read are
  // tried.
  const std::size_t indexEnd = HelpHeader(layout.banner).size() + 2 + 4 * 3;
  WriteFile("USER.HLP", bytes.substr(0, indexEnd + 2));
  ASSERT_EQ(lib().help.OpenHelp("USER.HLP"), 0);

  for (int context : {3, 4}) {
    lib().help.PushHelpContext(context);
    log.Clear();
    const std::string before = Screen();
    const int beeps = Beeps();
    Press(KEY_CANCEL);
    lib().help.ShowHelp();
    EXPECT_EQ(Beeps() - beeps, 1) << context;
    // A read failure must not look like a context without help, so the no-help window stays away
    // and only the report appears.
    EXPECT_FALSE(log.Seen(Probe(Msg(32862)))) << context;
    EXPECT_EQ(Screen(), before) << context;
    lib().help.PopHelpContext();
  }
  EXPECT_TRUE(t.input.Done());
}

using ReadHelpPageTest = HelpTest;

TEST_F(ReadHelpPageTest, ReadsHeadAndTextOfAPage) {
  HelpFileLayout layout;
  // The sizes all differ from one another, so two fields read in the wrong order would show.
  PageSpec first = Page("first");
  first.height = 9;
  first.width = 33;
  first.bufferRows = 12;
  first.bufferCols = 31;
  first.direct = 1;
  layout.chains = {{first, Page("second\nline")}};
  const std::string bytes = HelpFileBytes(layout);
  ASSERT_EQ(OpenUser(layout), 0);
  Help& h = lib().help;
  const long d = h.user.dataOffset;
  // Positions within the data: 2 bytes of count and one 4-byte index entry put the first page at
  // 6. The second follows its 24-byte head and the 5 letters of "first", at 6 + 24 + 5 = 35.
  const uint32_t firstAt = 2 + 4;
  const uint32_t secondAt = firstAt + 24 + 5;

  HelpPage page;
  // ReadHelpPage wants a position in the file, so the data offset is added here. The links it
  // returns are relative to the data, and 0 means there is no page in that direction.
  ASSERT_EQ(h.ReadHelpPage(h.user.handle, h.user.name, d + firstAt, &page), 0);
  EXPECT_EQ(page.next, secondAt);
  EXPECT_EQ(page.previous, 0u);
  EXPECT_EQ(page.params.height, 9);
  EXPECT_EQ(page.params.width, 33);
  EXPECT_EQ(page.params.bufferRows, 12);
  EXPECT_EQ(page.params.bufferCols, 31);
  EXPECT_EQ(page.params.frameStyle, 1);
  EXPECT_EQ(page.params.frameAttr, 2);
  EXPECT_EQ(page.params.direct, 1);
  EXPECT_EQ(page.params.title, nullptr);
  EXPECT_EQ(page.text, "first");

  ASSERT_EQ(h.ReadHelpPage(h.user.handle, h.user.name, d + secondAt, &page), 0);
  EXPECT_EQ(page.next, 0u);
  EXPECT_EQ(page.previous, firstAt);
  EXPECT_EQ(page.text, "second\nline");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(ReadHelpPageTest, EveryShortReadIsReportedAndFails) {
  HelpFileLayout layout;
  layout.chains = {{Page("the page text")}};
  const std::string bytes = HelpFileBytes(layout);
  // The position of the page in the file: header, entry count and the single index entry.
  const std::size_t page = HelpHeader(layout.banner).size() + 2 + 4;
  struct Case {
    const char* what;
    std::string file;
    long position;  // relative to the page
  };
  PageSpec longText = Page("short");
  // States 4000 bytes where only five follow, so the page head reads well and the text comes up
  // short.
  longText.statedLength = 4000;
  HelpFileLayout lying;
  lying.chains = {{longText}};
  const Case cases[] = {
      {"page head cut", bytes.substr(0, page + 11), 0},
      {"no title word", bytes.substr(0, page + 20), 0},
      {"length cut", bytes.substr(0, page + 23), 0},
      {"text shorter than stated", HelpFileBytes(lying), 0},
      {"position past the end", bytes, 100000},
  };
  for (const Case& c : cases) {
    WriteFile("USER.HLP", c.file);
    ASSERT_EQ(lib().help.OpenHelp("USER.HLP"), 0) << c.what;
    Help& h = lib().help;
    HelpPage out;
    // A marker: the caller's text must stay as it was when any part of the page cannot be read.
    out.text = "untouched";
    const int beeps = Beeps();
    Press(KEY_CANCEL);
    EXPECT_EQ(h.ReadHelpPage(h.user.handle, h.user.name, long(page) + c.position, &out), -1)
        << c.what;
    EXPECT_EQ(Beeps() - beeps, 1) << c.what;
    EXPECT_EQ(out.text, "untouched") << c.what;
  }
  EXPECT_TRUE(t.input.Done());
}

// The same kinds of damage, now reached through the context stack. Opening succeeds because it
// does not look at the pages; the failure shows only when help is called, and the report has to
// name the file.
TEST_F(ReadHelpPageTest, DamagedPagesReachedThroughHelpAreReportedWithTheFileName) {
  HelpFileLayout layout;
  layout.chains = {{Page("the page text")}};
  const std::string bytes = HelpFileBytes(layout);
  const std::size_t index = HelpHeader(layout.banner).size() + 2;
  std::string farIndex = bytes;
  // The third byte of a little-endian entry counts in units of 65536, and 0x10 of them make
  // 1,048,576.
  farIndex[index + 2] = '\x10';  // entry 0 now points a megabyte past the end
  PageSpec lying = Page("short");
  // Above 32767, so a length handled as a signed 16-bit number would turn negative instead of too
  // large.
  lying.statedLength = 60000;
  HelpFileLayout lyingSpec;
  lyingSpec.chains = {{lying}};
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"page head cut", bytes.substr(0, index + 4 + 11)},
      {"index entry past the end", farIndex},
      {"text length beyond the file", HelpFileBytes(lyingSpec)},
  };
  for (const Case& c : cases) {
    WriteFile("USER.HLP", c.file);
    ASSERT_EQ(lib().help.OpenHelp("USER.HLP"), 0) << c.what;
    lib().help.PushHelpContext(0);
    log.Clear();
    const std::string before = Screen();
    const int beeps = Beeps();
    Press(KEY_CANCEL);
    lib().help.ShowHelp();
    EXPECT_EQ(Beeps() - beeps, 1) << c.what;
    EXPECT_TRUE(log.Seen("USER.HLP")) << c.what;
    EXPECT_FALSE(log.Seen("the page text")) << c.what;
    EXPECT_EQ(Screen(), before) << c.what;
  }
  EXPECT_TRUE(t.input.Done());
}

// The application's state here: a log of the screens its idle function sees.
struct AppIdleLog : ApplicationState {
  // The log refers to the screen it is given, so the screen has to outlive this object.
  explicit AppIdleLog(const CellScreen& screen) : log(screen) {}
  test::ScreenLog log;
};

int AppIdleLogging(Library& lib) {
  // Hooks get only the library, so the log is reached through the application state registered
  // with it.
  test::StateOf<AppIdleLog>(lib).log.TakeIfChanged();
  return 0;
}

TEST_F(ShowHelpTest, ApplicationHotKeysComeBackAfterHelp) {
  AppIdleLog appState(t.screen);
  test::ScreenLog& appIdleLog = appState.log;
  lib().SetApplicationState(&appState);
  // Setting the idle function also switches to the application's hot keys, the state that help has
  // to leave and later restore.
  lib().hotKeys.SetAppIdle(HookWith<AppIdleLogging>(lib()));
  ASSERT_EQ(lib().hotKeys.InAppHotKeys(), 1);
  const auto hotBefore = HotKeyList(lib());
  // A context of -1 brings up the no-help window, which is enough here and needs no help file.
  lib().help.PushHelpContext(-1);
  Press(KEY_CANCEL);
  lib().help.ShowHelp();
  // Help runs with the library's set, whose idle hook is the title clock, so
  // the application's idle function never saw the help window.
  EXPECT_TRUE(log.Seen(Probe(Msg(32862))));
  EXPECT_FALSE(appIdleLog.Seen(Probe(Msg(32862))));
  EXPECT_EQ(lib().hotKeys.InAppHotKeys(), 1);
  EXPECT_EQ(HotKeyList(lib()), hotBefore);
  IdleHook hook = nullptr;
  int mode = -1;
  lib().input.GetIdleHook(&hook, &mode);
  EXPECT_EQ(hook, HookWith<AppIdleLogging>(lib()));
  EXPECT_TRUE(t.input.Done());
}

}  // namespace
}  // namespace keb::helptest
