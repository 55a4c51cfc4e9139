#include "screenlib/global/hot_keys.h"

#include <string>

#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/formatter.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/message_library.h"
#include "screenlib/datetime/date_time.h"
#include "screenlib/help/help.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/menu/prompt.h"
#include "screenlib/video/title_line.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// The user message slot that holds the built exit question.
constexpr MessageNumber kExitQuestionSlot = -11;
constexpr int kExitPromptPalette = 4;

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
  if (exitHook_) exitHook_(reason);
}

void HotKeys::LibraryHotKeys() {
  input_.SetHotKey(KEY_HELP, HookTo<&Help::ShowHelp>(help_));
  input_.SetHotKey(KEY_EXIT, HookTo<&HotKeys::ExitKey>(*this));
  input_.SetIdleHook(HookTo<&TitleLine::ClockIdle>(titleLine_), 0);
  mode_ = 0;
}

void HotKeys::AppHotKeys() {
  input_.SetHotKey(KEY_HELP, HookTo<&HotKeys::AppHelpKey>(*this));
  input_.SetHotKey(KEY_EXIT, HookTo<&HotKeys::AppExitKey>(*this));
  if (appIdle_)
    input_.SetIdleHook(appIdle_, 0);
  else
    input_.ClearIdleHook();
  mode_ = 1;
}

void HotKeys::SetAppIdle(IdleHook idle) {
  appIdle_ = idle;
  AppHotKeys();
}

void HotKeys::AppHelpKey() {
  LibraryHotKeys();
  help_.ShowHelp();
  AppHotKeys();
}

void HotKeys::AppExitKey() {
  LibraryHotKeys();
  ExitKey();
  AppHotKeys();
}

void HotKeys::ExitKey() {
  // The library's hot keys while the question is asked and, on yes, while
  // the program ends; the exit question's help context while it is asked.
  ModalScope program(input_, windows_);
  program.UseLibraryHotKeys(*this);
  ModalScope asked(input_, windows_);
  asked.UseHelpContext(help_, exitHelpContext);
  const int answer = ConfirmExit();
  asked.Leave();
  if (answer == 1) {
    ProgramEnd end;
    end.status = 0;
    errors_.EndProgram(end);
  }
  program.Leave();
}

int HotKeys::ConfirmExit() {
  // No second question while this one is open.
  input_.DisableKey(KEY_EXIT);
  const char* opening = messages_.GetMessage(MSG_EXIT);
  // Copied: the next lookup may reuse the shared message buffer.
  const std::string first = opening ? opening : "";
  const char* name = messages_.GetMessage(exitQuestion);
  FormatMessage(question_, sizeof question_, "%s %s", {first, name ? name : ""});
  messages_.SetUserMessage(kExitQuestionSlot, question_);

  windows_.PushWindowPalette(kExitPromptPalette);
  const int answer = prompt_.AskYesNo(kExitQuestionSlot, 0, 0, 1, nullptr);
  windows_.PopWindowPalette();
  input_.SetHotKey(KEY_EXIT, HookTo<&HotKeys::ExitKey>(*this));
  // A prompt that could not be shown leaves the program, as yes does.
  return answer == 1 || answer == -2 ? 1 : 0;
}

void HotKeys::WaitSeconds(int n) { WaitSecondsFrom(dateTime_.SecondsOfDay(), n); }

void HotKeys::WaitSecondsFrom(int32_t start, int n) {
  ModalScope scope(input_, windows_);
  scope.KeepCommandKeys();
  input_.EnableKey(KEY_CANCEL);

  int32_t deadline = start + n;
  int32_t last = dateTime_.SecondsOfDay();
  for (;;) {
    if (input_.EventPending() != 0) {
      Event e;
      // Not ReadEvent: behind a swallowed key or a dropped mouse record it
      // would wait for the next real event and hold the wait past its time.
      const int kind = input_.ReadPendingEvent(&e);
      if (kind == EV_COMMAND && e.code == KEY_CANCEL) break;
    }
    const DosTime t = platform_.clock->Now();
    const int32_t now = (static_cast<int32_t>(t.hour) * 60 + t.minute) * 60 + t.second;
    if (now >= deadline) break;
    // Past midnight the day's seconds start again from 0.
    if (now < last) deadline -= 86400;
    last = now;
    // Sleep until a key comes or the second of the deadline begins.
    const int32_t ms = (deadline - now) * 1000 - t.hundredths * 10;
    input_.WaitForInput(ms > 0 ? static_cast<int>(ms) : 0);
  }
  scope.Leave();
}

}  // namespace keb
