#include "platform/posix/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/posix/terminal_screen.h"
#include "platform/vt/terminal_modes.h"
#include "tests/platform/posix/pty.h"
#include "tests/support/terminal_model.h"

namespace keb {
namespace {

using test::ColourOf;
using test::Pty;
using test::TerminalModel;

constexpr int kDeadlineMs = Pty::kDeadlineMs;

std::string_view Enter() { return "\x1b[?1049h"; }
std::string_view Restore() { return TerminalSession::RestoreBytes(); }

void Put(CellScreen& s, int row, int col, std::string_view text, uint8_t attr) {
  s.PutTextAttr(row, col, reinterpret_cast<const uint8_t*>(text.data()), attr,
                static_cast<int>(text.size()));
}

bool Cooked(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO); }

// The restore bytes (with the kitty flags' pop when they were pushed) arrived
// after the last entering of full-screen mode.
bool RestoredAtEnd(const std::string& out, bool kitty = false) {
  std::size_t enter = out.rfind(Enter());
  std::size_t restore = out.rfind(TerminalSession::RestoreBytes(kitty));
  return enter != std::string::npos && restore != std::string::npos && restore > enter;
}

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// The session leaves full-screen mode with the modes table's resets.
TEST(TerminalSession, RestoresWithEveryResetOfTheModesTable) {
  EXPECT_EQ(TerminalSession::RestoreBytes(),
            "\x1b[>4m\x1b[0m\x1b[?1002l\x1b[?1006l\x1b[?1000l\x1b[?1l\x1b>\x1b[?7h\x1b[?25h"
            "\x1b[?1049l");
  EXPECT_EQ(TerminalSession::RestoreBytes(), FullScreenRestoreBytes());
}

TEST(TerminalSession, OpensOnlyOnALargeEnoughTerminal) {
  struct Case {
    int rows, cols, result, gridRows;
  } cases[] = {
      {24, 79, TERMINAL_TOO_SMALL, 0}, {23, 80, TERMINAL_TOO_SMALL, 0},
      {24, 80, TERMINAL_OK, 24},       {30, 132, TERMINAL_OK, 30},
      {60, 80, TERMINAL_OK, 50},
  };
  for (const auto& c : cases) {
    Pty pty(c.rows, c.cols);
    ASSERT_TRUE(pty.ok());
    TerminalSession session;
    EXPECT_EQ(session.Attach(pty.slave), c.result) << c.rows << "x" << c.cols;
    if (c.result == TERMINAL_OK) {
      EXPECT_EQ(session.gridRows(), c.gridRows);
      EXPECT_EQ(session.gridCols(), 80);
    }
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalSession onPipe;
  EXPECT_EQ(onPipe.Attach(fds[0]), TERMINAL_NONE);
  close(fds[0]);
  close(fds[1]);
  EXPECT_NE(std::string(TerminalSession::FailureText(TERMINAL_TOO_SMALL)).find("80 columns"),
            std::string::npos);
}

TEST(TerminalScreen, InitDrawsAndShutdownHandsTheTerminalBack) {
  Pty pty(30, 100);
  ASSERT_TRUE(pty.ok());
  termios before = pty.Settings();
  ASSERT_TRUE(Cooked(before));
  TerminalSession session;
  ASSERT_EQ(session.Attach(pty.slave), TERMINAL_OK);
  TerminalScreen screen(session);
  EXPECT_EQ(screen.rows(), 30);
  EXPECT_EQ(screen.cols(), 80);

  PaletteTable mono, colour;
  PaletteTable* active = nullptr;
  EXPECT_EQ(screen.VideoInit(&mono, &colour, false, &active), 6);
  EXPECT_EQ(active, &colour);
  termios raw = pty.Settings();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO));
  EXPECT_TRUE(raw.c_lflag & ISIG);

