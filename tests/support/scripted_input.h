// Keyboard and mouse driven by a script of keys, mouse reports, empty waits
// and stages. A stage is a hook that runs when the program waits for input
// with everything before it in the script used: it can look at the screen
// and the state while a modal loop waits, and script what comes next. When
// the script is used up, a wait ends with the fallback key (Esc unless a
// test chooses another), so every modal loop ends the way a user would end
// it, without an exception crossing the library.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "tests/support/fake_clock.h"

namespace keb::test {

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

class ScriptedInput : public KeyboardSource, public MouseSource {
 public:
  using Hook = std::function<void()>;

  // A program that goes on waiting after fallbackLimit fallback keys in a
  // row ignores them: the test would never end, so it fails instead.
  struct LoopIgnoresFallback : std::runtime_error {
    LoopIgnoresFallback()
        : std::runtime_error("the program went on waiting after many fallback keys") {}
  };

  explicit ScriptedInput(FakeClock* clock = nullptr) : clock_(clock) {}

  void Key(KeyPair k) { Add({Item::Type::Key, k, 0, 0, 0, {}}); }
  void Keys(std::initializer_list<KeyPair> ks) {
    for (auto k : ks) Key(k);
  }
  void Text(const char* s) {
    while (*s) Key(keys::Char(*s++));
  }
  // A mouse report at a cell; delivered at the next poll when installed.
  void Mouse(uint8_t buttons, int col, int row) {
    Add({Item::Type::Mouse, {}, buttons, col, row, {}});
  }
  void Click(int col, int row, uint8_t button = 1) {
    Mouse(button, col, row);
    Mouse(0, col, row);
  }
  // One wait that ends without input (lets idle hooks run); what follows is
  // not seen before it. The clock moves on by hundredthsPerEmptyPoll, or to
  // the wait's end when that comes sooner.
  void Idle() { Add({Item::Type::Idle, {}, 0, 0, 0, {}}); }
  // A hook run at the wait that reaches it; the wait then ends without input
  // and without moving the clock. What the hook scripts comes right after
  // it, before any later stage.
  void Stage(Hook hook) {
    Item it{Item::Type::Stage, {}, 0, 0, 0, {}};
    it.hook = std::move(hook);
    Add(std::move(it));
  }
  bool Done() const { return script_.empty(); }
  std::size_t Left() const { return script_.size(); }
  std::size_t StagesLeft() const {
    std::size_t n = 0;
    for (const Item& it : script_) n += it.type == Item::Type::Stage ? 1 : 0;
    return n;
  }

  // The key a wait on a used-up script ends with.
  KeyPair fallback = keys::Esc;
  // Waits with a time limit on a used-up script last their whole time and
  // move the clock on (idle work that is due on time still happens); after
  // this many in a row, the fallback key comes. A wait without time limit
  // gets the fallback key at once.
  int emptyPollLimit = 20000;
  // Fallback keys in a row after which the program counts as ignoring them.
  int fallbackLimit = 1000;
  // Hundredths the clock moves on for each Idle.
  int hundredthsPerEmptyPoll = 2;
  // Runs at every wait, before the script moves on.
  Hook onWait;
  // The time limit of every WaitForInput call, in milliseconds, in order.
  std::vector<int> waits;
  // How many fallback keys the program has taken.
  int fallbacksTaken = 0;
  // What InputHeld answers (a terminal too small to show the screen).
  bool inputHeld = false;
  bool InputHeld() override { return inputHeld; }

  // KeyboardSource. Looking never moves the clock; only waiting does.
  bool KeyWaiting() override {
    if (script_.empty()) return fallbackDue_;
    Item& it = script_.front();
    if (it.type == Item::Type::Key) return true;
    if (it.type == Item::Type::Mouse) DeliverMouse();
    return false;
  }
  void WaitForInput(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (onWait) onWait();
    if (!script_.empty()) {
      emptyPolls_ = 0;
      const Item::Type type = script_.front().type;
      if (type == Item::Type::Idle) {
        Pop();
        int step = hundredthsPerEmptyPoll;
        if (timeoutMs >= 0 && Hundredths(timeoutMs) < step) step = Hundredths(timeoutMs);
        if (clock_) clock_->Advance(step);
      } else if (type == Item::Type::Stage) {
        RunStage();
      } else if (type == Item::Type::Mouse) {
        DeliverMouse();
      }
      return;
    }
    if (fallbackDue_) return;
    if (timeoutMs < 0 || ++emptyPolls_ > emptyPollLimit) {
      fallbackDue_ = true;
      return;
    }
    // Nothing comes: the wait lasts its whole time.
    if (clock_) clock_->Advance(Hundredths(timeoutMs));
  }
  KeyPair ReadKey() override {
    if (script_.empty()) {
      if (!fallbackDue_) return KeyPair{};
      fallbackDue_ = false;
      emptyPolls_ = 0;
      ++fallbacksTaken;
      if (++fallbacksInARow_ > fallbackLimit) throw LoopIgnoresFallback();
      return fallback;
    }
    if (script_.front().type != Item::Type::Key) return KeyPair{};
    KeyPair k = script_.front().key;
    Pop();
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
  struct Item {
    enum class Type { Key, Mouse, Idle, Stage } type;
    KeyPair key;
    uint8_t buttons = 0;
    int col = 0, row = 0;  // cells
    Hook hook;
  };

  static int Hundredths(int ms) { return (ms + 9) / 10; }
  // While a stage's hook runs, what it scripts goes in where the stage was.
  void Add(Item it) {
    if (insertAt_ < 0) {
      script_.push_back(std::move(it));
    } else {
      script_.insert(script_.begin() + insertAt_, std::move(it));
      ++insertAt_;
    }
  }
  void Pop() {
    script_.pop_front();
    fallbacksInARow_ = 0;
  }
  void RunStage() {
    Hook hook = std::move(script_.front().hook);
    Pop();
    const int outer = insertAt_;
    insertAt_ = 0;
    hook();
    insertAt_ = outer;
  }
  void DeliverMouse() {
    Item m = script_.front();
    Pop();
    emptyPolls_ = 0;
    if (notify_) notify_(context_, m.buttons, uint16_t(m.col * 8), uint16_t(m.row * 8));
  }

  FakeClock* clock_;
  std::deque<Item> script_;
  int emptyPolls_ = 0;
  bool fallbackDue_ = false;
  int fallbacksInARow_ = 0;
  int insertAt_ = -1;
  MouseNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace keb::test
