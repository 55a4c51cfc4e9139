#include "screenlib/global/hot_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screenlib/core/collation.h"
#include "screenlib/library/library.h"
#include "tests/support/logged_library_test.h"

namespace keb {
namespace {

using test::ProgramEnded;
namespace keys = test::keys;

int AppIdle(Library&) { return 0; }
void NoExitHook(Library&, int) {}

class HotKeysTest : public test::LoggedLibraryTest {
 protected:
  void SetUp() override { StartLogged(); }

  // The key that moves the prompt's highlight from yes to no.
  KeyPair TowardsNo() {
    const std::string yes = Text(Msg(32782)), no = Text(Msg(32777));
    return CollateCompare(yes.c_str(), no.c_str(), 32767) < 0 ? keys::Down : keys::Up;
  }
  // Reads one event, in which the exit hot key runs; the status the
  // program ended with, or -1 when it went on.
  int ReadThroughHotKey(Event* e) {
    try {
      lib().input.ReadEvent(e);
    } catch (const ProgramEnded& end) {
      return end.status;
    }
    return -1;
  }
  std::vector<uint8_t> CommandKeys() {
    uint8_t list[kKeyCount + 1];
    lib().input.SaveCommandKeys(list);
    std::vector<uint8_t> v;
    for (int i = 0; list[i] != 0xFF; ++i) v.push_back(list[i]);
    return v;
  }
};

TEST_F(HotKeysTest, AnsweringYesEndsTheProgramWithStatusZero) {
  Script({keys::AltX, keys::Enter});
  Event e;
  EXPECT_EQ(ReadThroughHotKey(&e), 0);
  EXPECT_EQ(hookCalls, std::vector<int>{0});
  EXPECT_FALSE(lib().started);
}

TEST_F(HotKeysTest, TheQuestionNamesTheProgramWhileKeyOneIsOff) {
  std::vector<int> exitKeyStates, palettes;
  onLook = [&] {
    exitKeyStates.push_back(lib().input.GetKeyState(KEY_EXIT));
    palettes.push_back(lib().windows.GetWindowPalette());
  };
  Script({keys::AltX, keys::Esc, keys::Char('a')});
  Event e;
  ASSERT_EQ(ReadThroughHotKey(&e), -1);

  const std::string question = Text(Msg(32839)) + " " + Text(1);
  EXPECT_STREQ(lib().GetMessage(-11), question.c_str());
  ASSERT_GE(seen.size(), 2u);
  EXPECT_NE(seen.shots[1].find(question), std::string::npos) << question;
  // While the question waits for its key (the second one).
  EXPECT_EQ(exitKeyStates.at(1), KS_OFF);
  EXPECT_EQ(palettes.at(1), 4);
}

TEST_F(HotKeysTest, NoOrCancelReturnsToTheWaitingReadAsBefore) {
  for (bool cancel : {false, true}) {
    const std::vector<uint8_t> keysBefore = CommandKeys();
    const int windowBefore = lib().windows.CurrentWindow();
    const int paletteBefore = lib().windows.GetWindowPalette();
    const int helpBefore = lib().help.CurrentHelpContext();
    if (cancel) {
      Script({keys::AltX, keys::Esc, keys::Char('a')});
    } else {
      Script({keys::AltX, TowardsNo(), keys::Enter, keys::Char('a')});
    }
    Event e;
    ASSERT_EQ(ReadThroughHotKey(&e), -1) << cancel;
    EXPECT_EQ(e.kind, EV_CHAR) << cancel;
    EXPECT_EQ(e.code, 'a') << cancel;
    EXPECT_TRUE(lib().started);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(CommandKeys(), keysBefore);
    EXPECT_EQ(lib().windows.CurrentWindow(), windowBefore);
    EXPECT_EQ(lib().windows.GetWindowPalette(), paletteBefore);
    EXPECT_EQ(lib().help.CurrentHelpContext(), helpBefore);
    EXPECT_EQ(lib().input.GetKeyState(KEY_EXIT), KS_HOTKEY);
    EXPECT_EQ(lib().input.GetHotKeyHandler(KEY_EXIT), HookTo<&HotKeys::ExitKey>(lib().hotKeys));
  }
}

TEST_F(HotKeysTest, TheExitKeyInsideTheQuestionStartsNoSecondOne) {
  Script({keys::AltX, keys::AltX, keys::Esc, keys::Char('a')});
  Event e;
  ASSERT_EQ(ReadThroughHotKey(&e), -1);
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.code, 'a');
}

TEST_F(HotKeysTest, ConfirmExitAnswers) {
  struct Case {
    std::vector<KeyPair> keys;
    int answer;
  } cases[] = {{{keys::Enter}, 1}, {{TowardsNo(), keys::Enter}, 0}, {{keys::Esc}, 0}};
  for (const Case& c : cases) {
    for (KeyPair k : c.keys) Script({k});
    EXPECT_EQ(lib().hotKeys.ConfirmExit(), c.answer);
  }
}

TEST_F(HotKeysTest, AQuestionThatCannotBeShownCountsAsYes) {
  // The prompt cannot build its answers; the report of that waits for a key.
  lib().lists.FailAllocationsAfterForTest(0);
  Script({keys::Esc});
  EXPECT_EQ(lib().hotKeys.ConfirmExit(), 1);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(HotKeysTest, SwitchesBetweenLibraryAndApplicationSets) {
  HotKeys& hk = lib().hotKeys;
  EXPECT_EQ(hk.InAppHotKeys(), 0);
  hk.SetAppIdle(HookWith<AppIdle>(lib()));
  EXPECT_EQ(hk.InAppHotKeys(), 1);
  IdleHook hook = nullptr;
  int mode = -1;
  ASSERT_TRUE(lib().input.GetIdleHook(&hook, &mode));
  EXPECT_EQ(hook, HookWith<AppIdle>(lib()));
  EXPECT_EQ(mode, 0);
  EXPECT_NE(lib().input.GetHotKeyHandler(KEY_EXIT), HookTo<&HotKeys::ExitKey>(lib().hotKeys));
  EXPECT_NE(lib().input.GetHotKeyHandler(KEY_HELP), HookTo<&Help::ShowHelp>(lib().help));

  hk.LibraryHotKeys();
  EXPECT_EQ(hk.InAppHotKeys(), 0);
  ASSERT_TRUE(lib().input.GetIdleHook(&hook, &mode));
  EXPECT_EQ(hook, HookTo<&TitleLine::ClockIdle>(lib().titleLine));
  EXPECT_EQ(lib().input.GetHotKeyHandler(KEY_EXIT), HookTo<&HotKeys::ExitKey>(lib().hotKeys));
  EXPECT_EQ(lib().input.GetHotKeyHandler(KEY_HELP), HookTo<&Help::ShowHelp>(lib().help));
  EXPECT_EQ(lib().input.GetKeyState(KEY_EXIT), KS_HOTKEY);
  EXPECT_EQ(lib().input.GetKeyState(KEY_HELP), KS_HOTKEY);
}

TEST_F(HotKeysTest, TheExitQuestionInTheApplicationSetRunsWithTheLibrarySet) {
  lib().hotKeys.SetAppIdle(HookWith<AppIdle>(lib()));
  int modeWhileAsked = -1;
  onLook = [&] {
    if (modeWhileAsked < 0 && lib().input.GetKeyState(KEY_EXIT) == KS_OFF)
      modeWhileAsked = lib().hotKeys.InAppHotKeys();
  };
  Script({keys::AltX, keys::Esc, keys::Char('a')});
  Event e;
  ASSERT_EQ(ReadThroughHotKey(&e), -1);
  EXPECT_EQ(modeWhileAsked, 0);
  EXPECT_EQ(lib().hotKeys.InAppHotKeys(), 1);
  IdleHook hook = nullptr;
  int mode = -1;
  lib().input.GetIdleHook(&hook, &mode);
  EXPECT_EQ(hook, HookWith<AppIdle>(lib()));
}

TEST_F(HotKeysTest, SetExitHelpAndHookReturnWhatTheyStore) {
  EXPECT_EQ(lib().hotKeys.SetExitHelp(5), 5);
  EXPECT_EQ(lib().hotKeys.exitHelpContext, 5);
  const ExitHook h = HookWith<NoExitHook>(lib());
  EXPECT_EQ(lib().hotKeys.SetExitHook(h), h);
}

TEST_F(HotKeysTest, WaitSecondsEndsAfterItsTime) {
  t.clock.Set(10, 0, 0, 50);
  const std::vector<uint8_t> keysBefore = CommandKeys();
  lib().hotKeys.WaitSeconds(2);
  const int32_t now = lib().dateTime.SecondsOfDay();
  EXPECT_GE(now, 10 * 3600 + 2);
  EXPECT_LT(now, 10 * 3600 + 3);
  EXPECT_EQ(CommandKeys(), keysBefore);
}

TEST_F(HotKeysTest, CancelEndsTheWaitAtOnceAndTypedCharactersAreLost) {
  lib().input.ClearCommandKeys();
  t.clock.Set(10, 0, 0);
  t.input.Keys({keys::Char('x'), keys::Esc, keys::Char('y')});
  lib().hotKeys.WaitSeconds(30);
  EXPECT_LT(lib().dateTime.SecondsOfDay(), 10 * 3600 + 1);
  EXPECT_EQ(lib().input.GetKeyState(KEY_CANCEL), KS_OFF);
  EXPECT_TRUE(CommandKeys().empty());
  // 'x' went with the wait; 'y' is still to come.
  lib().input.EnableAllKeys();
  Event e;
  lib().input.ReadEvent(&e);
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.code, 'y');
}

// Input that the key table swallows, or a mouse record that carries no left
// or right button, must not hold the wait past its time.
TEST_F(HotKeysTest, SwallowedInputDoesNotHoldTheWait) {
  lib().input.DisableKey(KEY_SELECT);  // off and not passed through
  t.clock.Set(10, 0, 0);
  t.input.Key(keys::Enter);
  t.input.Mouse(4, 0, 0);
  lib().hotKeys.WaitSeconds(2);
  EXPECT_TRUE(t.input.Done());
  const int32_t now = lib().dateTime.SecondsOfDay();
  EXPECT_GE(now, 10 * 3600 + 2);
  EXPECT_LT(now, 10 * 3600 + 3);
}

TEST_F(HotKeysTest, AWaitAcrossMidnightEndsOnTime) {
  t.clock.Set(23, 59, 59);
  lib().hotKeys.WaitSecondsFrom(lib().dateTime.SecondsOfDay(), 2);
  const int32_t now = lib().dateTime.SecondsOfDay();
  EXPECT_GE(now, 1);
  EXPECT_LT(now, 2);
}

// The wait sleeps once, to the start of the second of its end, and lasts
// exactly that long in fake time; started mid-second it ends when the
// second count reaches its end, as before.
TEST_F(HotKeysTest, WaitSecondsSleepsOnceUntilItsEnd) {
  struct Case {
    int hundredths;  // of the start second
    int waitMs;
  };
  for (const Case c : {Case{0, 2000}, Case{40, 1600}}) {
    SCOPED_TRACE(c.hundredths);
    t.clock.advancePerRead = 0;
    t.clock.Set(10, 0, 0, c.hundredths);
    const long start = t.clock.total();
    t.input.waits.clear();
    lib().hotKeys.WaitSeconds(2);
    EXPECT_EQ(t.input.waits, (std::vector<int>{c.waitMs}));
    EXPECT_EQ(t.clock.total() - start, c.waitMs / 10);
  }
}

// A key that comes during the wait ends the sleep; the wait then sleeps on
// for the time that is left.
TEST_F(HotKeysTest, WaitSecondsSleepsOnAfterAKeyForTheTimeLeft) {
  t.clock.advancePerRead = 0;
  t.clock.Set(10, 0, 0);
  t.input.Idle();  // half a second passes, then 'x' comes
  t.input.hundredthsPerEmptyPoll = 50;
  t.input.Key(keys::Char('x'));
  const long start = t.clock.total();
  lib().hotKeys.WaitSeconds(2);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(t.input.waits, (std::vector<int>{2000, 1500}));
  EXPECT_EQ(t.clock.total() - start, 200);
}

}  // namespace
}  // namespace keb
