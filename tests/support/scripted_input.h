// Keyboard and mouse driven by a script of keys and mouse reports.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "tests/support/fake_clock.h"

namespace keb {

// PC key pairs of the keys the overlay's key table uses.
namespace keys {
constexpr KeyPair Esc{0x1B, 0x01};
constexpr KeyPair Enter{0x0D, 0x1C};
constexpr KeyPair Backspace{0x08, 0x0E};
constexpr KeyPair Tab{0x09, 0x0F};
constexpr KeyPair ShiftTab{0x00, 0x0F};
constexpr KeyPair Up{0x00, 0x48};
constexpr KeyPair Down{0x00, 0x50};
constexpr KeyPair Left{0x00, 0x4B};
constexpr KeyPair Right{0x00, 0x4D};
constexpr KeyPair Home{0x00, 0x47};
constexpr KeyPair End{0x00, 0x4F};
constexpr KeyPair PgUp{0x00, 0x49};
constexpr KeyPair PgDn{0x00, 0x51};
constexpr KeyPair F1{0x00, 0x3B};
constexpr KeyPair AltX{0x00, 0x2D};
inline KeyPair Char(char c) { return KeyPair{static_cast<uint8_t>(c), 0}; }
}  // namespace keys

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted input ran out while the program waited") {}
};

class ScriptedInput : public KeyboardSource, public MouseSource {
 public:
  struct Item {
    enum class Type { Key, Mouse, Idle } type;
    KeyPair key;
    uint8_t buttons = 0;
    int col = 0, row = 0;  // cells
  };

  explicit ScriptedInput(FakeClock* clock = nullptr) : clock_(clock) {}

  void Key(KeyPair k) { script_.push_back({Item::Type::Key, k}); }
  void Keys(std::initializer_list<KeyPair> ks) {
    for (auto k : ks) Key(k);
  }
  void Text(const char* s) {
    while (*s) Key(keys::Char(*s++));
  }
  // A mouse report at a cell; delivered at the next poll when installed.
  void Mouse(uint8_t buttons, int col, int row) {
    script_.push_back({Item::Type::Mouse, {}, buttons, col, row});
  }
  void Click(int col, int row, uint8_t button = 1) {
    Mouse(button, col, row);
    Mouse(0, col, row);
  }
  // One wait that ends without input (lets idle hooks run); what follows is
  // not seen before it. The clock moves on by hundredthsPerEmptyPoll, or to
  // the wait's end when that comes sooner.
  void Idle() { script_.push_back({Item::Type::Idle, {}}); }
  bool Done() const { return script_.empty(); }
  std::size_t Left() const { return script_.size(); }

  // After this many waits in a row that find the script empty, it is
  // exhausted; so is a wait without time limit on an empty script, which
  // would never end.
  int emptyPollLimit = 20000;
  // Hundredths the clock moves on for each Idle.
  int hundredthsPerEmptyPoll = 2;
  // The time limit of every WaitForInput call, in milliseconds, in order.
  std::vector<int> waits;
  // What InputHeld answers (a terminal too small to show the screen).
  bool inputHeld = false;
  bool InputHeld() override { return inputHeld; }

  // KeyboardSource. Looking never moves the clock; only waiting does.
  bool KeyWaiting() override {
    if (script_.empty()) return false;
    Item& it = script_.front();
    if (it.type == Item::Type::Key) return true;
    if (it.type == Item::Type::Mouse) DeliverMouse();
    return false;
  }
  void WaitForInput(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (!script_.empty()) {
      emptyPolls_ = 0;
      const Item::Type type = script_.front().type;
      if (type == Item::Type::Idle) {
        script_.pop_front();
        int step = hundredthsPerEmptyPoll;
        if (timeoutMs >= 0 && Hundredths(timeoutMs) < step) step = Hundredths(timeoutMs);
        if (clock_) clock_->Advance(step);
      } else if (type == Item::Type::Mouse) {
        DeliverMouse();
      }
      return;
    }
    if (timeoutMs < 0 || ++emptyPolls_ > emptyPollLimit) throw ScriptExhausted();
    // Nothing comes: the wait lasts its whole time.
    if (clock_) clock_->Advance(Hundredths(timeoutMs));
  }
  KeyPair ReadKey() override {
    if (script_.empty() || script_.front().type != Item::Type::Key) return KeyPair{};
    KeyPair k = script_.front().key;
    script_.pop_front();
    return k;
  }

  // MouseSource.
  bool Install(MouseNotifyFn notify, void* context) override {
    if (!mousePresent) return false;
    notify_ = notify;
    context_ = context;
    return true;
  }
  void Remove() override { notify_ = nullptr; }
  void Show() override {}
  void Hide() override {}
  bool mousePresent = true;
  bool installed() const { return notify_ != nullptr; }

 private:
  static int Hundredths(int ms) { return (ms + 9) / 10; }
  void DeliverMouse() {
    Item m = script_.front();
    script_.pop_front();
    emptyPolls_ = 0;
    if (notify_) notify_(context_, m.buttons, uint16_t(m.col * 8), uint16_t(m.row * 8));
  }

  FakeClock* clock_;
  std::deque<Item> script_;
  int emptyPolls_ = 0;
  MouseNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace keb
