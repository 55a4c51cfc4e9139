// The console calls themselves. The console is taken on the first Open:
// when the program has none, its reason goes to the error stream and the
// program ends with status 1, as on a terminal.
#pragma once

#include "platform/console.h"
#include "platform/windows/console_api.h"

namespace keb {

class WinConsole : public ConsoleApi {
 public:
  WinConsole(Console& console, ProgramExit& exit) : console_(console), exit_(exit) {}
  ~WinConsole() override;
  WinConsole(const WinConsole&) = delete;
  WinConsole& operator=(const WinConsole&) = delete;

  bool Open() override;
  bool WindowSize(int* rows, int* cols) override;
  bool EnterScreen(int rows, int cols) override;
  void LeaveScreen() override;
  bool WriteCells(const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT to) override;
  bool SetCursor(COORD at) override;
  bool SetCursorShape(DWORD percent, bool visible) override;
  bool WaitInput(DWORD ms) override;
  DWORD PendingInput() override;
  DWORD ReadInput(INPUT_RECORD* records, DWORD n) override;

  static const char* FailureText() { return "kebcolor: needs a console to run in.\n"; }

 private:
  // Sets the program's input mode (again, after the screen was left).
  void TakeInput();

  Console& console_;
  ProgramExit& exit_;
  bool open_ = false;
  bool inputTaken_ = false;
  HANDLE input_ = nullptr;
  DWORD inputMode_ = 0;
  HANDLE user_ = nullptr;
  DWORD userMode_ = 0;
  HANDLE own_ = nullptr;
};

}  // namespace keb
