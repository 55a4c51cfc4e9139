/*
 * Drives a Windows console through two screen buffers: the user's, and one of the program's own
 * that EnterScreen creates and LeaveScreen closes. Open saves the input and output modes once, and
 * TakeInput arms the restore record before changing the input mode. LeaveScreen puts everything
 * back but keeps the console open, so a later Open or EnterScreen takes the input again and the
 * modes saved first stay the ones restored.
 */
#include "platform/windows/win_console.h"

#include "platform/windows/console_restore.h"

namespace keb {

WinConsole::~WinConsole() {
  LeaveScreen();
  // Closed after LeaveScreen, which still needs this handle to show the user's buffer again.
  if (user_) ::CloseHandle(user_);
}

bool WinConsole::Open() {
  if (open_) {
    TakeInput();
    return true;
  }
  input_ = ::GetStdHandle(STD_INPUT_HANDLE);
  // CONOUT$ reaches the console even when standard output is redirected.
  user_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // GetConsoleMode fails on a handle that is no console, so redirected input ends here too. open_
  // stays false, and the next call tries afresh.
  if (input_ == INVALID_HANDLE_VALUE || input_ == nullptr ||
      !::GetConsoleMode(input_, &inputMode_) || user_ == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(user_, &userMode_)) {
    if (user_ != INVALID_HANDLE_VALUE && user_) ::CloseHandle(user_);
    user_ = nullptr;
    return false;
  }
  open_ = true;
  TakeInput();
  return true;
}

void WinConsole::TakeInput() {
  if (inputTaken_) return;
  ArmConsoleRestore(ConsoleRestoreRecord{input_, inputMode_, user_, userMode_});
  // Processed input off: Ctrl-C arrives as a key. Extended flags without
  // QuickEdit: the mouse belongs to the program, not to text selection.
  ::SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
  inputTaken_ = true;
}

bool WinConsole::WindowSize(int* rows, int* cols) {
  // The window shows the program's buffer once it is there.
  HANDLE shown = own_ ? own_ : user_;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The window's edges are inclusive, hence the + 1 below: rows 0 to 24 make 25.
  if (!shown || !::GetConsoleScreenBufferInfo(shown, &info)) return false;
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  *cols = info.srWindow.Right - info.srWindow.Left + 1;
  return true;
}

bool WinConsole::EnterScreen(int rows, int cols) {
  Open();
  if (!own_) {
    own_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own_ == INVALID_HANDLE_VALUE) {
      own_ = nullptr;
      return false;
    }
  }
  COORD size{static_cast<SHORT>(cols), static_cast<SHORT>(rows)};
  // The window may first have to shrink inside the new size; either order
  // can fail on a console of another shape, so both are tried.
  SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  if (!::SetConsoleScreenBufferSize(own_, size)) {
    ::SetConsoleWindowInfo(own_, TRUE, &window);
    ::SetConsoleScreenBufferSize(own_, size);
  }
  ::SetConsoleWindowInfo(own_, TRUE, &window);
  // This call alone decides the result; a refused size does not stop the program's buffer from
  // being shown.
  return ::SetConsoleActiveScreenBuffer(own_) != 0;
}

void WinConsole::LeaveScreen() {
  if (!open_) return;
  if (user_) {
    ::SetConsoleActiveScreenBuffer(user_);
    ::SetConsoleMode(user_, userMode_);
  }
  if (own_) {
    ::CloseHandle(own_);
    own_ = nullptr;
  }
  if (inputTaken_) {
    ::SetConsoleMode(input_, inputMode_);
    inputTaken_ = false;
  }
  // Disarmed last, so the record stays in force until the console has been put back.
  DisarmConsoleRestore();
}

bool WinConsole::WriteCells(const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT to) {
  // The call writes the area it really used into its last argument; to is a copy, so the caller's
  // rectangle stays as it was.
  return own_ && ::WriteConsoleOutputW(own_, cells, size, from, &to) != 0;
}

bool WinConsole::SetCursor(COORD at) { return own_ && ::SetConsoleCursorPosition(own_, at) != 0; }

bool WinConsole::SetCursorShape(DWORD percent, bool visible) {
  CONSOLE_CURSOR_INFO info{percent, visible ? TRUE : FALSE};
  return own_ && ::SetConsoleCursorInfo(own_, &info) != 0;
}

bool WinConsole::WaitInput(DWORD ms) {
  return open_ && ::WaitForSingleObject(input_, ms) == WAIT_OBJECT_0;
}

DWORD WinConsole::PendingInput() {
  DWORD n = 0;
  if (!open_ || !::GetNumberOfConsoleInputEvents(input_, &n)) return 0;
  return n;
}

DWORD WinConsole::ReadInput(INPUT_RECORD* records, DWORD n) {
  DWORD got = 0;
  // This call waits until there is at least one record; WaitInput and PendingInput tell beforehand
  // whether it would.
  if (!open_ || !::ReadConsoleInputW(input_, records, n, &got)) return 0;
  return got;
}

}  // namespace keb