  Put(screen, 0, 0, "KEBColor", 0x70);
  Put(screen, 29, 72, "\x01\x02\x7f end", 0x1E);
  screen.SetCursorPosition(29, 79);
  screen.ShowCursor();
  screen.Flush();
  TerminalModel model(30, 100);
  model.Feed(pty.Read());
  ASSERT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_TRUE(model.altScreen);
  EXPECT_FALSE(model.autowrap);
  EXPECT_TRUE(model.cursorVisible);
  // 100 columns: the screen stands 10 columns in.
  EXPECT_EQ(model.row(), 29);
  EXPECT_EQ(model.col(), 10 + 79);
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(model.At(0, 10 + c).glyph, Cp437ToUnicode(screen.CharAt(0, c)));
    EXPECT_EQ(model.At(29, 10 + c).colour, ColourOf(screen.AttrAt(29, c)));
  }
  EXPECT_EQ(model.At(29, 10 + 72).glyph, U'\u263A');
  EXPECT_EQ(model.At(29, 9).colour, ColourOf(0x00));
  EXPECT_EQ(model.At(0, 90).colour, ColourOf(0x00));

  screen.Flush();
  EXPECT_EQ(pty.Read(), "");

  screen.SetMouseTracking(true);
  EXPECT_EQ(pty.Read(), "\x1b[?1002h\x1b[?1006h");

  screen.VideoShutdown();
  std::string out = pty.Read();
  EXPECT_EQ(out, Restore());
  model.Feed(out);
  EXPECT_FALSE(model.altScreen);
  EXPECT_TRUE(model.autowrap);
  EXPECT_TRUE(model.cursorVisible);
  termios after = pty.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);

  Put(screen, 5, 5, "late", 0x07);
  screen.Flush();
  EXPECT_EQ(pty.Read(), "");
}

TEST(TerminalScreen, ResizeRepaintsAtEverySizeThatHoldsTheScreen) {
  Pty pty(30, 100);
  ASSERT_TRUE(pty.ok());
  TerminalSession session;
  ASSERT_EQ(session.Attach(pty.slave), TERMINAL_OK);
  TerminalScreen screen(session);
  PaletteTable a, b;
  PaletteTable* active = nullptr;
  screen.VideoInit(&a, &b, false, &active);
  for (int r = 0; r < 30; ++r) Put(screen, r, 0, std::string(80, static_cast<char>('A' + r % 26)), 0x17);
  screen.Flush();
  pty.Read();

  auto resizeAndCheck = [&](int rows, int cols) {
    pty.Resize(rows, cols);
    raise(SIGWINCH);
    ASSERT_TRUE(WaitReadable(screen.wakeFd(), kDeadlineMs));
    screen.ServiceSignals();
    EXPECT_FALSE(WaitReadable(screen.wakeFd(), 0));
    TerminalModel model(rows, cols);
    model.autowrap = false;
    model.Feed(pty.Read());
    ASSERT_TRUE(model.faults.empty()) << model.faults.front();
    EXPECT_EQ(model.clears, 1);
    const int top = std::max(rows - 30, 0) / 2, left = std::max(cols - 80, 0) / 2;
    for (int r = 0; r < std::min(rows, 30); ++r)
      for (int c = 0; c < std::min(cols, 80); ++c)
        ASSERT_EQ(model.At(top + r, left + c).glyph, char32_t(screen.CharAt(r, c)))
            << r << "," << c;
    // The mouse finds the screen where it now stands.
    EXPECT_EQ(screen.ScreenCellAt(top, left), (ScreenCell{0, 0}));
  };
  resizeAndCheck(30, 80);
  resizeAndCheck(30, 100);
  resizeAndCheck(41, 121);
  EXPECT_EQ(screen.rows(), 30);
}

