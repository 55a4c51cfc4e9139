/*
 * Runs menus from scripted input and checks their results, picture and clean-up, first through
 * RunMenu as a whole and then through a MenuRun stepped one event at a time. Items gives the
 * entries the values 0, 1, 2 in build order, and without a callback the chosen value is the
 * result. With a callback, its result replaces the value, and -1 from it keeps the menu open.
 * Outside callbacks, -1 means cancelled, -2 a reported failure to open and -3 an empty list.
 * Callbacks are plain functions that pack what they observed into the number they return.
 */
#include "screenlib/menu/menu_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/screenlib/menu/menu_fixture.h"
#include "tests/support/modal_steps.h"

namespace keb {
namespace {

namespace keys = test::keys;

using MenuEngineTest = MenuFixture;

constexpr uint16_t kAppStyle = MS_HOTKEY_SELECTS | MS_WRAP | MS_NO_SORT;

// Callbacks report what they saw through their result.
int ValuePlus1000(Library&, int value, ListEntry**, const CallbackWords&) {
  return value == -1 ? 999 : 1000 + value;
}
// Passing the -1 of a cancel through asks the menu to stay open.
int StayOnCancel(Library&, int value, ListEntry**, const CallbackWords&) {
  return value == -1 ? -1 : 1000 + value;
}
// Follows two next links without a check, so it needs a list of at least three items with the
// choice on the first.
int FirstChoiceMovesToThird(Library&, int value, ListEntry** current, const CallbackWords&) {
  if (value != 0) return 1000 + value;
  *current = (*current)->next->next;
  return -1;
}
// Adds 1 if the chosen row is marked, with attribute 0 on the two margin columns and 1 on the
// rest, and 2 if the frame's corner has attribute 0. The caller's first word is added on top,
// which shows that the words arrived.
int ReportsWhatItSees(Library& lib, int, ListEntry** current, const CallbackWords& words) {
  Window* w = nullptr;
  lib.windows.CurrentWindow(&w);
  auto& screen = static_cast<CellScreen&>(lib.video());
  const PaletteEntry& pal = lib.windows.ActiveTable()->entries[w->palette];
  const int row = w->innerTop + ItemOf(*current)->row;
  bool chosenMarked = true;
  for (int c = 0; c < w->innerWidth; ++c) {
    const int index = c >= 2 ? 1 : 0;
    chosenMarked = chosenMarked && screen.AttrAt(row, w->innerLeft + c) == pal.attr[index];
  }
  const bool frameDimmed = screen.AttrAt(w->params.top, w->params.left) == pal.attr[0];
  return (chosenMarked ? 1 : 0) + (frameDimmed ? 2 : 0) + words[0];
}

TEST_F(MenuEngineTest, InteriorFitsTheLongestItemOrTheTitle) {
  struct Case {
    const char* longest;
    int width;
  };
  // Title message 3 is "Select Palette", 14 characters.
  const Case cases[] = {{"Blink intense", 16}, {"A much longer item text", 25}};
  // The interior is two margin columns plus the longer of title and longest item. "Blink intense"
  // has 13 characters, so the title's 14 win and give 16; the other text has 23 and gives 25. The
  // four extra rows of height are the frame and the title's part.
  for (const Case& c : cases) {
    lib.lists.FreeList();
    Items({"Normal", "Intense", "Reverse", "Blink normal", c.longest, "Blink reverse", "Quit"});
    EXPECT_EQ(RunUntilWaiting(
                  [&] { return lib.menus.RunMenu(3, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr); }),
              -1);
    Window* w = Waiting();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->innerHeight, 7) << c.longest;
    EXPECT_EQ(w->innerWidth, c.width) << c.longest;
    EXPECT_EQ(w->params.height, 7 + 4) << c.longest;
    EXPECT_EQ(w->params.width, c.width + 2) << c.longest;
    const std::string margin = " " + Glyph(2);
    EXPECT_EQ(WaitedRow(w, 0), margin + "Normal" + std::string(c.width - 8, ' '));
    EXPECT_EQ(WaitedRow(w, 4),
              margin + c.longest + std::string(c.width - 2 - std::strlen(c.longest), ' '));
    lib.windows.CloseWindow(lib.windows.CurrentWindow());
  }
}

// A menu left waiting sleeps until the title clock's next minute and not
// before, then a minute at a time: no wake-up in between.
TEST_F(MenuEngineTest, AnIdleMenuSleepsUntilTheNextMinute) {
  Items({"Normal", "Intense"});
  t.clock.advancePerRead = 0;
  // At 15 seconds past the minute, 45 seconds remain, hence a first wait of 45000 milliseconds
  // that takes the clock to 12:01:00. The second asks for a full 60000 but gets the fallback key
  // at once, so the clock stays there: 12 hours of 360000 hundredths plus 6000.
  t.clock.Set(12, 0, 15);
  t.input.waits.clear();
  t.input.emptyPollLimit = 1;
  // The second wait finds the script used up and gets the fallback key.
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr), -1);
  EXPECT_EQ(t.input.fallbacksTaken, 1);
  EXPECT_EQ(t.input.waits, (std::vector<int>{45000, 60000}));
  EXPECT_EQ(t.clock.total(), 12L * 360000 + 6000);
}

