#include "platform/posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/vt/terminal_modes.h"
#include "platform/posix/write_all.h"

namespace keb {

namespace {

constexpr int kReadSize = 256;
// A flood of input (a large paste) is taken in slices, so one call stays short.
constexpr int kMaxReadsPerCall = 16;

void ReadEmpty(int fd) {
  char buf[64];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    if (::read(fd, buf, sizeof buf) <= 0) return;
  }
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int ttyFd, int wakeFd, TerminalKeyboardHooks hooks)
    : tty_(ttyFd), wake_(wakeFd), hooks_(std::move(hooks)) {}

bool TerminalKeyboard::KeyWaiting() {
  if (!keys_.empty()) return true;
  WaitAndRead(0);
  SettleIfDue();
  return !keys_.empty();
}

void TerminalKeyboard::WaitForInput(int timeoutMs) {
  if (!keys_.empty()) return;
  int wait = timeoutMs < 0 ? -1 : timeoutMs;
  if (decoder_.Pending()) {
    const int left = MsUntilSettle();
    if (left <= 0) {
      Settle();
      return;
    }
    if (wait < 0 || left < wait) wait = left;
  }
  WaitAndRead(wait);
  SettleIfDue();
}

KeyPair TerminalKeyboard::ReadKey() {
  if (keys_.empty()) return KeyPair{};
  KeyPair k = keys_.front();
  keys_.pop_front();
  return k;
}

bool TerminalKeyboard::Install(MouseNotifyFn notify, void* context) {
  if (!notify) return false;
  decoder_.ResetMouse();
  notify_ = notify;
  context_ = context;
  SetTracking(true);
  drainNeeded_ = true;
  return true;
}

// The mouse is removed only when input stops, on the way out: reports the
// terminal sent before tracking went off are read away here.
void TerminalKeyboard::Remove() {
  if (!notify_) return;
  SetTracking(false);
  notify_ = nullptr;
  context_ = nullptr;
  DrainInput();
}

void TerminalKeyboard::DrainInput() {
  if (tty_ >= 0 && !hungUp_ && !drainNeeded_) {
    // Nothing can be in flight: what has arrived is read away at once.
    char buf[kReadSize];
    for (int i = 0; i < kMaxReadsPerCall; ++i) {
      pollfd p{tty_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
      if (::read(tty_, buf, sizeof buf) <= 0) break;
    }
  } else if (tty_ >= 0 && !hungUp_) {
    drainNeeded_ = false;
    Steady::time_point start = Steady::now();
    char buf[kReadSize];
    for (;;) {
      int spent = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count());
      if (spent >= kDrainLimitMs) break;
      pollfd p{tty_, POLLIN, 0};
      int r = ::poll(&p, 1, kDrainQuietMs);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0 || !(p.revents & POLLIN)) break;
      if (::read(tty_, buf, sizeof buf) <= 0) break;
    }
  }
  decoder_ = TerminalInputDecoder();
  keys_.clear();
}

void TerminalKeyboard::WaitAndRead(int ms) {
  pollfd fds[2];
  int n = 0;
  int ttyIndex = -1, wakeIndex = -1;
  if (tty_ >= 0 && !hungUp_) {
    ttyIndex = n;
    fds[n++] = pollfd{tty_, POLLIN, 0};
  }
  if (wake_ >= 0) {
    wakeIndex = n;
    fds[n++] = pollfd{wake_, POLLIN, 0};
  }
  // Nothing left to watch: a wait without limit would never end.
  if (n == 0 && ms < 0) return;
  int r = ::poll(fds, static_cast<nfds_t>(n), ms);
  // A signal interrupts the wait as well as writing to the wake descriptor.
  bool woken = r < 0 && errno == EINTR;
  if (r > 0 && wakeIndex >= 0) woken = (fds[wakeIndex].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  if (woken) {
    if (hooks_.wake)
      hooks_.wake();
    else if (wake_ >= 0)
      ReadEmpty(wake_);
  }
  if (r <= 0) return;
  if (ttyIndex >= 0 && (fds[ttyIndex].revents & (POLLIN | POLLHUP | POLLERR))) ReadTty();
}

void TerminalKeyboard::ReadTty() {
  char buf[kReadSize];
  for (int i = 0; i < kMaxReadsPerCall; ++i) {
    ssize_t got = ::read(tty_, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      // End of file or a failing tty: stop watching it, so waits keep
      // sleeping instead of returning at once forever.
      hungUp_ = true;
      if (hooks_.hangup) hooks_.hangup();
      break;
    }
    lastByte_ = Steady::now();
    decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(got)), items_);
    Deliver();
    if (got < kReadSize) break;
    // Read on only when more is there, whether or not the tty blocks.
    pollfd p{tty_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
  }
}

