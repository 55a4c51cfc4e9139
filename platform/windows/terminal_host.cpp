// The program's screen, keyboard and mouse on a Windows console. The screen
// and the keyboard exist from the start and take the console on their first
// real use, so the library's own drivers are these objects themselves.
#include "platform/terminal_host.h"

#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_restore.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/win_console.h"

namespace keb {

class TerminalHost::Backend {
 public:
  Backend(Console& console, ProgramExit& exit)
      : api(console, exit), screen(api), keyboard(api, Hooks()) {}

  WinConsole api;
  ConsoleScreen screen;
  ConsoleKeyboard keyboard;

 private:
  ConsoleKeyboardHooks Hooks() {
    ConsoleKeyboardHooks hooks;
    hooks.flush = [this] { screen.Flush(); };
    hooks.resized = [this] { screen.Repaint(); };
    // As the interrupt on a terminal: the console handed back, no file
    // touched, the status of a program ended by Ctrl-C.
    hooks.interrupt = [] {
      RestoreConsoleNow();
      ::ExitProcess(STATUS_CONTROL_C_EXIT);
    };
    return hooks;
  }
};

TerminalHost::TerminalHost(Console& console, ProgramExit& exit, TerminalProfile)
    : backend_(std::make_unique<Backend>(console, exit)) {}

TerminalHost::~TerminalHost() = default;

VideoDriver& TerminalHost::video() { return backend_->screen; }
KeyboardSource& TerminalHost::keyboard() { return backend_->keyboard; }
MouseSource& TerminalHost::mouse() { return backend_->keyboard; }

// Ctrl-Break and the close event are handled where they arrive (the control
// handler restores the console), so nothing waits to be attended to here.
void TerminalHost::ServiceSignals() {}

}  // namespace keb
