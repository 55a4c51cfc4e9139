#include "platform/posix/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/posix/pty.h"

namespace keb {
namespace {

// The test's pseudo-terminal in raw mode, with the wake-up pipe that the
// signal handlers write to.
struct KeyboardPty : test::Pty {
  KeyboardPty() {
    Raw();
    if (::pipe(wake) != 0) wake[0] = wake[1] = -1;
  }
  ~KeyboardPty() {
    for (int fd : wake)
      if (fd >= 0) ::close(fd);
  }
  bool ok() const { return test::Pty::ok() && wake[0] >= 0; }
  int wake[2] = {-1, -1};
};

// Waits as the event layer does until a key is waiting, within a generous bound.
bool WaitForKey(TerminalKeyboard& kb) {
  for (int i = 0; i < 200; ++i) {
    if (kb.KeyWaiting()) return true;
    kb.WaitForInput(50);
  }
  return false;
}

struct MouseLog {
  struct Report {
    uint8_t buttons;
    uint16_t x, y;
  };
  static void Notify(void* self, uint8_t b, uint16_t x, uint16_t y) {
    static_cast<MouseLog*>(self)->reports.push_back({b, x, y});
  }
  std::vector<Report> reports;
};

TEST(TerminalKeyboard, SettleTimeIsCountedFromTheLastByte) {
  using Steady = TerminalKeyboard::Steady;
  using std::chrono::milliseconds;
  const Steady::time_point last{milliseconds(100000)};
  struct Case {
    bool onlyEsc;
    int sinceMs;
    int left;
  } cases[] = {
      {true, 0, 40},    {true, 1, 39},    {true, 39, 1},    {true, 40, 0},   {true, 5000, 0},
      {false, 0, 500},  {false, 40, 460}, {false, 499, 1},  {false, 500, 0}, {false, 900, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalKeyboard::MsUntilSettle(c.onlyEsc, last, last + milliseconds(c.sinceMs)),
              c.left)
        << c.onlyEsc << " " << c.sinceMs;
  }
}

TEST(TerminalKeyboard, TypedBytesBecomeKeyPairs) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  pty.Type("a\x1b[A\r");
  const KeyPair expected[] = {{0x61, 0x1E}, {0x00, 0x48}, {0x0D, 0x1C}};
  for (KeyPair want : expected) {
    ASSERT_TRUE(WaitForKey(kb));
    KeyPair k = kb.ReadKey();
    EXPECT_EQ(k.ch, want.ch);
    EXPECT_EQ(k.scan, want.scan);
  }
}

TEST(TerminalKeyboard, LoneEscBecomesEscAndAltStaysOneKey) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  pty.Type("\x1b");
  ASSERT_TRUE(WaitForKey(kb));
  KeyPair k = kb.ReadKey();
  EXPECT_EQ(k.ch, 0x1B);
  EXPECT_EQ(k.scan, 0x01);

  pty.Type("\x1bx");
  ASSERT_TRUE(WaitForKey(kb));
  k = kb.ReadKey();
  EXPECT_EQ(k.ch, 0x00);
  EXPECT_EQ(k.scan, 0x2D);
  EXPECT_FALSE(kb.KeyWaiting());
}

TEST(TerminalKeyboard, MouseReportSplitAcrossWritesIsOneReportAndNoKeys) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  MouseLog log;
  ASSERT_TRUE(kb.Install(&MouseLog::Notify, &log));
  EXPECT_EQ(pty.Read(), "\x1b[?1002h\x1b[?1006h");

  pty.Type("\x1b[<0;1");
  kb.WaitForInput(50);
  EXPECT_FALSE(kb.KeyWaiting());
  pty.Type("1;6M");
  for (int i = 0; i < 50 && log.reports.empty(); ++i) {
    kb.WaitForInput(50);
    EXPECT_FALSE(kb.KeyWaiting());
  }
  ASSERT_EQ(log.reports.size(), 1u);
  EXPECT_EQ(log.reports[0].buttons, 1);
  EXPECT_EQ(log.reports[0].x, 10 * 8);
  EXPECT_EQ(log.reports[0].y, 5 * 8);

  // What is still on its way when the mouse is removed is read away.
  pty.Type("\x1b[<0;4;4mq");
  kb.Remove();
  EXPECT_EQ(pty.Read(), "\x1b[?1002l\x1b[?1006l\x1b[?1000l");
  // With the mouse removed a report is dropped, and never typed.
  pty.Type("\x1b[<0;2;2Mz");
  ASSERT_TRUE(WaitForKey(kb));
  EXPECT_EQ(kb.ReadKey().ch, 'z');
  EXPECT_EQ(log.reports.size(), 1u);
}

