// The controlling terminal: its descriptor, its settings, full-screen mode
// and the signals that concern it.
//
// Full-screen mode is: the alternate screen, the terminal cursor hidden,
// autowrap off (nothing written can scroll) and the input settings raw for
// the keyboard decoder: no echo, no line editing, no flow control, no CR/NL
// translation, 8-bit input, VMIN 1 and VTIME 0 (so read after poll says the
// descriptor is readable). ISIG stays on: Ctrl+C, Ctrl+\ and Ctrl+Z arrive as
// SIGINT, SIGQUIT and SIGTSTP, not as keys.
//
// Leaving it (Leave, a signal, a crash, or exit) resets every mode of the
// table in terminal_modes.h (attributes, mouse modes, cursor-key and keypad
// modes, autowrap, cursor, main screen) and puts the saved settings back.
//
// Interface for the keyboard and mouse sources:
//  - ttyFd(): the descriptor to poll and read keys from;
//  - wakeFd(): the read end of a pipe that the signal handlers write to; poll
//    it beside ttyFd() and, when it is readable or poll fails with EINTR,
//    call TerminalScreen::ServiceSignals(), which also drains it;
//  - SetMouseTracking(on): button-event tracking (1002) with SGR reports
//    (1006); kept across suspend and resume, always turned off on leaving;
//  - SetKittyKeys(): the terminal answered the kitty keyboard protocol's
//    query: its flags are pushed now and on every entering, and popped on
//    every way out.
//
// The first entering also sends kKeyboardQueries (terminal_modes.h).
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/posix/terminal_restore.h"

namespace keb {

enum : int {
  TERMINAL_OK = 0,
  TERMINAL_NONE = -1,       // no terminal to open
  TERMINAL_TOO_SMALL = -2,  // below 80 columns or 24 rows (or size unknown)
};

class TerminalSession {
 public:
  static constexpr int kMinRows = 24;
  static constexpr int kMaxRows = 50;
  static constexpr int kColumns = 80;

  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Opens the terminal (the controlling one by default) and checks its size.
  // Call before anything else is drawn; on failure FailureText is the
  // reason start-up ends with.
  int Open(const char* path = "/dev/tty");
  // The same on a descriptor already open (a pseudo-terminal in tests); the
  // caller keeps ownership of fd.
  int Attach(int fd);
  // One line (with its newline) that explains a failed Open.
  static const char* FailureText(int code);

  int ttyFd() const { return fd_; }
  int wakeFd() const { return wakeRead_; }
  // The screen the library gets: 80 columns and the terminal's rows at
  // opening, kept within 24..50.
  int gridRows() const { return gridRows_; }
  int gridCols() const { return kColumns; }
  // The terminal's size now; false when it cannot be read.
  bool QuerySize(int* rows, int* cols) const;

  // Enters full-screen mode (and arms the restore record). False when there
  // is no terminal or its settings cannot be read.
  bool Enter();
  // Writes the full-screen modes and raw settings again, for a terminal that
  // a shell may have reset while the program was stopped.
  void Reassert();
  // Leaves full-screen mode; nothing happens when not in it.
  void Leave();
  bool fullScreen() const { return restore_.fullScreen(); }

  // Bytes written on leaving before the restore bytes (the alternate
  // character set's leave string); set before Enter.
  void SetLeaveBytes(std::string bytes) { leaveBytes_ = std::move(bytes); }

  void SetMouseTracking(bool on);
  bool mouseTracking() const { return mouse_; }
  void SetKittyKeys();
  bool kittyKeys() const { return kittyKeys_; }

  // Writes all bytes to the terminal (retrying after signals; a terminal
  // that has gone away just loses them).
  void Write(std::string_view bytes);

  int TakePendingSignal() { return restore_.TakePendingSignal(); }
  void DrainWake();

  // The bytes that leave full-screen mode.
  static std::string_view RestoreBytes(bool kittyKeys = false);

 private:
  int Setup(int fd, bool owned);
  // What the restore record writes: the leave bytes and the resets.
  std::string RecordBytes() const;

  int fd_ = -1;
  bool ownsFd_ = false;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int gridRows_ = kMinRows;
  bool mouse_ = false;
  bool kittyKeys_ = false;
  bool queried_ = false;
  std::string leaveBytes_;
  termios saved_{};
  termios raw_{};
  TerminalRestore restore_;
};

}  // namespace keb
