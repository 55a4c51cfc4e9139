// The library's two global hot keys (help and exit), the switch between
// library and application hot-key sets, the exit hook and timed waits.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

struct Library;

using ExitHook = void (*)(Library&, int reason);

class HotKeys {
 public:
  explicit HotKeys(Library& lib) : lib_(lib) {}

  // Both return what they were given (the context, the hook).
  int SetExitHelp(int context);
  ExitHook SetExitHook(ExitHook hook);
  void LibraryHotKeys();
  void AppHotKeys();
  void SetAppIdle(IdleHook idle);
  // 1 while the application's hot keys are in force, else 0.
  int InAppHotKeys() const { return mode_; }
  void ExitKey();
  // 1 to leave, 0 to stay.
  int ConfirmExit();
  void WaitSeconds(int n);
  void WaitSecondsFrom(int32_t start, int n);
  // Calls the exit hook, if any, with the reason.
  void CallExitHook(int reason);

  static void ExitKeyHandler(Library& lib);

  MessageNumber exitQuestion = 1;
  int exitHelpContext = static_cast<int16_t>(0x801F);  // entry 31 of the system help file

 private:
  Library& lib_;
  int mode_ = 0;
  IdleHook appIdle_ = nullptr;
  ExitHook exitHook_ = nullptr;
  char question_[80] = {};
};

}  // namespace keb