TEST(TerminalKeyboard, MouseReportsComeInTheScreensCells) {
  // The back end's placement of an 80x30 screen centred on 100x34 cells: 2
  // rows down, 10 columns in.
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboardHooks hooks;
  const ScreenPlacement place = ScreenPlacement::On(34, 100, 30, 80);
  hooks.mouseCell = [&](int row, int col) { return place.ScreenCellAt(row, col); };
  TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);
  MouseLog log;
  ASSERT_TRUE(kb.Install(&MouseLog::Notify, &log));
  pty.Read();

  constexpr uint16_t kOff = ScreenPlacement::kOffScreen * 8;
  // Terminal column;row (1-based, as the report has them) and what the
  // library is given, 8 units per cell.
  const struct {
    const char* report;
    uint16_t x, y;
  } cases[] = {
      {"\x1b[<0;11;3M", 0, 0},              // the screen's top-left cell
      {"\x1b[<0;90;32m", 79 * 8, 29 * 8},   // its bottom-right cell
      {"\x1b[<0;51;13M", 40 * 8, 10 * 8},   // inside
      {"\x1b[<0;10;3m", kOff, kOff},        // the left margin
      {"\x1b[<0;91;32M", kOff, kOff},       // the right margin
      {"\x1b[<0;11;2m", kOff, kOff},        // the row above
      {"\x1b[<0;11;33M", kOff, kOff},       // the row below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report + 1);
    log.reports.clear();
    pty.Type(c.report);
    for (int i = 0; i < 50 && log.reports.empty(); ++i) kb.WaitForInput(50);
    ASSERT_EQ(log.reports.size(), 1u);
    EXPECT_EQ(log.reports[0].x, c.x);
    EXPECT_EQ(log.reports[0].y, c.y);
  }
  kb.Remove();
}

TEST(TerminalKeyboard, HooksWakeAndTracking) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  int wakes = 0;
  std::vector<bool> tracking;
  TerminalKeyboardHooks hooks;
  hooks.wake = [&] {
    ++wakes;
    char c;
    (void)!::read(pty.wake[0], &c, 1);
  };
  hooks.mouseTracking = [&](bool on) { tracking.push_back(on); };
  TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);

  EXPECT_FALSE(kb.KeyWaiting());
  kb.WaitForInput(0);
  kb.WaitForInput(1);
  EXPECT_EQ(wakes, 0);

  // A signal's wake-up ends a wait that has no time limit.
  ASSERT_EQ(::write(pty.wake[1], "s", 1), 1);
  kb.WaitForInput(KeyboardSource::kNoTimeout);
  EXPECT_EQ(wakes, 1);

  // A key typed ends it too, and a key waiting ends it before it starts.
  pty.Type("k");
  kb.WaitForInput(KeyboardSource::kNoTimeout);
  ASSERT_TRUE(kb.KeyWaiting());
  kb.WaitForInput(KeyboardSource::kNoTimeout);
  EXPECT_EQ(kb.ReadKey().ch, 'k');

  MouseLog log;
  kb.Install(&MouseLog::Notify, &log);
  kb.Remove();
  EXPECT_EQ(tracking, (std::vector<bool>{true, false}));
  EXPECT_EQ(pty.Read(), "");
}