// The screen's size and place on terminals of every shape, and where clicks
// land: the cells at the screen's corners are its corners, and a click just
// outside it, in the margin, is on no screen cell.
TEST(TerminalScreen, StandsCentredOnALargerTerminalAndMapsClicksBack) {
  struct Case {
    int cols, rows;       // the terminal
    int screenRows;       // the screen (always 80 columns)
    int top, left;        // where it stands
  } cases[] = {
      {80, 24, 24, 0, 0},   {80, 25, 25, 0, 0},   {80, 50, 50, 0, 0},  {81, 25, 25, 0, 0},
      {82, 25, 25, 0, 1},   {100, 30, 30, 0, 10}, {101, 31, 31, 0, 10}, {80, 51, 50, 0, 0},
      {99, 53, 50, 1, 9},   {133, 55, 50, 2, 26}, {200, 60, 50, 5, 60},
  };
  constexpr int kOff = ScreenPlacement::kOffScreen;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
    Pty pty(k.rows, k.cols);
    ASSERT_TRUE(pty.ok());
    TerminalSession session;
    ASSERT_EQ(session.Attach(pty.slave), TERMINAL_OK);
    TerminalScreen screen(session);
    ASSERT_EQ(screen.rows(), k.screenRows);
    ASSERT_EQ(screen.cols(), 80);
    PaletteTable a, b;
    PaletteTable* active = nullptr;
    screen.VideoInit(&a, &b, false, &active);
    screen.FillRect({0, 0, k.screenRows, 80}, 0xB1, 0x1F);
    Put(screen, 0, 0, "<", 0x4E);
    Put(screen, k.screenRows - 1, 79, ">", 0x4E);
    // A large terminal's first paint is more than the pseudo-terminal holds:
    // it is read while it is written.
    std::string out;
    std::thread reader([&] { out = pty.Read(300); });
    screen.Flush();
    reader.join();
    TerminalModel model(k.rows, k.cols);
    model.Feed(out);
    ASSERT_TRUE(model.faults.empty()) << model.faults.front();

    // Drawn where it stands, black on black all around.
    const int bottom = k.top + k.screenRows - 1, right = k.left + 79;
    EXPECT_EQ(model.At(k.top, k.left).glyph, U'<');
    EXPECT_EQ(model.At(bottom, right).glyph, U'>');
    for (int r = 0; r < k.rows; ++r)
      for (int c = 0; c < k.cols; ++c) {
        const bool onScreen = r >= k.top && r <= bottom && c >= k.left && c <= right;
        ASSERT_EQ(model.At(r, c).colour, ColourOf(onScreen ? screen.AttrAt(r - k.top, c - k.left)
                                                           : 0x00))
            << r << "," << c;
        ASSERT_TRUE(model.At(r, c).written) << r << "," << c;
      }

    // Clicks: the corners, and one step outside each edge where there is room.
    EXPECT_EQ(screen.ScreenCellAt(k.top, k.left), (ScreenCell{0, 0}));
    EXPECT_EQ(screen.ScreenCellAt(bottom, right), (ScreenCell{k.screenRows - 1, 79}));
    EXPECT_EQ(screen.ScreenCellAt(k.top + 3, k.left + 40), (ScreenCell{3, 40}));
    const struct {
      int row, col;
      bool there;  // the terminal has this cell
    } outside[] = {
        {k.top, k.left - 1, k.left > 0},
        {bottom, right + 1, right + 1 < k.cols},
        {k.top - 1, k.left, k.top > 0},
        {bottom + 1, right, bottom + 1 < k.rows},
    };
    for (const auto& o : outside) {
      if (!o.there) continue;
      EXPECT_EQ(screen.ScreenCellAt(o.row, o.col), (ScreenCell{kOff, kOff}))
          << o.row << "," << o.col;
    }
    EXPECT_EQ(screen.ScreenCellAt(k.rows - 1, k.cols - 1),
              (k.rows == k.screenRows && k.cols == 80 ? ScreenCell{k.rows - 1, 79}
                                                      : ScreenCell{kOff, kOff}));
  }
}