TEST_F(MenuEngineTest, DrawsBarHotLettersAndSortsUnlessAsked) {
  Items({"~Normal", "In~tense", "Blink"});
  EXPECT_EQ(
      RunUntilWaiting([&] { return lib.menus.RunMenu(-1, 0, 0, 2, nullptr, 0, -1, nullptr); }), -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  const std::string margin = " " + Glyph(2);
  EXPECT_EQ(WaitedRow(w, 0), margin + "Blink  ");
  EXPECT_EQ(WaitedRow(w, 1), margin + "Intense");
  EXPECT_EQ(WaitedRow(w, 2), margin + "Normal ");
  const int top = w->innerTop;
  const int left = w->innerLeft;
  // The tilde of "In~tense" precedes its third letter, so the hot letter is in column 2 + 2 after
  // the margin. On row 0 the bar's attribute covers the whole text.
  for (int c = 2; c < w->innerWidth; ++c) {
    EXPECT_EQ(shown.AttrAt(top, left + c), Attr(w->palette, 2)) << c;    // the bar
    const int expected = c == 2 + 2 ? 1 : 0;                             // the 't'
    EXPECT_EQ(shown.AttrAt(top + 1, left + c), Attr(w->palette, expected)) << c;
  }
  EXPECT_EQ(shown.AttrAt(top + 2, left + 2), Attr(w->palette, 1));  // the 'N'
  EXPECT_EQ(shown.AttrAt(top + 1, left + 1), Attr(w->palette, 0));  // the margin
}

TEST_F(MenuEngineTest, DescriptionIsWrittenOnRowOneWithinTheWindow) {
  std::vector<ListEntry*> e = Items({"Alpha", "Beta", "Gamma"});
  lib.messages.SetUserMessage(-3, "A description longer than the menu is wide");
  ItemOf(e[2])->description = -3;
  ListEntry* current = e[2];
  EXPECT_EQ(RunUntilWaiting(
                [&] { return lib.menus.RunMenu(-1, 0, 0, 2, &current, MS_NO_SORT, -1, nullptr); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  // The interior is 5 + 2 = 7 columns, and the description starts in column 1, so six characters
  // fit: "A desc". It takes the place of the second item's text on that row.
  EXPECT_EQ(shown.Text(w->innerTop + 1, w->innerLeft + 1, w->innerWidth - 1),
            std::string("A description").substr(0, w->innerWidth - 1));
  EXPECT_EQ(shown.Text(w->innerTop + 1, w->innerLeft + w->innerWidth, 1), Glyph(3));  // the frame
}

TEST_F(MenuEngineTest, SeparatorRowsSkipTheFirstItem) {
  std::vector<ListEntry*> e = Items({"One", "Two", "Three", "Four"});
  // Bit 0 asks for a separator row above the item. The first item has nothing above it to
  // separate, so its flag adds no row; the third's does, which moves "Three" to row 3 and makes
  // five rows of four items.
  ItemOf(e[0])->flags |= 1;
  ItemOf(e[2])->flags |= 1;
  EXPECT_EQ(RunUntilWaiting(
                [&] { return lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->innerHeight, 5);
  EXPECT_EQ(ItemOf(e[0])->row, 0);
  EXPECT_EQ(ItemOf(e[1])->row, 1);
  EXPECT_EQ(ItemOf(e[2])->row, 3);
  EXPECT_EQ(ItemOf(e[3])->row, 4);
  const std::string margin = " " + Glyph(2);
  EXPECT_EQ(WaitedRow(w, 2), margin + Repeat(Glyph(0), 5));
  EXPECT_EQ(WaitedRow(w, 3), margin + "Three");
}

TEST_F(MenuEngineTest, KeysMoveTheBarAndEndTheMenu) {
  Items({"Alpha", "Beta", "Gamma"});
  struct Case {
    uint16_t style;
    std::vector<KeyPair> keys;
    int result;
  };
  using namespace keys;
  const uint16_t plain = MS_NO_SORT;
  // Without MS_WRAP the arrows stop at the ends, yet Tab goes from the last item to the first in
  // any case. PgDn reaches the last item, so Up after it gives 1. The exit styles turn a step past
  // an end into -1: the third Down leaves a list of three. MS_NO_END_EXIT cancels that, and Enter
  // then picks item 0.
  const Case cases[] = {
      {plain, {Down, Down, Enter}, 2},
      {plain, {Down, Down, Down, Enter}, 2},
      {plain | MS_WRAP, {Down, Down, Down, Enter}, 0},
      {plain, {Up, Enter}, 0},
      {plain | MS_WRAP, {Up, Enter}, 2},
      {plain, {End, Tab, Enter}, 0},
      {plain, {PgDn, Up, Enter}, 1},
      {plain, {End, Home, Enter}, 0},
      {plain, {Esc}, -1},
      {plain | MS_EXIT_AT_START, {Up}, -1},
      {plain | MS_EXIT_AT_END, {Down, Down, Down}, -1},
      {plain | MS_EXIT_AT_START | MS_NO_END_EXIT, {Up, Enter}, 0},
  };
  const std::vector<uint8_t> keysBefore = CommandKeys();
  const int helpDepth = lib.help.depth();
  for (const Case& c : cases) {
    for (KeyPair k : c.keys) t.input.Key(k);
    ListEntry* current = nullptr;
    EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, &current, c.style, -1, nullptr), c.result);
    EXPECT_TRUE(t.input.Done());
    ASSERT_NE(current, nullptr);
    // The menu changes the command keys and the help stack while it runs; both must be as before
    // after a choice, a cancel or an exit past an end.
    EXPECT_EQ(CommandKeys(), keysBefore);
    EXPECT_EQ(lib.help.depth(), helpDepth);
  }
  EXPECT_EQ(lib.windows.CurrentWindow(), -1);
}

TEST_F(MenuEngineTest, LeavingPastTheEndSkipsTheCallback) {
  Items({"Alpha", "Beta"});
  t.input.Key(keys::Up);
  // ValuePlus1000 would have turned a cancel into 999, so a bare -1 proves that it was not called.
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT | MS_EXIT_AT_START, -1,
                              HookWith<ValuePlus1000>(lib)),
            -1);
}

TEST_F(MenuEngineTest, HotLettersSelectAtOnce) {
  Items({"~Normal", "~Intense", "~Reverse"});
  struct Case {
    const char* typed;
    int result;
  };
  // Letters match in either case and need no Enter. The x in "xn" fits no item: it beeps, the menu
  // stays open, and n then chooses. That is the one beep counted after the loop.
  const Case cases[] = {{"r", 1002}, {"I", 1001}, {"xn", 1000}};
  for (const Case& c : cases) {
    t.input.Text(c.typed);
    EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, kAppStyle, -1, HookWith<ValuePlus1000>(lib)),
              c.result)
        << c.typed;
  }
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(MenuEngineTest, TypedLetterFindsTheFirstItemBeginningWithIt) {
  Items({"Blue", "Green", "Grey"});
  // None of these texts has a tilde, so g falls back to first letters and chooses "Green", the
  // earlier of two matches.
  t.input.Text("g");
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, kAppStyle, -1, HookWith<ValuePlus1000>(lib)),
            1001);
  t.input.Text("z");
  t.input.Key(keys::Esc);
  ListEntry* current = nullptr;
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, &current, kAppStyle, -1, HookWith<ValuePlus1000>(lib)),
            999);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_STREQ(current->text, "Blue");
}

