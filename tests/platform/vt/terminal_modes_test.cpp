#include "platform/vt/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/terminal_model.h"

namespace keb {
namespace {

// What the terminal has always been sent; a change here changes what every
// user's terminal sees.
TEST(TerminalModes, DerivedBytesStayAsTheyWere) {
  struct Case {
    std::string got;
    std::string_view want;
  } cases[] = {
      // New beside what was always sent: the request for xterm's modified
      // keys (">4;2m") and its reset (">4m").
      {std::string(FullScreenRestoreBytes()),
       "\x1b[>4m\x1b[0m\x1b[?1002l\x1b[?1006l\x1b[?1000l\x1b[?1l\x1b>\x1b[?7h\x1b[?25h"
       "\x1b[?1049l"},
      // The kitty flags' pop only after their push, before the main screen.
      {std::string(FullScreenRestoreBytes(true)),
       "\x1b[>4m\x1b[0m\x1b[?1002l\x1b[?1006l\x1b[?1000l\x1b[?1l\x1b>\x1b[<u\x1b[?7h\x1b[?25h"
       "\x1b[?1049l"},
      {std::string(KittyKeysBytes(true)), "\x1b[>1u"},
      {std::string(KittyKeysBytes(false)), "\x1b[<u"},
      {std::string(kKeyboardQueries), "\x1b[?u\x1b[c"},
      {FullScreenEnterBytes(false), "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[>4;2m\x1b[0m\x1b[2J"},
      {FullScreenEnterBytes(true),
       "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[>4;2m\x1b[0m\x1b[2J\x1b[?1002h\x1b[?1006h"},
      {std::string(MouseTrackingBytes(true)), "\x1b[?1002h\x1b[?1006h"},
      {std::string(MouseTrackingBytes(false)), "\x1b[?1002l\x1b[?1006l\x1b[?1000l"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Every set in the table goes out when its mode is entered, and its reset
// goes out on leaving (and with tracking off, for the mouse modes).
TEST(TerminalModes, EverySetHasItsResetInTheRestoreBytes) {
  const std::string enter = FullScreenEnterBytes(true) + std::string(KittyKeysBytes(true));
  const std::string_view restore = FullScreenRestoreBytes(true);
  const std::string_view withoutKitty = FullScreenRestoreBytes(false);
  const std::string_view mouseOn = MouseTrackingBytes(true);
  const std::string_view mouseOff = MouseTrackingBytes(false);
  std::string resets;
  for (const TerminalMode& m : kTerminalModes) {
    SCOPED_TRACE(std::string(m.name));
    ASSERT_FALSE(m.reset.empty());
    EXPECT_NE(restore.find(m.reset), std::string_view::npos);
    const bool kitty = m.use == TerminalMode::Use::kKittyKeys;
    EXPECT_EQ(withoutKitty.find(m.reset) == std::string_view::npos, kitty);
    resets += m.reset;
    const bool mouse = m.use == TerminalMode::Use::kMouse;
    EXPECT_EQ(mouseOff.find(m.reset) != std::string_view::npos, mouse);
    if (!m.set.empty()) {
      EXPECT_NE(enter.find(m.set), std::string::npos);
      EXPECT_EQ(mouseOn.find(m.set) != std::string_view::npos, mouse);
      EXPECT_EQ(FullScreenEnterBytes(true).find(m.set) == std::string::npos, kitty);
    }
  }
  // Each reset exactly once, and nothing else.
  EXPECT_EQ(resets, restore);
}

// Read off the bytes themselves rather than the table: every private mode
// that entering sets ("ESC[?n h" or "ESC[?n l") is put the other way on
// leaving, after anything entering turned on.
TEST(TerminalModes, LeavingUndoesEveryPrivateModeEnteringChanged) {
  const std::string enter = FullScreenEnterBytes(true);
  const std::string_view restore = FullScreenRestoreBytes();
  std::vector<std::string> changed;
  for (std::size_t at = enter.find("\x1b[?"); at != std::string::npos;
       at = enter.find("\x1b[?", at + 1)) {
    std::size_t end = enter.find_first_of("hl", at + 3);
    ASSERT_NE(end, std::string::npos);
    std::string undo = enter.substr(at, end - at) + (enter[end] == 'h' ? 'l' : 'h');
    changed.push_back(undo);
    EXPECT_NE(restore.find(undo), std::string_view::npos) << undo.substr(1);
  }
  EXPECT_EQ(changed.size(), 5u);

  test::TerminalModel model(24, 80);
  model.Feed(enter);
  EXPECT_TRUE(model.altScreen);
  EXPECT_FALSE(model.autowrap);
  EXPECT_FALSE(model.cursorVisible);
  EXPECT_EQ(model.modifiedKeys, 2);
  model.Feed(restore);
  ASSERT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_EQ(model.modifiedKeys, 0);
  EXPECT_FALSE(model.altScreen);
  EXPECT_TRUE(model.autowrap);
  EXPECT_TRUE(model.cursorVisible);
}

// With the kitty flags pushed, leaving pops them before the main screen comes
// back (the alternate screen has a stack of its own), and the terminal's
// modified-keys level is back at its default.
TEST(TerminalModes, LeavingPopsTheKittyFlagsOnTheAlternateScreen) {
  test::TerminalModel model(24, 80);
  model.Feed(FullScreenEnterBytes(false));
  model.Feed(KittyKeysBytes(true));
  ASSERT_EQ(model.kittyFlags, std::vector<int>{1});
  const std::string_view restore = FullScreenRestoreBytes(true);
  EXPECT_LT(restore.find(KittyKeysBytes(false)), restore.find("\x1b[?1049l"));
  model.Feed(restore);
  ASSERT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_TRUE(model.kittyFlags.empty());
  EXPECT_EQ(model.modifiedKeys, 0);
  EXPECT_FALSE(model.altScreen);
}

}  // namespace
}  // namespace keb