// Smaller than the screen (80x25 here) the terminal shows only the notice;
// what is drawn meanwhile goes into the grid unseen, and growing back
// repaints every cell of it.
TEST(TerminalScreen, TooSmallShowsTheNoticeAndGrowingBackRepaintsAll) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  TerminalSession session;
  ASSERT_EQ(session.Attach(pty.slave), TERMINAL_OK);
  TerminalScreen screen(session);
  PaletteTable a, b;
  PaletteTable* active = nullptr;
  screen.VideoInit(&a, &b, false, &active);
  for (int r = 0; r < 25; ++r) Put(screen, r, 0, std::string(80, static_cast<char>('A' + r)), 0x17);
  screen.Flush();
  pty.Read();

  auto resize = [&](int rows, int cols) {
    pty.Resize(rows, cols);
    raise(SIGWINCH);
    ASSERT_TRUE(WaitReadable(screen.wakeFd(), kDeadlineMs));
    screen.ServiceSignals();
  };
  // Every row of the model, one after another.
  auto noticeRow = [](const TerminalModel& m) {
    std::string s;
    for (int r = 0; r < m.rows(); ++r)
      for (int c = 0; c < m.cols(); ++c) s += static_cast<char>(m.At(r, c).glyph);
    return s;
  };

  resize(20, 70);
  EXPECT_TRUE(screen.tooSmall());
  TerminalModel small(20, 70);
  small.autowrap = false;
  small.Feed(pty.Read());
  ASSERT_TRUE(small.faults.empty()) << small.faults.front();
  EXPECT_EQ(small.clears, 1);
  EXPECT_NE(noticeRow(small).find("80x25"), std::string::npos) << noticeRow(small);
  EXPECT_NE(noticeRow(small).find("70x20"), std::string::npos) << noticeRow(small);
  EXPECT_EQ(small.At(0, 0).glyph, U' ');

  // Drawing goes on unseen; a repaint (Ctrl-L) shows the notice again.
  Put(screen, 3, 5, "CHANGED", 0x4E);
  screen.Flush();
  EXPECT_EQ(pty.Read(), "");
  screen.Repaint();
  TerminalModel again(20, 70);
  again.autowrap = false;
  again.Feed(pty.Read());
  EXPECT_EQ(noticeRow(again), noticeRow(small));

  // Smaller still: the notice names the new size.
  resize(10, 40);
  TerminalModel smaller(10, 40);
  smaller.autowrap = false;
  smaller.Feed(pty.Read());
  ASSERT_TRUE(smaller.faults.empty()) << smaller.faults.front();
  EXPECT_NE(noticeRow(smaller).find("40x10"), std::string::npos) << noticeRow(smaller);

  resize(25, 80);
  EXPECT_FALSE(screen.tooSmall());
  TerminalModel back(25, 80);
  back.autowrap = false;
  back.Feed(pty.Read());
  ASSERT_TRUE(back.faults.empty()) << back.faults.front();
  EXPECT_EQ(back.clears, 1);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(back.At(r, c).glyph, char32_t(screen.CharAt(r, c))) << r << "," << c;
      ASSERT_EQ(back.At(r, c).colour, ColourOf(screen.AttrAt(r, c))) << r << "," << c;
    }
}

// Runs body in a child that has the pseudo-terminal as its controlling
// terminal; the result is the child's wait status, and out gets everything it
// wrote.
int RunInChild(Pty& pty, std::string& out, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    pty.BecomeControllingTerminal();
    pty.TakeAsStandardStreams();
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    _exit(body());
  }
  int status = -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
  for (;;) {
    out += pty.Read(20);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "child did not end";
      break;
    }
  }
  out += pty.Read(20);
  return status;
}

// The child's program: full screen on its terminal, a line drawn, then the
// event, then a bounded input loop that services the signals.
// With kitty, the terminal has answered the kitty keyboard query, so the
// flags are pushed before the event.
int ChildProgram(const std::function<void()>& event, bool kitty = false) {
  TerminalSession session;
  if (session.Open() != TERMINAL_OK) return 10;
  TerminalScreen screen(session);
  PaletteTable a, b;
  PaletteTable* active = nullptr;
  screen.VideoInit(&a, &b, false, &active);
  if (kitty) session.SetKittyKeys();
  Put(screen, 3, 3, "ALIVE", 0x1F);
  screen.Flush();
  event();
  for (int i = 0; i < 100; ++i) {
    WaitReadable(screen.wakeFd(), 100);
    screen.ServiceSignals();
  }
  return 3;
}

// Runs the child program with the event on a fresh terminal and checks that
// it drew its line, ended by the signal and handed the terminal back first.
void ExpectEndsBySignalRestored(int sig, const std::function<void()>& event, bool kitty = false) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  std::string out;
  int status = RunInChild(pty, out, [&] { return ChildProgram(event, kitty); });
  ASSERT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_NE(out.find("ALIVE"), std::string::npos) << sig;
  EXPECT_TRUE(RestoredAtEnd(out, kitty)) << sig;
  EXPECT_TRUE(Cooked(pty.Settings())) << sig;
  // The keyboard modes are as they were: queried once, modified keys back
  // at the default, the kitty flags pushed (when answered) and popped.
  TerminalModel model(25, 80);
  model.Feed(out);
  EXPECT_TRUE(model.faults.empty()) << sig << " " << model.faults.front();
  EXPECT_EQ(model.keyboardQueries, 1) << sig;
  EXPECT_EQ(model.attributeQueries, 1) << sig;
  EXPECT_EQ(model.modifiedKeys, 0) << sig;
  EXPECT_EQ(out.find(KittyKeysBytes(true)) != std::string::npos, kitty) << sig;
  EXPECT_TRUE(model.kittyFlags.empty()) << sig;
}

