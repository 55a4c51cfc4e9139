/*
 * Stands between a keyboard and a mouse and the library, holding at most one key read ahead in
 * next_. KeyWaiting fills next_ and ReadKey empties it. Mouse reports go another way: OnMouse
 * passes them to the routine that Install stored.
 */
#include "platform/ruled_input.h"

namespace keb {

bool RuledInput::KeyWaiting() {
  if (next_) return true;
  bool repaint = false;
  while (keyboard_.KeyWaiting()) {
    const KeyPair k = keyboard_.ReadKey();
    if (k.ch == kCtrlL.ch && k.scan == kCtrlL.scan) {
      repaint = true;
      continue;
    }
    next_ = k;
    break;
  }
  // The run has ended: a key came after it, or nothing more has arrived.
  if (repaint) screen_.Repaint();
  return next_.has_value();
}

KeyPair RuledInput::ReadKey() {
  if (!KeyWaiting()) return KeyPair{};
  const KeyPair k = *next_;
  next_.reset();
  return k;
}

void RuledInput::WaitForInput(int timeoutMs) {
  // A key in next_ has already left the keyboard, so waiting there could sleep past it.
  if (next_) return;
  keyboard_.WaitForInput(timeoutMs);
}

bool RuledInput::Install(MouseNotifyFn notify, void* context) {
  if (!notify) return false;
  // Stored before the source is installed, so a report during that call finds its routine.
  notify_ = notify;
  context_ = context;
  if (mouse_.Install(&RuledInput::OnMouse, this)) return true;
  notify_ = nullptr;
  context_ = nullptr;
  return false;
}

void RuledInput::Remove() {
  mouse_.Remove();
  notify_ = nullptr;
  context_ = nullptr;
}

void RuledInput::OnMouse(void* self, uint8_t buttons, uint16_t x, uint16_t y) {
  auto* input = static_cast<RuledInput*>(self);
  if (!input->notify_ || input->screen_.tooSmall()) return;
  if (input->cells_ == MouseCells::kScreen) {
    input->notify_(input->context_, buttons, x, y);
    return;
  }
  // Eight mouse units to a cell: with the screen's left edge at column 10, x = 96 is column 12 and
  // goes on as 16.
  const ScreenCell at = input->screen_.ScreenCellAt(y / 8, x / 8);
  input->notify_(input->context_, buttons, static_cast<uint16_t>(at.col * 8),
                 static_cast<uint16_t>(at.row * 8));
}

}  // namespace keb
