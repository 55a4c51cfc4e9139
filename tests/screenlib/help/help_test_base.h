// A started library in a temporary directory with the screen log as idle
// hook, and the helpers the help tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/screenlib/help/help_fixture.h"

namespace keb::helptest {

class HelpTest : public ::testing::Test {
 protected:
  explicit HelpTest(int rows = 25) : t(rows, 80) {}

  void SetUp() override {
    t.UseTempDir();
    t.Start();
    log.screen = &t.screen;
    lib().SetApplicationState(&log);
    lib().input.SetIdleHook(&ScreenLog::Record, 0);
  }

  Library& lib() { return t.lib(); }

  void WriteFile(const std::string& name, const std::string& bytes) {
    WriteFileBytes(t.tempDir / name, bytes);
  }
  int OpenUser(const HelpFileLayout& layout) {
    WriteFile("USER.HLP", HelpFileBytes(layout));
    return lib().help.OpenHelp("USER.HLP");
  }

  // Waits that end without input, after each of which the idle hook logs
  // the screen.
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
  ScreenLog log;
};

inline PageSpec Page(const std::string& text) {
  PageSpec p;
  p.text = text;
  return p;
}

}  // namespace keb::helptest
