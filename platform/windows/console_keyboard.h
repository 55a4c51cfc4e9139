// The keyboard and mouse on a Windows console, from ReadConsoleInputW: key
// events become PC pairs (console_keys.h), mouse events go to the installed
// notification routine in units of 8 per console cell (synchronously, from
// inside KeyWaiting and WaitForInput; RuledInput maps them to the screen's
// cells), a change of the buffer's size is reported. Ctrl-C, a key while processed input is off, ends the program as
// the interrupt does on a terminal: the hook hands the console back first.
#pragma once

#include <deque>
#include <functional>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/windows/console_api.h"

namespace keb {

struct ConsoleKeyboardHooks {
  // The screen buffer's size changed (the window may have too).
  std::function<void()> resized;
  // Ctrl-C was typed.
  std::function<void()> interrupt;
};

class ConsoleKeyboard : public KeyboardSource, public MouseSource {
 public:
  // The largest console cell a mouse position in eighths of a cell holds.
  static constexpr int kMaxCell = 0xFFFF / 8;

  ConsoleKeyboard(ConsoleApi& api, ConsoleKeyboardHooks hooks = {});

  bool KeyWaiting() override;
  KeyPair ReadKey() override;
  void WaitForInput(int timeoutMs) override;
  KeyEncoding Encoding() const override { return KeyEncoding::Console; }

  // The console always has a mouse (the records come with the input).
  bool Install(MouseNotifyFn notify, void* context) override;
  void Remove() override;
  void Show() override {}
  void Hide() override {}

 private:
  // Reads the records that have arrived, without waiting.
  void ReadArrived();
  void Take(const INPUT_RECORD& record);
  void TakeMouse(const MOUSE_EVENT_RECORD& mouse);

  ConsoleApi& api_;
  ConsoleKeyboardHooks hooks_;
  std::deque<KeyPair> keys_;
  MouseNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
  DWORD buttons_ = 0;
};

}  // namespace keb