TEST_F(MenuEngineTest, TypeAheadGrowsAndErases) {
  Items({"Blue", "Gold", "Grey", "Green"});
  struct Case {
    const char* typed;
    int erases;
    int result;
  };
  // The typed prefix picks the first item that fits: "gr" and "gre" give Grey, 2, and "gree" gives
  // Green, 3. Each erase shortens the prefix and searches again, so "gr" less one is "g" and goes
  // back to Gold, 1. With nothing left, the bar returns to the first item.
  const Case cases[] = {
      {"gr", 0, 2}, {"gree", 0, 3}, {"gree", 1, 2}, {"gr", 1, 1}, {"gr", 2, 0},
  };
  for (const Case& c : cases) {
    t.input.Text(c.typed);
    for (int i = 0; i < c.erases; ++i) t.input.Key(keys::Backspace);
    t.input.Key(keys::Enter);
    EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr), c.result)
        << c.typed << " erased " << c.erases;
  }
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuEngineTest, CursorRestsOnTheLastTypedCharacter) {
  Items({"Blue", "Gold", "Grey", "Green"});
  t.input.Text("gr");
  EXPECT_EQ(RunUntilWaiting(
                [&] { return lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(shown.cursorVisible());
  EXPECT_EQ(shown.cursorRow(), w->innerTop + 2);
  // Two margin columns, then one more for the second of the two typed characters.
  EXPECT_EQ(shown.cursorCol(), w->innerLeft + 2 + 1);
}

TEST_F(MenuEngineTest, ExtendedKeysThatAreNoCommandKeysDoNotType) {
  Items({"Alpha", "Beta"});
  // Read as a typed letter, the B would move the bar to Beta and give 1; result 0 without a beep
  // shows that the key was ignored.
  const KeyPair f8{0x00, 'B'};  // its scan code is the letter's code
  t.input.Keys({f8, keys::Enter});
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, MS_NO_SORT, -1, nullptr), 0);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuEngineTest, TypeAheadBufferRefusesTheFortyFirstCharacter) {
  Items({"Blue", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"});
  // The second item repeats the typed letter, so the one beep comes from the full buffer and not
  // from a mismatch. The 40 accepted characters keep the bar there for Enter.
  t.input.Text(std::string(41, 'a').c_str());
  t.input.Key(keys::Enter);
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 0, nullptr, MS_NO_SORT, -1, nullptr), 1);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(MenuEngineTest, CallbackKeepsTheMenuOpenAndMovesTheBar) {
  Items({"Alpha", "Beta", "Gamma"});
  // The first Enter chooses Alpha, and the callback moves the bar to Gamma. The second Enter comes
  // without any arrow key, so 1002 shows that the menu took over the moved pointer.
  t.input.Keys({keys::Enter, keys::Enter});
  ListEntry* current = nullptr;
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, &current, kAppStyle, -1,
                              HookWith<FirstChoiceMovesToThird>(lib)),
            1002);
  EXPECT_STREQ(current->text, "Gamma");
}