// Every way out pops the kitty keyboard flags the program pushed.
TEST(TerminalRestoreSignals, EveryWayOutPopsTheKittyFlags) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE})
    ExpectEndsBySignalRestored(sig, [&] { raise(sig); }, true);
  ExpectEndsBySignalRestored(SIGABRT, [] { std::abort(); }, true);
  for (bool viaExit : {true, false}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    std::string out;
    int status = RunInChild(pty, out, [viaExit] {
      if (viaExit) return ChildProgram([] { std::exit(1); }, true);
      // The normal end: the screen's shut-down.
      TerminalSession session;
      if (session.Open() != TERMINAL_OK) return 10;
      TerminalScreen screen(session);
      PaletteTable a, b;
      PaletteTable* active = nullptr;
      screen.VideoInit(&a, &b, false, &active);
      session.SetKittyKeys();
      screen.VideoShutdown();
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(RestoredAtEnd(out, true)) << viaExit;
    TerminalModel model(25, 80);
    model.Feed(out);
    EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    EXPECT_NE(out.find(KittyKeysBytes(true)), std::string::npos);
    EXPECT_TRUE(model.kittyFlags.empty()) << viaExit;
    EXPECT_EQ(model.modifiedKeys, 0);
  }
}

TEST(TerminalRestoreSignals, TerminationRestoresAndEndsByTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    ExpectEndsBySignalRestored(sig, [&] { raise(sig); });
  }
}

TEST(TerminalRestoreSignals, SecondTerminationSignalEndsABusyProgram) {
  ExpectEndsBySignalRestored(SIGTERM, [] {
    raise(SIGINT);
    raise(SIGTERM);
    // Busy: never back in the input loop.
    for (int i = 0; i < 50; ++i) usleep(100000);
    _exit(4);
  });
}

TEST(TerminalRestoreSignals, EverySignalThatEndsTheProgramRestoresFirst) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGRTMIN + 3}) {
    ExpectEndsBySignalRestored(sig, [&] { raise(sig); });
  }
}

TEST(TerminalRestoreSignals, TheFileSizeSignalIsIgnoredAndIgnoredSignalsStayIgnored) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  std::string out;
  int status = RunInChild(pty, out, [] {
    signal(SIGUSR2, SIG_IGN);
    return ChildProgram([] {
      raise(SIGXFSZ);
      raise(SIGUSR2);
      std::exit(6);
    });
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 6);
  EXPECT_TRUE(RestoredAtEnd(out));
}

TEST(TerminalRestoreSignals, CrashRestoresInTheHandlerAndReraises) {
  ExpectEndsBySignalRestored(SIGABRT, [] { std::abort(); });
}