TEST(TerminalKeyboard, LoneEscIsSettledWithinAWaitWithoutLimit) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  pty.Type("\x1b");
  // The first wait ends with the byte, the next one at the lone-Esc timeout:
  // a wait without limit must not sleep past it.
  for (int i = 0; i < 3 && !kb.KeyWaiting(); ++i) kb.WaitForInput(KeyboardSource::kNoTimeout);
  ASSERT_TRUE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadKey().scan, 0x01);
}

// Ctrl-L comes as the PC gives it; the screen rules above make it a repaint.
TEST(TerminalKeyboard, CtrlLComesAsItsPcPair) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  pty.Type("\x0c");
  ASSERT_TRUE(WaitForKey(kb));
  const KeyPair k = kb.ReadKey();
  EXPECT_EQ(k.ch, 0x0C);
  EXPECT_EQ(k.scan, 0x26);
}

TEST(TerminalKeyboard, HangupStopsReadingAndIsReported) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  int hangups = 0;
  TerminalKeyboardHooks hooks;
  hooks.hangup = [&] { ++hangups; };
  TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);
  ::close(pty.master);
  pty.master = -1;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(kb.KeyWaiting());
  EXPECT_TRUE(kb.hungUp());
  EXPECT_EQ(hangups, 1);
}

TEST(TerminalKeyboard, DrainInputDiscardsWhatIsStillComing) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboardHooks hooks;
  hooks.mouseTracking = [](bool) {};
  TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);
  MouseLog log;
  // Only after tracking was on can reports be in flight.
  ASSERT_TRUE(kb.Install(&MouseLog::Notify, &log));
  pty.Type("late\x1b[<0;3;3M\x1b[");
  kb.DrainInput();
  pty.Type("q");
  ASSERT_TRUE(WaitForKey(kb));
  EXPECT_EQ(kb.ReadKey().ch, 'q');
  EXPECT_FALSE(kb.KeyWaiting());
}

// The kitty keyboard protocol's answer turns it on (the push goes to the
// terminal, here without a hook, or to the hook) whenever it comes: at once,
// after keys, split across reads; the device attributes alone say the
// terminal has neither protocol; with no answer at all nothing changes. The
// answers are never keys.
TEST(TerminalKeyboard, AnswersToTheQueriesSetTheEncodingWheneverTheyCome) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    KeyEncoding encoding;
    int keys;
  } cases[] = {
      {"kitty answers", {"\x1b[?0u\x1b[?62;22c"}, KeyEncoding::KittyProtocol, 0},
      {"kitty answers after keys", {"ab", "\x1b[?0u\x1b[?62c"}, KeyEncoding::KittyProtocol, 2},
      {"kitty answer split", {"\x1b[?", "1", "u", "q"}, KeyEncoding::KittyProtocol, 1},
      {"attributes only", {"\x1b[?1;2c"}, KeyEncoding::Legacy, 0},
      {"attributes after keys", {"x", "\x1b[?1;2c", "y"}, KeyEncoding::Legacy, 2},
      {"xterm's modified key", {"\x1b[?1;2c", "\x1b[27;5;13~"}, KeyEncoding::ModifiedKeys, 1},
      {"tmux's modified key before the answer", {"\x1b[13;5u", "\x1b[?1;2c"},
       KeyEncoding::ModifiedKeys, 1},
      {"no answer", {"z"}, KeyEncoding::Unknown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool hooked : {false, true}) {
      KeyboardPty pty;
      ASSERT_TRUE(pty.ok());
      int pushes = 0;
      TerminalKeyboardHooks hooks;
      if (hooked) hooks.kittyKeys = [&pushes] { ++pushes; };
      TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);
      EXPECT_EQ(kb.Encoding(), KeyEncoding::Unknown);
      int keys = 0;
      for (const std::string& w : c.writes) {
        pty.Type(w);
        for (int i = 0; i < 10; ++i) {
          kb.WaitForInput(10);
          while (kb.KeyWaiting()) {
            kb.ReadKey();
            ++keys;
          }
        }
      }
      EXPECT_EQ(keys, c.keys);
      EXPECT_EQ(kb.Encoding(), c.encoding);
      const bool kitty = c.encoding == KeyEncoding::KittyProtocol;
      if (hooked) {
        EXPECT_EQ(pushes, kitty ? 1 : 0);
        EXPECT_EQ(pty.Read(), "");
      } else {
        EXPECT_EQ(pty.Read(), kitty ? "\x1b[>1u" : "");
      }
    }
  }
}

