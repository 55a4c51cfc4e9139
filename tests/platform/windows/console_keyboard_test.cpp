// The console keyboard and mouse against the in-memory console: keys queued
// as pairs, mouse records in units of 8 per cell, the resize and Ctrl-C
// hooks, and the waits it asks the console for.
#include "platform/windows/console_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/windows/fake_console_api.h"

namespace keb {
namespace {

using test::BufferSizeRecord;
using test::FakeConsoleApi;
using test::KeyRecord;
using test::MouseRecord;

// One call of the mouse routine as it arrived. The defaulted equality lets a whole vector of calls
// be compared in one EXPECT_EQ.
struct MouseSeen {
  uint8_t buttons;
  uint16_t x, y;
  bool operator==(const MouseSeen&) const = default;
};

// The mouse routine is a plain function, so its state comes through context, which must point to a
// vector of MouseSeen that stays alive until Remove.
void Note(void* context, uint8_t buttons, uint16_t x, uint16_t y) {
  static_cast<std::vector<MouseSeen>*>(context)->push_back(MouseSeen{buttons, x, y});
}

class ConsoleKeyboardTest : public ::testing::Test {
 protected:
  ConsoleKeyboardHooks Hooks() {
    ConsoleKeyboardHooks hooks;
    hooks.resized = [this] { ++resizes; };
    hooks.interrupt = [this] { ++interrupts; };
    return hooks;
  }
  // Drains the queue through KeyWaiting and ReadKey, giving each pair as character then scan code
  // in hex with a trailing space: 'a' at scan 0x1E becomes "611E ".
  std::string Keys() {
    std::string out;
    char pair[8];
    while (keys.KeyWaiting()) {
      KeyPair k = keys.ReadKey();
      std::snprintf(pair, sizeof pair, "%02X%02X ", k.ch, k.scan);
      out += pair;
    }
    return out;
  }
  // Members initialise in order of declaration, so api and both counters exist before keys, which
  // takes api and hooks that count into this fixture.
  FakeConsoleApi api;
  int resizes = 0;
  int interrupts = 0;
  ConsoleKeyboard keys{api, Hooks()};
};

TEST_F(ConsoleKeyboardTest, KeyPressesQueueAsPairsInOrderAndRepeat) {
  // Five records give five pairs: the release of A and the lone Shift give none, while Down with a
  // repeat count of 3 gives 0050 three times.
  api.input = {KeyRecord('A', 0x1E, L'a'), KeyRecord('A', 0x1E, L'a', 0, false),
               KeyRecord(VK_SHIFT, 0x2A, 0), KeyRecord(VK_DOWN, 0x50, 0, ENHANCED_KEY, true, 3),
               KeyRecord(VK_RETURN, 0x1C, L'\r')};
  EXPECT_EQ(Keys(), "611E 0050 0050 0050 0D1C ");
  EXPECT_FALSE(keys.KeyWaiting());
}

TEST_F(ConsoleKeyboardTest, MouseRecordsReachTheRoutineInEighthsOfACell) {
  std::vector<MouseSeen> seen;
  ASSERT_TRUE(keys.Install(Note, &seen));
  api.input = {
      MouseRecord(10, 5, 0, MOUSE_MOVED),                             // a plain move
      MouseRecord(10, 5, FROM_LEFT_1ST_BUTTON_PRESSED),               // press
      MouseRecord(12, 6, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED),  // drag
      MouseRecord(12, 6, 0),                                          // release
      MouseRecord(3, 2, RIGHTMOST_BUTTON_PRESSED),                    // right press
      MouseRecord(3, 2, RIGHTMOST_BUTTON_PRESSED | 0x00780000, MOUSE_WHEELED),
      MouseRecord(200, 90, FROM_LEFT_2ND_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED),
      MouseRecord(9000, 9000, FROM_LEFT_1ST_BUTTON_PRESSED),
  };
  // KeyWaiting is what reads the records, so the mouse routine runs inside this call. It returns
  // false because a mouse record never counts as a key.
  EXPECT_FALSE(keys.KeyWaiting());
  // Console cells (a larger window's too; the screen rules map them), up to
  // what eighths of a cell hold in 16 bits.
  constexpr uint16_t kMax = ConsoleKeyboard::kMaxCell * 8;
  // Eight records give six calls: the move with no button held and the wheel turn give none. Right
  // is 2 and middle 4, so both together are 6. Cell 9000 is held to kMaxCell first, since 9000 * 8
  // = 72000 would not fit in 16 bits.
  const std::vector<MouseSeen> expected = {{1, 80, 40},       {1, 96, 48},
                                           {0, 96, 48},       {2, 24, 16},
                                           {6, 200 * 8, 90 * 8}, {1, kMax, kMax}};
  EXPECT_EQ(seen, expected);

  keys.Remove();
  api.input = {MouseRecord(1, 1, FROM_LEFT_1ST_BUTTON_PRESSED)};
  EXPECT_FALSE(keys.KeyWaiting());
  EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(ConsoleKeyboardTest, ABufferSizeEventIsReported) {
  // The size record stands ahead of the key, so reading must go past it, calling the hook on the
  // way, to reach the B.
  api.input = {BufferSizeRecord(80, 30), KeyRecord('B', 0x30, L'b')};
  EXPECT_EQ(Keys(), "6230 ");
  EXPECT_EQ(resizes, 1);
}

TEST_F(ConsoleKeyboardTest, CtrlCIsNoKeyButTheInterrupt) {
  // PcKeyOf does give Ctrl-C a pair, 03 2E, so it is the keyboard that must keep it out of the
  // queue and call the hook instead. The plain c after it still queues.
  api.input = {KeyRecord('C', 0x2E, 0x03, LEFT_CTRL_PRESSED), KeyRecord('C', 0x2E, L'c')};
  EXPECT_EQ(Keys(), "632E ");
  EXPECT_EQ(interrupts, 1);
}

TEST_F(ConsoleKeyboardTest, WaitsKeepTheirDeadline) {
  // The fake returns at once, so only the requested times count: kNoTimeout must become INFINITE,
  // and 0 must stay a poll.
  keys.WaitForInput(250);
  keys.WaitForInput(KeyboardSource::kNoTimeout);
  keys.WaitForInput(0);
  EXPECT_EQ(api.waits, (std::vector<DWORD>{250, INFINITE, 0}));

  // The first wait asks the console a fourth time. KeyWaiting then takes the key into the
  // keyboard's own queue, where the console no longer knows of it, so a further endless wait there
  // could hang.
  api.input = {KeyRecord('Z', 0x2C, L'z')};
  keys.WaitForInput(KeyboardSource::kNoTimeout);
  EXPECT_TRUE(keys.KeyWaiting());
  // A key already waiting: no sleep.
  keys.WaitForInput(KeyboardSource::kNoTimeout);
  EXPECT_EQ(api.waits.size(), 4u);
  EXPECT_EQ(Keys(), "7A2C ");
}

}  // namespace
}  // namespace keb
