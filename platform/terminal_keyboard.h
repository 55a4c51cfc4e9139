// The keyboard and mouse on a terminal: reads the tty, decodes it with
// TerminalInputDecoder, hands keys out as PC pairs and mouse reports to the
// installed notification routine (synchronously, from inside KeyWaiting).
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
#include "platform/terminal_input.h"

namespace keb {

struct TerminalKeyboardHooks {
  // Makes what was drawn visible; called before every wait.
  std::function<void()> flush;
  // The wake descriptor became readable; must read it empty (it is read
  // empty here when no hook is given).
  std::function<void()> wake;
  // Switches the terminal's button-event mouse tracking with SGR reports on
  // or off; when not given, the sequences are written to the tty here.
  std::function<void(bool on)> mouseTracking;
  // False while the program still has events queued: KeyWaiting then never
  // waits, so queued events are not held up. Not given: KeyWaiting does not
  // wait in the call after one that handed over a key or a mouse report.
  std::function<bool()> mayWait;
  // The terminal went away (end of file or a read error on the tty).
  std::function<void()> hangup;
};

class TerminalKeyboard : public KeyboardSource, public MouseSource {
 public:
  // How long an idle KeyWaiting waits for a byte before saying no.
  static constexpr int kIdleWaitMs = 30;
  // How long a lone ESC waits to become the start of a sequence.
  static constexpr int kEscTimeoutMs = 40;
  // How long the rest of a started sequence may take to arrive.
  static constexpr int kSequenceTimeoutMs = 500;

  TerminalKeyboard(int ttyFd, int wakeFd, TerminalKeyboardHooks hooks = {});

  // KeyboardSource.
  bool KeyWaiting() override;
  KeyPair ReadKey() override;

  // MouseSource. There is no pointer to show in a terminal. Remove switches
  // tracking off and then drains the input (it is only called on the way out).
  bool Install(MouseNotifyFn notify, void* context) override;
  void Remove() override;
  void Show() override {}
  void Hide() override {}

  // Reads and throws away what the terminal still sends (late replies, mouse
  // reports in flight) until it has been quiet for a moment, so none of it
  // lands in the shell. For the way out, while the tty is still raw.
  void DrainInput();

  bool mouseInstalled() const { return notify_ != nullptr; }
  bool hungUp() const { return hungUp_; }

 private:
  using Steady = std::chrono::steady_clock;

  // Waits up to ms for the tty or the wake descriptor, then reads what came.
  void WaitAndRead(int ms);
  void ReadTty();
  void Deliver();
  // Milliseconds left before a pending sequence is settled.
  int MsUntilSettle() const;
  void Settle();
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
  bool delivered_ = false;
};

}  // namespace keb
