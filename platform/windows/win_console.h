// The console calls themselves. The console is taken on the first Open,
// which is false when the program has none (start-up then ends it, with the
// reason ConsoleScreen::FailureText).
#pragma once

#include "platform/windows/console_api.h"

namespace keb {

class WinConsole : public ConsoleApi {
 public:
  WinConsole() = default;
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

 private:
  // Sets the program's input mode (again, after the screen was left).
  void TakeInput();

  bool open_ = false;
  bool inputTaken_ = false;
  HANDLE input_ = nullptr;
  DWORD inputMode_ = 0;
  HANDLE user_ = nullptr;
  DWORD userMode_ = 0;
  HANDLE own_ = nullptr;
};

}  // namespace keb