void TerminalKeyboard::Deliver() {
  for (const InputItem& it : items_) {
    if (it.kind == InputItem::Kind::Reply) {
      if (it.reply == TerminalReply::KeyboardFlags && encoding_ != KeyEncoding::KittyProtocol) {
        encoding_ = KeyEncoding::KittyProtocol;
        if (hooks_.kittyKeys)
          hooks_.kittyKeys();
        else if (tty_ >= 0)
          WriteAll(tty_, KittyKeysBytes(true));
      } else if (it.reply == TerminalReply::DeviceAttributes &&
                 encoding_ == KeyEncoding::Unknown) {
        encoding_ = KeyEncoding::Legacy;
      }
      continue;
    }
    if (it.kind == InputItem::Kind::Key) {
      if (it.extended && encoding_ != KeyEncoding::KittyProtocol)
        encoding_ = KeyEncoding::ModifiedKeys;
      // Ctrl-C, Ctrl-\ and Ctrl-Z in the extended forms pass the tty's own
      // handling by; they act as they do when typed on any other terminal.
      if (int sig = it.extended ? SignalOfCharacter(it.key.ch) : 0) {
        if (hooks_.signal)
          hooks_.signal(sig);
        else
          ::kill(0, sig);
        continue;
      }
      keys_.push_back(it.key);
    } else if (notify_) {
      ScreenCell at{it.mouse.row, it.mouse.col};
      if (hooks_.mouseCell) at = hooks_.mouseCell(it.mouse.row, it.mouse.col);
      notify_(context_, it.mouse.buttons, static_cast<uint16_t>(at.col * 8),
              static_cast<uint16_t>(at.row * 8));
    }
  }
  items_.clear();
}

int TerminalKeyboard::SignalOfCharacter(uint8_t ch) const {
  termios t{};
  if (ch == 0 || tty_ < 0 || ::tcgetattr(tty_, &t) != 0 || !(t.c_lflag & ISIG)) return 0;
  if (ch == t.c_cc[VINTR]) return SIGINT;
  if (ch == t.c_cc[VQUIT]) return SIGQUIT;
  if (ch == t.c_cc[VSUSP]) return SIGTSTP;
  return 0;
}

int TerminalKeyboard::MsUntilSettle(bool onlyEsc, Steady::time_point lastByte,
                                    Steady::time_point now) {
  const int limit = onlyEsc ? kEscTimeoutMs : kSequenceTimeoutMs;
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastByte);
  return spent.count() >= limit ? 0 : limit - static_cast<int>(spent.count());
}

int TerminalKeyboard::MsUntilSettle() const {
  return MsUntilSettle(decoder_.OnlyEscPending(), lastByte_, Steady::now());
}

void TerminalKeyboard::SettleIfDue() {
  if (keys_.empty() && decoder_.Pending() && MsUntilSettle() <= 0) Settle();
}

void TerminalKeyboard::Settle() {
  decoder_.Timeout(items_);
  Deliver();
}

void TerminalKeyboard::SetTracking(bool on) {
  if (hooks_.mouseTracking) {
    hooks_.mouseTracking(on);
  } else if (tty_ >= 0) {
    WriteAll(tty_, MouseTrackingBytes(on));
  }
}

}  // namespace keb