// With the protocol on, Esc comes as CSI 27 u: a key as soon as it is read,
// with no lone-Esc wait.
TEST(TerminalKeyboard, KittyEscIsAKeyAtOnce) {
  KeyboardPty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeyboard kb(pty.slave, pty.wake[0]);
  pty.Type("\x1b[?1u\x1b[27u");
  for (int i = 0; i < 200 && !kb.KeyWaiting(); ++i) {
    pollfd p{pty.slave, POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  // No wait of the keyboard's own ran: the key was there on reading.
  ASSERT_TRUE(kb.KeyWaiting());
  KeyPair k = kb.ReadKey();
  EXPECT_EQ(k.ch, 0x1B);
  EXPECT_EQ(k.scan, 0x01);
  EXPECT_EQ(kb.Encoding(), KeyEncoding::KittyProtocol);
}

// Ctrl-C, Ctrl-\ and Ctrl-Z in the kitty protocol or xterm's extended form
// never reach the tty as their bytes, so the tty sends no signal for them:
// the keyboard sends it, as the tty would have, and passes no key on. Where
// the tty makes no signals, they are keys as any other.
TEST(TerminalKeyboard, SignalCharactersInExtendedFormsActAsTheTtyWould) {
  struct Case {
    const char* what;
    const char* typed;
    bool ttySignals;
    int signal;
    KeyPair key;
  } cases[] = {
      {"kitty Ctrl-C", "\x1b[99;5u", true, SIGINT, {}},
      {"kitty Ctrl-Shift-C", "\x1b[99;6u", true, SIGINT, {}},
      {"kitty Ctrl-Z", "\x1b[122;5u", true, SIGTSTP, {}},
      {"kitty Ctrl-\\", "\x1b[92;5u", true, SIGQUIT, {}},
      {"xterm's Ctrl-C", "\x1b[27;5;99~", true, SIGINT, {}},
      {"kitty Ctrl-A stays a key", "\x1b[97;5u", true, 0, {0x01, 0x1E}},
      {"kitty Alt-C stays a key", "\x1b[99;3u", true, 0, {0x00, 0x2E}},
      {"kitty Ctrl-C where the tty makes no signals", "\x1b[99;5u", false, 0, {0x03, 0x2E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyboardPty pty;
    ASSERT_TRUE(pty.ok());
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
    if (c.ttySignals) t.c_lflag |= ISIG;
    ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &t), 0);
    std::vector<int> signals;
    TerminalKeyboardHooks hooks;
    hooks.kittyKeys = [] {};
    hooks.signal = [&signals](int sig) { signals.push_back(sig); };
    TerminalKeyboard kb(pty.slave, pty.wake[0], hooks);
    pty.Type(std::string("\x1b[?1u") + c.typed + "x");
    ASSERT_TRUE(WaitForKey(kb));
    std::vector<KeyPair> keys;
    while (kb.KeyWaiting()) keys.push_back(kb.ReadKey());
    if (c.signal) {
      EXPECT_EQ(signals, std::vector<int>{c.signal});
      ASSERT_EQ(keys.size(), 1u);
    } else {
      EXPECT_TRUE(signals.empty());
      ASSERT_EQ(keys.size(), 2u);
      EXPECT_EQ(keys[0].ch, c.key.ch);
      EXPECT_EQ(keys[0].scan, c.key.scan);
    }
    EXPECT_EQ(keys.back().ch, 'x');
  }
}

}  // namespace
}  // namespace keb
