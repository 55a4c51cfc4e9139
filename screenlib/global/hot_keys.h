// The library's two global hot keys (help and exit), the switch between
// library and application hot-key sets, the exit hook and timed waits.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"
#include "screenlib/input/hot_key_service.h"

namespace keb {

struct HostServices;
class MessageLibrary;
class ErrorSink;
class DateTime;
class Help;
class EventInput;
class Prompt;
class TitleLine;
class WindowManager;

// Called with the reason (the exit status) before the program ends.
using ExitHook = Hook<void, int>;

class HotKeys final : public HotKeyService {
 public:
  HotKeys(const HostServices& platform, MessageLibrary& messages, ErrorSink& errors,
          DateTime& dateTime, TitleLine& titleLine, Help& help, EventInput& input, Prompt& prompt,
          WindowManager& windows)
      : platform_(platform),
        messages_(messages),
        errors_(errors),
        dateTime_(dateTime),
        titleLine_(titleLine),
        help_(help),
        input_(input),
        prompt_(prompt),
        windows_(windows) {}

  // Both return what they were given (the context, the hook).
  int SetExitHelp(int context);
  ExitHook SetExitHook(ExitHook hook);
  void LibraryHotKeys() override;
  void AppHotKeys() override;
  void SetAppIdle(IdleHook idle);
  // 1 while the application's hot keys are in force, else 0.
  int InAppHotKeys() const override { return mode_; }
  void ExitKey();
  // 1 to leave, 0 to stay.
  int ConfirmExit();
  void WaitSeconds(int n) override;
  void WaitSecondsFrom(int32_t start, int n);
  // Calls the exit hook, if any, with the reason.
  void CallExitHook(int reason);

  // The application set's handlers: each runs the library's handler
  // (ShowHelp, ExitKey) with the library set in force, then switches back.
  void AppHelpKey();
  void AppExitKey();

  MessageNumber exitQuestion = 1;
  int exitHelpContext = static_cast<int16_t>(0x801F);  // entry 31 of the system help file

 private:
  const HostServices& platform_;
  MessageLibrary& messages_;
  ErrorSink& errors_;
  DateTime& dateTime_;
  TitleLine& titleLine_;
  Help& help_;
  EventInput& input_;
  Prompt& prompt_;
  WindowManager& windows_;
  int mode_ = 0;
  IdleHook appIdle_;
  ExitHook exitHook_;
  char question_[80] = {};
};

}  // namespace keb
