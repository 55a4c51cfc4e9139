// A test fixture on a started test library: the screen logged while the
// program waits for each scripted key, and the exit hook's calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "screenlib/library/library.h"
#include "tests/support/screen_log.h"
#include "tests/support/test_library.h"

namespace keb::test {

class LoggedLibraryTest : public ::testing::Test {
 protected:
  // Starts the library and records every exit-hook call in hookCalls.
  void StartLogged() {
    t.Start();
    lib().hotKeys.SetExitHook(HookTo<&ExitReasons::Record>(exitReasons));
  }

  Library& lib() { return t.lib(); }
  std::string Text(MessageNumber n) {
    const char* s = lib().GetMessage(n);
    return s ? s : "";
  }
  // Queues keys, each behind a stage, so that each waits for the window
  // that reads it instead of being taken ahead with the one before; at each
  // stage the screen is logged and onLook runs.
  void Script(std::initializer_list<KeyPair> ks) {
    for (KeyPair k : ks) {
      t.input.Stage([this] {
        seen.Take();
        if (onLook) onLook();
      });
      t.input.Key(k);
    }
  }

  TestLibrary t;
  ScreenLog seen{t.screen};
  std::function<void()> onLook;
  struct ExitReasons {
    void Record(int reason) { reasons.push_back(reason); }
    std::vector<int> reasons;
  } exitReasons;
  std::vector<int>& hookCalls = exitReasons.reasons;
};

}  // namespace keb::test
