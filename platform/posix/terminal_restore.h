// Putting the terminal back from anywhere, signal handlers included.
//
// A TerminalRestore holds, ready before anything goes wrong, the bytes that
// undo the full-screen modes, the terminal settings to put back and the
// terminal's descriptor. While it is armed it is the process's one restore
// record: signal dispositions are process-wide, so the handlers and the exit
// hook reach it through a single process-wide pointer.
//
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restore at once in
// the handler, using only write and tcsetattr, and then re-raise the signal
// under the disposition it had before. SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGTSTP, SIGCONT and SIGWINCH are only noted, and a byte is written to the
// wake pipe so that a waiting poll returns; the main loop acts on them through
// TakePendingSignal. A second termination signal while the first is still
// unserved restores and ends the program from the handler, so a busy program
// can always be stopped. Every other signal whose default action ends the
// process (SIGUSR1, SIGALRM, SIGXCPU, SIGPIPE, the real-time signals, ...)
// restores in the handler and then ends the process by that default action,
// unless someone else handles or ignores it already. SIGXFSZ is ignored
// while armed: a write past the file-size limit then fails with EFBIG, which
// the program reports, instead of killing it with the terminal in
// full-screen mode. A normal exit (std::exit included) restores through an
// atexit hook.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace keb {

class TerminalRestore {
 public:
  TerminalRestore() = default;
  ~TerminalRestore();
  TerminalRestore(const TerminalRestore&) = delete;
  TerminalRestore& operator=(const TerminalRestore&) = delete;

  // Keeps the restore data (all of it, however long the terminal's own
  // strings in it are) and installs the handlers. Signals that were ignored
  // when the program started (SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP under
  // nohup or a shell without job control) stay ignored. False when another
  // record is armed.
  bool Arm(int ttyFd, const termios& saved, std::string_view restoreBytes, int wakeFd);
  // Replaces the restore bytes of an armed record (a mode set since Arm);
  // no handler sees them half written.
  void SetBytes(std::string_view restoreBytes);
  // Puts the previous signal dispositions back. Does not restore.
  void Disarm();
  bool armed() const;

  // Marks whether the terminal is in full-screen mode, i.e. whether Restore
  // has anything to undo.
  void SetFullScreen(bool on) { fullScreen_ = on ? 1 : 0; }
  bool fullScreen() const { return fullScreen_ != 0; }

  // Async-signal-safe. In full-screen mode: writes the restore bytes and puts
  // the saved settings back, then leaves full-screen mode.
  void Restore();

  // The next noted signal and clears it, 0 when none. Termination signals
  // come first, then SIGTSTP, SIGCONT, SIGWINCH.
  int TakePendingSignal();

  // Ends the process by the signal's default action (no atexit hooks, no
  // files touched); _exit(128 + sig) should the signal not end it.
  [[noreturn]] static void ReraiseDefault(int sig);

 private:
  static void OnCrash(int sig);
  static void OnNoted(int sig);
  static void OnFatal(int sig);
  // Whether sig is one of the signals above that end the process by
  // default and have no handler list of their own.
  static bool EndsByDefault(int sig);
  static void OnExit();
  static int NotedIndex(int sig);
  static int CrashIndex(int sig);

  static constexpr int kNoted[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
  static constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  static constexpr int kTerminations = 4;  // the first four of kNoted
  static constexpr int kNotedCount = sizeof(kNoted) / sizeof(kNoted[0]);
  static constexpr int kCrashCount = sizeof(kCrash) / sizeof(kCrash[0]);

  // Set by Arm, or by SetBytes with the signals held.
  std::string bytes_;
  int fd_ = -1;
  int wakeFd_ = -1;
  termios saved_{};
  volatile sig_atomic_t fullScreen_ = 0;
  volatile sig_atomic_t pending_[kNotedCount] = {};
  struct sigaction previousNoted_[kNotedCount] = {};
  bool installedNoted_[kNotedCount] = {};
  struct sigaction previousCrash_[kCrashCount] = {};
  bool installedCrash_[kCrashCount] = {};
  struct sigaction previousFatal_[NSIG] = {};
  bool installedFatal_[NSIG] = {};
  struct sigaction previousFileSize_ = {};
  bool ignoredFileSize_ = false;
};

}  // namespace keb
