// The keyboard and mouse on a terminal: reads the tty, decodes it with
// TerminalInputDecoder, hands keys out as PC pairs and mouse reports to the
// installed notification routine (synchronously, from inside KeyWaiting and
// WaitForInput). The screen rules on input (Ctrl-L, input held while the
// screen cannot be seen) are RuledInput's, above this class.
//
// It owns neither the tty nor its modes: the terminal back end gives it the
// descriptor, a wake descriptor (the self-pipe its signal handlers write to)
// and the hooks below, so this class does not depend on the back end.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/vt/terminal_input.h"
#include "platform/screen_placement.h"

namespace keb {

struct TerminalKeyboardHooks {
  // The wake descriptor became readable; must read it empty (it is read
  // empty here when no hook is given).
  std::function<void()> wake;
  // Switches the terminal's button-event mouse tracking with SGR reports on
  // or off; when not given, the sequences are written to the tty here.
  std::function<void(bool on)> mouseTracking;
  // The terminal went away (end of file or a read error on the tty).
  std::function<void()> hangup;
  // The terminal answered the kitty keyboard protocol's query: push its
  // flags (and pop them on every way out); when not given, the push is
  // written to the tty here.
  std::function<void()> kittyKeys;
  // The screen cell under the terminal cell of a mouse report
  // (ScreenPlacement::kOffScreen outside the screen); positions pass as they
  // are when it is not given.
  std::function<ScreenCell(int row, int col)> mouseCell;
  // A key in the kitty protocol's or xterm's extended form was the tty's
  // interrupt, quit or suspend character, which the tty would have turned
  // into this signal had it come as that byte; when not given, the signal
  // goes to the process group here, as the tty sends it.
  std::function<void(int sig)> signal;
};

class TerminalKeyboard : public KeyboardSource, public MouseSource {
 public:
  // How long a lone ESC waits to become the start of a sequence.
  static constexpr int kEscTimeoutMs = 40;
  // How long the rest of a started sequence may take to arrive.
  static constexpr int kSequenceTimeoutMs = 500;
  // The quiet period of DrainInput. A report the terminal sent before it
  // saw tracking go off is already on its way; a few milliseconds cover a
  // local terminal, and leaving stays prompt.
  static constexpr int kDrainQuietMs = 5;
  // DrainInput's bound while reports keep coming.
  static constexpr int kDrainLimitMs = 200;

  TerminalKeyboard(int ttyFd, int wakeFd, TerminalKeyboardHooks hooks = {});

  // KeyboardSource.
  bool KeyWaiting() override;
  KeyPair ReadKey() override;
  // Also ends when a half-received sequence is due to be settled (a lone
  // ESC after kEscTimeoutMs).
  void WaitForInput(int timeoutMs) override;
  // Unknown until the terminal answers the queries; Legacy after the device
  // attributes came without a kitty answer, ModifiedKeys once a key came in
  // xterm's extended form, KittyProtocol after the kitty answer.
  KeyEncoding Encoding() const override { return encoding_; }

  // MouseSource. There is no pointer to show in a terminal. Remove switches
  // tracking off and then drains the input (it is only called on the way out).
  bool Install(MouseNotifyFn notify, void* context) override;
  void Remove() override;
  void Show() override {}
  void Hide() override {}

  // Reads and throws away what the terminal still sends (mouse reports in
  // flight) until it has been quiet for kDrainQuietMs, so none of it lands
  // in the shell. For the way out, while the tty is still raw. Only after
  // mouse tracking was on, and once: otherwise nothing is on its way and the
  // input is only read empty.
  void DrainInput();

  bool hungUp() const { return hungUp_; }

  using Steady = std::chrono::steady_clock;
  // Milliseconds left at now before a half-received sequence whose last
  // byte came at lastByte is settled: kEscTimeoutMs after a lone ESC,
  // kSequenceTimeoutMs after the start of a longer sequence; 0 when due.
  static int MsUntilSettle(bool onlyEsc, Steady::time_point lastByte, Steady::time_point now);

 private:

  // Waits up to ms for the tty or the wake descriptor, then reads what came.
  void WaitAndRead(int ms);
  void ReadTty();
  void Deliver();
  // The signal the tty sends for the character ch (0 when none: the tty
  // does not make signals, or ch is none of its signal characters).
  int SignalOfCharacter(uint8_t ch) const;
  // Milliseconds left before the pending sequence is settled.
  int MsUntilSettle() const;
  void Settle();
  // Settles a half-received sequence whose time is up, when no key waits.
  void SettleIfDue();
  void SetTracking(bool on);

  int tty_;
  int wake_;
  TerminalKeyboardHooks hooks_;
  TerminalInputDecoder decoder_;
  std::vector<InputItem> items_;
  std::deque<KeyPair> keys_;
  Steady::time_point lastByte_{};
  MouseNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
  bool hungUp_ = false;
  // Mouse tracking was switched on since the last drain.
  bool drainNeeded_ = false;
  KeyEncoding encoding_ = KeyEncoding::Unknown;
};

}  // namespace keb
