// The input rules every back end shares, between its keyboard and mouse and
// the library:
//  - Ctrl-L is no key: it repaints the screen, once for a run of them (a
//    repaint draws every cell, and thousands queued would take seconds);
//  - while the screen cannot be seen (the terminal is smaller than it),
//    mouse reports are dropped and InputHeld tells the event layer, which
//    then drops typed keys;
//  - mouse positions go on in the screen's cells (a cell around a centred
//    screen is on no screen): mapped here from the terminal's cells, or by
//    the source itself when its terminal may be wider than the mouse
//    driver's 16-bit positions hold (it then maps with
//    RuledScreen::ScreenCellAt).
// The back end's keyboard and mouse give only what arrived.
#pragma once

#include <optional>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/ruled_screen.h"

namespace keb {

class RuledInput : public KeyboardSource, public MouseSource {
 public:
  // Ctrl-L as the PC keyboard gives it.
  static constexpr KeyPair kCtrlL{0x0C, 0x26};

  // What the mouse source's positions count in.
  enum class MouseCells { kTerminal, kScreen };

  // All three must outlive this object.
  RuledInput(KeyboardSource& keyboard, MouseSource& mouse, RuledScreen& screen,
             MouseCells cells = MouseCells::kTerminal)
      : keyboard_(keyboard), mouse_(mouse), screen_(screen), cells_(cells) {}

  // KeyboardSource.
  bool KeyWaiting() override;
  KeyPair ReadKey() override;
  void WaitForInput(int timeoutMs) override;
  bool InputHeld() override { return screen_.tooSmall(); }
  KeyEncoding Encoding() const override { return keyboard_.Encoding(); }

  // MouseSource.
  bool Install(MouseNotifyFn notify, void* context) override;
  void Remove() override;
  void Show() override { mouse_.Show(); }
  void Hide() override { mouse_.Hide(); }

 private:
  static void OnMouse(void* self, uint8_t buttons, uint16_t x, uint16_t y);

  KeyboardSource& keyboard_;
  MouseSource& mouse_;
  RuledScreen& screen_;
  MouseCells cells_;
  std::optional<KeyPair> next_;
  MouseNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace keb