// The first choice removes its own item and keeps the menu open; the
// pointer it leaves behind is freed and must not be read again.
int FirstChoiceRemovesItself(Library& lib, int value, ListEntry** current, const CallbackWords&) {
  if (value != 0) return 1000 + value;
  lib.lists.RemoveEntry(*current);
  return -1;
}

TEST_F(MenuEngineTest, AnItemTheCallbackRemovedIsNoLongerUsed) {
  Items({"Alpha", "Beta", "Gamma"});
  // With its item gone, the menu goes on from the first one left, Beta, whose value is still 1.
  t.input.Keys({keys::Enter, keys::Enter});
  ListEntry* current = nullptr;
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, &current, kAppStyle, -1,
                              HookWith<FirstChoiceRemovesItself>(lib)),
            1001);
  EXPECT_STREQ(current->text, "Beta");
}

TEST_F(MenuEngineTest, CancelKeptOpenByTheCallback) {
  Items({"Alpha", "Beta", "Gamma"});
  t.input.Keys({keys::Esc, keys::Down, keys::Enter});
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, kAppStyle, -1, HookWith<StayOnCancel>(lib)),
            1001);
}

TEST_F(MenuEngineTest, CallbackSeesTheChosenItemMarkedAndTheFrameDimmed) {
  Items({"Alpha", "Beta", "Gamma"});
  t.input.Keys({keys::Down, keys::Enter});
  CallbackWords words{};
  words[0] = 100;
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, kAppStyle, -1, HookWith<ReportsWhatItSees>(lib),
                              words),
            100 + 1 + 2);
}

