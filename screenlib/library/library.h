// The screen library: one object holding every subsystem's state, the host
// services it works through, and start-up and shut-down in their order.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "screenlib/core/application_state.h"
#include "screenlib/global/error_reporter.h"
#include "screenlib/core/library_config.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/overlay.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/program_end.h"
#include "screenlib/datetime/date_time.h"
#include "screenlib/help/help.h"
#include "screenlib/help/help_viewer.h"
#include "screenlib/input/event_input.h"
#include "screenlib/global/hot_keys.h"
#include "screenlib/input/mouse.h"
#include "screenlib/menu/list_window.h"
#include "screenlib/menu/lists.h"
#include "screenlib/menu/menu_engine.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/menu/prompt.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/direct_text.h"
#include "screenlib/video/title_line.h"
#include "screenlib/video/window_manager.h"
#include "screenlib/video/wrapped_text.h"

namespace keb {

struct Library final : ProgramEnder {
  explicit Library(const HostServices& p);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Returns only on success; failures write their console lines and exit 1.
  void LibraryStartup(MessageNumber title, MessageNumber version, MessageNumber exitName,
                      int titleStyle, const char* helpFile);
  void LibraryShutdown();
  void ShowSignOn(MessageNumber title, MessageNumber version);
  void SetExitHotKey(MessageNumber exitName);
  // EndProgram ends the program: the exit hook, the shut-down of whatever
  // start-up reached, the console lines and the host's reason, then the exit.
  using ProgramEnder::EndProgram;
  // Writes the host's reason for a failed file operation on the error
  // stream, as "PROGRAM: FILE: reason"; the console lines stay as they are.
  // The file's bytes outside printable ASCII (a path may hold any) are
  // shown as \xNN; the reason is the host's own text.
  void WriteHostReason(const std::string& file, const std::string& reason);

  // Shorthands used everywhere.
  const char* GetMessage(MessageNumber n) { return messages.GetMessage(n); }
  VideoDriver& video() { return *platform.video; }
  Clock& clock() { return *platform.clock; }
  HostFiles& files() { return *platform.files; }
  Console& console() { return *platform.console; }
  [[noreturn]] void Exit(int status) {
    platform.exit->Exit(status);
    std::abort();  // an exit that came back would leave the library in pieces
  }

  // The application's own state, for its callbacks; the library does not
  // own it. Null until set.
  void SetApplicationState(ApplicationState* state) { appState_ = state; }
  // That state as the application's own type; null when none is set or it
  // is of another type.
  template <class State>
  State* ApplicationStateAs() const {
    return dynamic_cast<State*>(appState_);
  }

  HostServices platform;
  LibraryConfig config;
  bool started = false;
  int animationOverride = 0;

  // The parts, constructed in this order: folder by folder from the bottom
  // up, each after the parts it is given. A part given one that comes later
  // gets it only as a narrow interface that the later one implements
  // (ErrorSink, MouseRecordQueue, HotKeyService, HelpPages, HelpContexts)
  // and only stores the reference while it is constructed
  // (scripts/check-collaborators.py checks the order).
  Overlay overlay;
  MessageLibrary messages;
  Mouse mouse;
  EventInput input;
  DateTime dateTime;
  WindowManager windows;
  DirectText directText;
  WrappedText wrappedText;
  Animation animation;
  TitleLine titleLine;
  Lists lists;
  MessageWindows messageWindows;
  ListWindow listWindow;
  Prompt prompt;
  MenuEngine menus;
  HelpViewer helpViewer;
  Help help;
  HotKeys hotKeys;
  ErrorReporter errors;

 private:
  void End(const ProgramEnd& end) override;
  // How far an unfinished start-up has taken the host, so that a fatal exit
  // during it can give the keyboard and the screen back.
  enum : int { kNotStarted = 0, kMessagesOpen = 1, kInputStarted = 2, kScreenTaken = 3 };

  // A message of the message file, formatted with one text, as the console shows it.
  std::string FileMessage(MessageNumber m, const std::string& argument);
  // Ends a failed start-up: the shut-down of what it reached, the lines,
  // the failure line and the host's reason, then the exit hook and status 1.
  // hostLine: the host's own reason (a whole line) for the error stream.
  [[noreturn]] void FailStartup(std::vector<std::string> lines, std::string hostLine = {});
  // Palette entry 0, blanks over the whole screen, cursor home.
  void ClearScreen();
  // Time-of-day reads in about one second (or the 500 that found no tick).
  long CalibrateReads();

  int startStage_ = kNotStarted;
  // The data file that start-up found nowhere, for the line that says
  // where it was looked for; empty when none.
  std::string missingFile_;
  ApplicationState* appState_ = nullptr;
};

}  // namespace keb
