/*
 * Turns console input records into queued keys, mouse notifications and hook calls. KeyWaiting and
 * WaitForInput pull in what has arrived, and each record goes through Take, which queues keys for
 * ReadKey and passes mouse events to the installed callback. The hooks and the callback therefore
 * run inside those two calls, on the caller's thread.
 */
#include "platform/windows/console_keyboard.h"

#include <algorithm>

#include "platform/windows/console_keys.h"

namespace keb {

namespace {

constexpr DWORD kReadBatch = 64;
// Enough for what a paste delivers in one go, and a bound on one call.
constexpr int kMaxBatchesPerCall = 16;
constexpr KeyPair kCtrlC{0x03, 0x2E};

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(ConsoleApi& api, ConsoleKeyboardHooks hooks)
    : api_(api), hooks_(std::move(hooks)) {}

bool ConsoleKeyboard::KeyWaiting() {
  if (keys_.empty()) ReadArrived();
  return !keys_.empty();
}

KeyPair ConsoleKeyboard::ReadKey() {
  // Doesn't read the console itself: an empty queue gives a default KeyPair, so call KeyWaiting
  // first.
  if (keys_.empty()) return KeyPair{};
  KeyPair k = keys_.front();
  keys_.pop_front();
  return k;
}

void ConsoleKeyboard::WaitForInput(int timeoutMs) {
  if (!keys_.empty()) return;
  api_.Open();
  // Input that queues no key, such as a mouse move, ends the wait too; a negative timeout waits
  // without limit.
  if (api_.WaitInput(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs))) ReadArrived();
}

bool ConsoleKeyboard::Install(MouseNotifyFn notify, void* context) {
  api_.Open();
  notify_ = notify;
  context_ = context;
  buttons_ = 0;
  return true;
}

void ConsoleKeyboard::Remove() {
  notify_ = nullptr;
  context_ = nullptr;
}

void ConsoleKeyboard::ReadArrived() {
  api_.Open();
  INPUT_RECORD records[kReadBatch];
  for (int i = 0; i < kMaxBatchesPerCall; ++i) {
    // Asked before each read because ReadConsoleInputW blocks when nothing is there.
    const DWORD waiting = api_.PendingInput();
    if (waiting == 0) return;
    const DWORD got = api_.ReadInput(records, std::min(waiting, kReadBatch));
    if (got == 0) return;
    for (DWORD k = 0; k < got; ++k) Take(records[k]);
  }
}

void ConsoleKeyboard::Take(const INPUT_RECORD& record) {
  switch (record.EventType) {
    case KEY_EVENT: {
      std::optional<KeyPair> key = PcKeyOf(record.Event.KeyEvent);
      if (!key) return;
      // Without an interrupt hook the pair is queued like any other key.
      if (key->ch == kCtrlC.ch && key->scan == kCtrlC.scan && hooks_.interrupt) {
        hooks_.interrupt();
        return;
      }
      // A repeat count of 0 still gives one key; 3 gives three.
      const WORD repeat = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
      for (WORD i = 0; i < repeat; ++i) keys_.push_back(*key);
      return;
    }
    case MOUSE_EVENT:
      TakeMouse(record.Event.MouseEvent);
      return;
    case WINDOW_BUFFER_SIZE_EVENT:
      if (hooks_.resized) hooks_.resized();
      return;
    default:
      return;
  }
}

void ConsoleKeyboard::TakeMouse(const MOUSE_EVENT_RECORD& mouse) {
  // Returns before buttons_ changes, so a wheel turn can't pass for a press or release.
  if (mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return;
  // Left, right and middle: the console's first three bits are the mouse
  // driver's (bit 0 left, bit 1 right, bit 2 middle).
  const DWORD buttons =
      mouse.dwButtonState &
      (FROM_LEFT_1ST_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED | FROM_LEFT_2ND_BUTTON_PRESSED);
  const bool moved = mouse.dwEventFlags & MOUSE_MOVED;
  // Presses, releases and moves with a button held, as the mouse driver
  // reports them; a plain move is nothing.
  const bool report = moved ? buttons != 0 : buttons != buttons_;
  // Kept even when nothing is reported, so the next event is compared with the latest state.
  buttons_ = buttons;
  if (!report || !notify_) return;
  const int col = std::clamp<int>(mouse.dwMousePosition.X, 0, kMaxCell);
  const int row = std::clamp<int>(mouse.dwMousePosition.Y, 0, kMaxCell);
  notify_(context_, static_cast<uint8_t>(buttons), static_cast<uint16_t>(col * 8),
          static_cast<uint16_t>(row * 8));
}

}  // namespace keb
