// The program's screen, keyboard and mouse on a Windows console, with the
// screen rules over them. The screen and the keyboard exist from the start;
// start-up's Open takes the console.
#include "platform/terminal_host.h"

#include "platform/ruled_input.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_restore.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/win_console.h"

namespace keb {

class TerminalHost::Backend {
 public:
  explicit Backend(const TerminalProfile& profile)
      : screen(api, profile.colours == ColourMode::MONOCHROME),
        keyboard(api, Hooks()),
        input(keyboard, keyboard, screen) {}

  WinConsole api;
  ConsoleScreen screen;
  ConsoleKeyboard keyboard;
  RuledInput input;

 private:
  ConsoleKeyboardHooks Hooks() {
    ConsoleKeyboardHooks hooks;
    hooks.resized = [this] { screen.SizeChanged(); };
    // As the interrupt on a terminal: the console handed back, no file
    // touched, the status of a program ended by Ctrl-C.
    hooks.interrupt = [] {
      RestoreConsoleNow();
      ::ExitProcess(STATUS_CONTROL_C_EXIT);
    };
    return hooks;
  }
};

TerminalHost::TerminalHost(TerminalProfile profile)
    : backend_(std::make_unique<Backend>(profile)) {}

TerminalHost::~TerminalHost() = default;

VideoDriver& TerminalHost::video() { return backend_->screen; }
KeyboardSource& TerminalHost::keyboard() { return backend_->input; }
MouseSource& TerminalHost::mouse() { return backend_->input; }

// Ctrl-Break and the close event are handled where they arrive (the control
// handler restores the console), so nothing waits to be attended to here.
void TerminalHost::ServiceSignals() {}

}  // namespace keb
