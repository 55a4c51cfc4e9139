#include "screenlib/input/hot_keys.h"

#include <string>

#include "data/message_numbers.h"
#include "screenlib/core/formatter.h"
#include "screenlib/core/library.h"

namespace keb {

namespace {

// The user message slot that holds the built exit question.
constexpr MessageNumber kExitQuestionSlot = -11;
constexpr int kExitPromptPalette = 4;

// The application set runs the library's handlers with the library set in
// force, then switches back.
void AppHelpHandler(Library& lib) {
  lib.hotKeys.LibraryHotKeys();
  Help::ShowHelpHandler(lib);
  lib.hotKeys.AppHotKeys();
}

void AppExitHandler(Library& lib) {
  lib.hotKeys.LibraryHotKeys();
  lib.hotKeys.ExitKey();
  lib.hotKeys.AppHotKeys();
}

}  // namespace

int HotKeys::SetExitHelp(int context) {
  exitHelpContext = context;
  return context;
}

ExitHook HotKeys::SetExitHook(ExitHook hook) {
  exitHook_ = hook;
  return hook;
}

void HotKeys::CallExitHook(int reason) {
  if (exitHook_) exitHook_(lib_, reason);
}

void HotKeys::LibraryHotKeys() {
  lib_.input.SetHotKey(KEY_HELP, Help::ShowHelpHandler);
  lib_.input.SetHotKey(KEY_EXIT, ExitKeyHandler);
  lib_.input.SetIdleHook(TitleLine::IdleHook, 0);
  mode_ = 0;
}

void HotKeys::AppHotKeys() {
  lib_.input.SetHotKey(KEY_HELP, AppHelpHandler);
  lib_.input.SetHotKey(KEY_EXIT, AppExitHandler);
  if (appIdle_)
    lib_.input.SetIdleHook(appIdle_, 0);
  else
    lib_.input.ClearIdleHook();
  mode_ = 1;
}

void HotKeys::SetAppIdle(IdleHook idle) {
  appIdle_ = idle;
  AppHotKeys();
}

void HotKeys::ExitKeyHandler(Library& lib) { lib.hotKeys.ExitKey(); }

void HotKeys::ExitKey() {
  const bool switched = mode_ == 1;
  if (switched) LibraryHotKeys();
  lib_.help.PushHelpContext(exitHelpContext);
  const int answer = ConfirmExit();
  lib_.help.PopHelpContext();
  if (answer == 1) {
    ProgramEnd end;
    end.status = 0;
    lib_.EndProgram(end);
  }
  if (switched) AppHotKeys();
}

int HotKeys::ConfirmExit() {
  // No second question while this one is open.
  lib_.input.DisableKey(KEY_EXIT);
  const char* opening = lib_.GetMessage(MSG_EXIT);
  // Copied: the next lookup may reuse the shared message buffer.
  const std::string first = opening ? opening : "";
  const char* name = lib_.GetMessage(exitQuestion);
  FormatMessage(question_, sizeof question_, "%s %s", {first, name ? name : ""});
  lib_.messages.SetUserMessage(kExitQuestionSlot, question_);

  lib_.windows.PushWindowPalette(kExitPromptPalette);
  const int answer = lib_.prompt.AskYesNo(kExitQuestionSlot, 0, 0, 1, nullptr);
  lib_.windows.PopWindowPalette();
  lib_.input.SetHotKey(KEY_EXIT, ExitKeyHandler);
  // A prompt that could not be shown leaves the program, as yes does.
  return answer == 1 || answer == -2 ? 1 : 0;
}

void HotKeys::WaitSeconds(int n) { WaitSecondsFrom(lib_.dateTime.SecondsOfDay(), n); }

void HotKeys::WaitSecondsFrom(int32_t start, int n) {
  uint8_t saved[kKeyCount + 1];
  lib_.input.SaveCommandKeys(saved);
  lib_.input.EnableKey(KEY_CANCEL);

  int32_t deadline = start + n;
  int32_t last = lib_.dateTime.SecondsOfDay();
  for (;;) {
    if (lib_.input.EventPending() != 0) {
      Event e;
      // Not ReadEvent: behind a swallowed key or a dropped mouse record it
      // would wait for the next real event and hold the wait past its time.
      const int kind = lib_.input.ReadPendingEvent(&e);
      if (kind == EV_COMMAND && e.code == KEY_CANCEL) break;
    }
    const DosTime t = lib_.clock().Now();
    const int32_t now = (static_cast<int32_t>(t.hour) * 60 + t.minute) * 60 + t.second;
    if (now >= deadline) break;
    // Past midnight the day's seconds start again from 0.
    if (now < last) deadline -= 86400;
    last = now;
    // Sleep until a key comes or the second of the deadline begins.
    const int32_t ms = (deadline - now) * 1000 - t.hundredths * 10;
    lib_.input.WaitForInput(ms > 0 ? static_cast<int>(ms) : 0);
  }
  lib_.input.SetCommandKeys(saved);
}

}  // namespace keb