TEST_F(MenuEngineTest, MouseDragAndReleaseChoosesAndRightButtonCancels) {
  Items({"Alpha", "Beta", "Gamma"});
  // Placed at row 5, column 10: the interior starts one cell inside.
  const int row = 0x80 | 5;
  const int col = 0x80 | 10;
  const int x = 10 + 1 + 3;
  const int y0 = 5 + 1;
  // Button down on the first row, dragged to the third, then released: the row under the release
  // counts, not the one pressed.
  t.input.Mouse(1, x, y0);
  t.input.Mouse(1, x, y0 + 2);
  t.input.Mouse(0, x, y0 + 2);
  EXPECT_EQ(lib.menus.RunMenu(-1, row, col, 2, nullptr, MS_NO_SORT, -1, nullptr), 2);
  t.input.Click(x, y0 + 1);
  EXPECT_EQ(lib.menus.RunMenu(-1, row, col, 2, nullptr, MS_NO_SORT, -1, nullptr), 1);
  t.input.Click(70, 20);  // a left click outside changes nothing
  t.input.Click(70, 20, 2);
  // current is filled in on a cancel too, and still names the first item because the click outside
  // did not move the bar.
  ListEntry* current = nullptr;
  EXPECT_EQ(lib.menus.RunMenu(-1, row, col, 2, &current, MS_NO_SORT, -1, nullptr), -1);
  EXPECT_STREQ(current->text, "Alpha");
}

TEST_F(MenuEngineTest, EmptyListShowsNothing) {
  const std::string before = t.screen.Row(12);
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, 0, -1, nullptr), -3);
  EXPECT_EQ(t.screen.Row(12), before);
}

TEST_F(MenuEngineTest, MenuTallerThanTheScreenIsRefused) {
  // Each call appends one item, so thirty rows are asked for, more than the screen can hold.
  for (int i = 0; i < 30; ++i) Items({"Item"});
  t.input.Key(keys::Esc);  // acknowledges the message
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, 0, -1, nullptr), -2);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(MenuEngineTest, NoFreeWindowSlotIsReported) {
  Items({"Alpha"});
  std::vector<int> opened;
  // Opens the smallest windows until the library refuses one, and keeps the handles so that each
  // can be closed again after the menu has failed.
  for (int h; (h = lib.windows.OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 0)) >= 0;) {
    opened.push_back(h);
  }
  t.input.Key(keys::Esc);
  EXPECT_EQ(lib.menus.RunMenu(-1, 0, 0, 2, nullptr, 0, -1, nullptr), -2);
  EXPECT_TRUE(t.input.Done());
  for (int h : opened) lib.windows.CloseWindow(h);
}

// A menu of three items driven by the test, one step at a time.
class MenuStepTest : public MenuFixture {
 protected:
  // Opens the run over the three items with the bar shown on the first;
  // the menu's window.
  Window* OpenOverThreeItems(MenuRun& run) {
    items = Items({"Normal", "Intense", "Reverse"});
    EXPECT_EQ(Open(run), kStepOpen);
    run.Show();
    return CurrentWindowNow();
  }

  // Opens the run as its loop would, in the fixture's scope.
  int Open(MenuRun& run) {
    return OpenStep(run, scope, [&] { return run.Open(-1, 0, 0, 2, &current); });
  }

  const CallbackWords words{};
  std::vector<ListEntry*> items;
  ListEntry* current = nullptr;
  // As a fixture member, the scope outlives the MenuRun that a test declares locally. Its
  // initializer uses lib, which the base fixture has already built.
  ModalScope scope{lib.input, lib.windows};
};

