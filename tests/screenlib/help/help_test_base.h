// A started library in a temporary directory that logs the screen at every
// wait for input, and the helpers the help tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/screenlib/help/help_fixture.h"
#include "tests/support/screen_log.h"

namespace keb::helptest {

// The screens the help windows showed while they waited, each kept once
// while it stays the same, with the key states ('0' off, '1' command, '2'
// hot) and the current window at the time.
struct HelpScreenLog : test::ScreenLog {
  using ScreenLog::ScreenLog;
  void Record(Library& lib) {
    if (!TakeIfChanged()) return;
    std::string states;
    for (int k = 0; k < kKeyCount; ++k) states += char('0' + lib.input.GetKeyState(k));
    keyStates.push_back(states);
    currentWindows.push_back(lib.windows.CurrentWindow());
  }
  void Clear() {
    ScreenLog::Clear();
    keyStates.clear();
    currentWindows.clear();
  }
  std::vector<std::string> keyStates;
  std::vector<int> currentWindows;
};

class HelpTest : public ::testing::Test {
 protected:
  explicit HelpTest(int rows = 25) : t(rows, 80) {}

  void SetUp() override {
    t.UseTempDir();
    t.Start();
    // No title clock: a minute that turns in a long script would change the
    // screen the tests compare.
    lib().input.ClearIdleHook();
    t.input.onWait = [this] { log.Record(lib()); };
  }

  Library& lib() { return t.lib(); }

  void WriteFile(const std::string& name, const std::string& bytes) {
    WriteFileBytes(t.tempDir / name, bytes);
  }
  int OpenUser(const HelpFileLayout& layout) {
    WriteFile("USER.HLP", HelpFileBytes(layout));
    return lib().help.OpenHelp("USER.HLP");
  }

  // Waits that end without input, at each of which the screen is logged.
  void Pause() {
    for (int i = 0; i < 6; ++i) t.input.Idle();
  }
  // A pause, then a key by its key number.
  void Press(int keyNumber) {
    Pause();
    t.input.Key(KeyFor(lib(), keyNumber));
  }
  // Long enough for a two-second notice to close by itself.
  void LetNoticeTimeOut() {
    for (int i = 0; i < 150; ++i) t.input.Idle();
  }
  void RightClick() {
    Pause();
    t.input.Click(40, 12, 2);
  }

  int Beeps() const { return int(std::count(t.console.text.begin(), t.console.text.end(), '\a')); }

  // The start of a message text as it shows on its first screen line.
  std::string Probe(MessageNumber n, std::size_t length = 14) {
    std::string s = lib().GetMessage(n);
    s = s.substr(0, s.find('\n'));
    if (s.size() > length) s.resize(length);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  std::string Screen() const { return log.Now(); }

  TestLibrary t;
  HelpScreenLog log{t.screen};
};

inline PageSpec Page(const std::string& text) {
  PageSpec p;
  p.text = text;
  return p;
}

}  // namespace keb::helptest