TEST(TerminalRestoreSignals, ALongLeaveStringNeverCutsTheResets) {
  // A terminfo entry's rmacs of 300 bytes goes out whole, and every reset
  // after it: on leaving, and from the crash handler's record.
  std::string rmacs;
  for (int i = 0; i < 100; ++i) rmacs += "\x1b(B";
  auto expectRestored = [&](const std::string& out) {
    ASSERT_GE(out.size(), rmacs.size() + Restore().size());
    EXPECT_EQ(out.substr(out.size() - rmacs.size() - Restore().size()),
              rmacs + std::string(Restore()));
    TerminalModel model(25, 80);
    model.Feed(out);
    EXPECT_FALSE(model.altScreen);
    EXPECT_TRUE(model.autowrap);
    EXPECT_TRUE(model.cursorVisible);
  };
  {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    TerminalSession session;
    ASSERT_EQ(session.Attach(pty.slave), TERMINAL_OK);
    session.SetLeaveBytes(rmacs);
    ASSERT_TRUE(session.Enter());
    std::string out = pty.Read();
    session.Leave();
    out += pty.Read();
    SCOPED_TRACE("leaving");
    expectRestored(out);
    EXPECT_TRUE(Cooked(pty.Settings()));
  }
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  std::string out;
  int status = RunInChild(pty, out, [&] {
    TerminalSession session;
    if (session.Open() != TERMINAL_OK) return 10;
    session.SetLeaveBytes(rmacs);
    if (!session.Enter()) return 11;
    std::abort();
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  SCOPED_TRACE("crash");
  expectRestored(out);
  EXPECT_TRUE(Cooked(pty.Settings()));
}

TEST(TerminalRestoreSignals, ExitFromAnyPathRestores) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  std::string out;
  int status = RunInChild(pty, out, [] { return ChildProgram([] { std::exit(1); }); });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(RestoredAtEnd(out));
  EXPECT_TRUE(Cooked(pty.Settings()));
}

// Suspends the child program, checks the terminal is handed back, continues
// it, checks it is full-screen again, then ends it with SIGTERM; with kitty
// the kitty flags are pushed again on continuing and popped on each way out.
void CheckSuspendAndContinue(bool kitty) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  // A stop needs job control: the program runs in its own process group
  // under a session leader, as under a shell, and the leader reports to the
  // test through a pipe ("S" when stopped, then the final status).
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t leader = fork();
  if (leader == 0) {
    close(report[0]);
    pty.BecomeControllingTerminal();
    int go[2];
    if (pipe(go) != 0) _exit(20);
    pid_t program = fork();
    if (program == 0) {
      close(go[1]);
      setpgid(0, 0);
      char c;
      if (read(go[0], &c, 1) != 1) _exit(21);
      pty.TakeAsStandardStreams();
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      _exit(ChildProgram([] { raise(SIGTSTP); }, kitty));
    }
    setpgid(program, program);
    tcsetpgrp(pty.slave, program);
    if (write(go[1], "g", 1) != 1) _exit(22);
    int st = 0;
    if (waitpid(program, &st, WUNTRACED) != program || !WIFSTOPPED(st)) _exit(23);
    if (write(report[1], "S", 1) != 1 || write(report[1], &program, sizeof program) != sizeof program)
      _exit(24);
    waitpid(program, &st, 0);
    if (write(report[1], &st, sizeof st) != sizeof st) _exit(25);
    _exit(0);
  }
  close(report[1]);
  auto cleanup = [&] {
    kill(leader, SIGKILL);
    waitpid(leader, nullptr, 0);
    close(report[0]);
  };

  std::string out;
  ASSERT_TRUE(WaitReadable(report[0], kDeadlineMs)) << (cleanup(), "no stop");
  char stopped = 0;
  pid_t program = 0;
  ASSERT_EQ(read(report[0], &stopped, 1), 1);
  ASSERT_EQ(read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  ASSERT_TRUE(pty.ReadUntil(out, TerminalSession::RestoreBytes(kitty))) << (cleanup(), out);
  EXPECT_TRUE(RestoredAtEnd(out, kitty));
  EXPECT_TRUE(Cooked(pty.Settings()));

  std::size_t mark = out.size();
  kill(program, SIGCONT);
  ASSERT_TRUE(pty.ReadUntil(out, "ALIVE", mark)) << (cleanup(), out);
  EXPECT_NE(out.find(Enter(), mark), std::string::npos);
  EXPECT_EQ(out.find(KittyKeysBytes(true), mark) != std::string::npos, kitty);
  // The queries went out once, at the first entering.
  EXPECT_EQ(out.find(kKeyboardQueries, mark), std::string::npos);
  EXPECT_FALSE(pty.Settings().c_lflag & ICANON);

  kill(program, SIGTERM);
  int st = 0;
  ASSERT_TRUE(WaitReadable(report[0], kDeadlineMs)) << (cleanup(), "no end");
  ASSERT_EQ(read(report[0], &st, sizeof st), static_cast<ssize_t>(sizeof st));
  cleanup();
  out += pty.Read(20);
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM) << st;
  EXPECT_TRUE(RestoredAtEnd(out, kitty));
  EXPECT_TRUE(Cooked(pty.Settings()));
  TerminalModel model(25, 80);
  model.Feed(out);
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_TRUE(model.kittyFlags.empty());
  EXPECT_EQ(model.modifiedKeys, 0);
}

TEST(TerminalRestoreSignals, SuspendHandsTheTerminalBackAndContinueRepaints) {
  CheckSuspendAndContinue(false);
}

TEST(TerminalRestoreSignals, SuspendPopsTheKittyFlagsAndContinuePushesThemAgain) {
  CheckSuspendAndContinue(true);
}

}  // namespace
}  // namespace keb