// The menu driven one event at a time: after each event the bar stands on
// the item it names, and nothing else on the picture changes.
TEST_F(MenuStepTest, StepsShowOnePictureAfterEachEvent) {
  const std::vector<uint8_t> keysBefore = CommandKeys();
  MenuRun run(lib.menus, MS_NO_SORT, -1, nullptr, words);
  Window* w = OpenOverThreeItems(run);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->innerWidth, 9);
  ASSERT_NE(Attr(w->palette, 0), Attr(w->palette, 2));
  const std::string margin = " " + Glyph(2);
  EXPECT_EQ(InnerRow(w, 0), margin + "Normal ");
  EXPECT_EQ(InnerRow(w, 2), margin + "Reverse");

  const BarStep steps[] = {
      {"down", CommandEvent(KEY_DOWN), 1},
      {"typed r", CharEvent('r'), 2},
      {"press on the first row", LeftPressEvent(w->innerLeft + 4, w->innerTop), 0},
      {"up at the top, no wrap", CommandEvent(KEY_UP), 0},
      {"next", CommandEvent(KEY_NEXT), 1},
  };
  for (const BarStep& s : steps) {
    ASSERT_FALSE(test::StepWith(lib.input, run, s.event)) << s.what;
    // The margin keeps attribute 0 and the seven text columns carry the bar. Checking all three
    // rows also catches a bar left behind on the old one.
    ExpectBarOn(w, 3, s.barRow, "002222222", s.what);
    EXPECT_EQ(InnerRow(w, 1), margin + "Intense") << s.what;
  }

  EXPECT_TRUE(test::StepWith(lib.input, run, CommandEvent(KEY_SELECT)));
  EXPECT_EQ(CloseStep(run, scope), 1);
  EXPECT_EQ(current, items[1]);
  // Closing takes the menu's own window down and puts the command keys back.
  EXPECT_EQ(CurrentWindowNow(), nullptr);
  EXPECT_EQ(CommandKeys(), keysBefore);
}

// A choice runs the callback inside its step; a callback that keeps the
// menu open and moves the choice leaves the bar on the new item.
TEST_F(MenuStepTest, ACallbackRunsInsideTheStepThatChose) {
  MenuRun run(lib.menus, MS_NO_SORT, -1, HookWith<FirstChoiceMovesToThird>(lib), words);
  Window* w = OpenOverThreeItems(run);
  ASSERT_NE(w, nullptr);
  ExpectBarOn(w, 3, 0, "002222222", "opened");

  const Event select = CommandEvent(KEY_SELECT);
  // False means that the run goes on: the callback answered -1 within this step and left the
  // choice on the third item. The same event again gives 1000 + 2 and ends the run.
  ASSERT_FALSE(test::StepWith(lib.input, run, select));
  ExpectBarOn(w, 3, 2, "002222222", "chosen");

  EXPECT_TRUE(test::StepWith(lib.input, run, select));
  EXPECT_EQ(CloseStep(run, scope), 1002);
  EXPECT_EQ(current, items[2]);
}

// A hot letter in a menu whose hot letters choose: the letter's step makes
// the choice, as the run's own loop would, and leaves nothing queued for
// whatever reads next.
TEST_F(MenuStepTest, AHotLetterStepChoosesAndLeavesTheQueueEmpty) {
  MenuRun run(lib.menus, kAppStyle, -1, HookWith<ValuePlus1000>(lib), words);
  items = Items({"~Normal", "~Intense", "~Reverse"});
  ASSERT_EQ(Open(run), kStepOpen);
  run.Show();
  EXPECT_TRUE(test::StepWith(lib.input, run, CharEvent('r')));
  // A selection left in the queue instead of being carried out would reach the next reader of
  // input.
  EXPECT_TRUE(lib.input.Queue().Empty());
  EXPECT_EQ(CloseStep(run, scope), 1002);
  EXPECT_EQ(current, items[2]);
}

int FourthWord(Library&, int, ListEntry**, const CallbackWords& words) { return words[3]; }

// The words given when the run was made are the callback's, even when they
// were a temporary long gone by the choice (AddressSanitizer sees a run
// that kept only a reference to them).
TEST_F(MenuStepTest, TheRunKeepsItsOwnCopyOfTheCallbackWords) {
  // The temporary dies at the end of this statement, well before the callback reads its fourth
  // word, so 77 can come back just from a copy.
  MenuRun run(lib.menus, MS_NO_SORT, -1, HookWith<FourthWord>(lib), CallbackWords{1, 2, 3, 77});
  ASSERT_NE(OpenOverThreeItems(run), nullptr);
  EXPECT_TRUE(test::StepWith(lib.input, run, CommandEvent(KEY_SELECT)));
  EXPECT_EQ(CloseStep(run, scope), 77);
}

}  // namespace
}  // namespace keb
