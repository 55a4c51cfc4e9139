/*
 * Exercises the list window at three depths: whole pick lists through RunPickList, the inner loop
 * and its row arithmetic in a window the test opens itself, and a ListRun stepped one event at a
 * time. Keys and mouse events are queued before a call and consumed by it, so the order of
 * queueing is the script. When the script runs out, a fallback input ends the waiting list, and
 * the picture it showed while waiting is what the row and attribute checks read. Entries built by
 * Values carry 100, 101 and so on in build order, while a pick list shows them sorted, so results
 * name entries, not rows.
 */
#include "screenlib/menu/list_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/screenlib/menu/menu_fixture.h"
#include "tests/support/modal_steps.h"

namespace keb {
namespace {

namespace keys = test::keys;

class ListWindowTest : public MenuFixture {
 protected:
  // Two-digit numbers make text order and numeric order agree, so the sorted list still runs Entry
  // 00, Entry 01 and so on.
  void NumberedEntries(int count) {
    for (int i = 0; i < count; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "Entry %02d", i);
      Values({text});
    }
  }
  // The text part of an interior row (columns 2 on) while the list waited.
  std::string RowText(Window* w, int row) {
    return shown.Text(w->innerTop + row, w->innerLeft + 2, w->innerWidth - 2);
  }
  // Column 0 carries the scroll mark: Glyph(40) on the top row while entries are hidden above,
  // Glyph(41) on the bottom row while some are hidden below, otherwise a blank.
  std::string MarkAt(Window* w, int row) { return shown.Text(w->innerTop + row, w->innerLeft, 1); }
};

// The callback tells through its result whether exactly the chosen entry
// was tagged while it ran.
int TaggedWhileRunning(Library& lib, int value, const CallbackWords&) {
  if (value == -1) return 5000;
  ListEntry* chosen = nullptr;
  for (ListEntry* e = lib.lists.FirstEntry(); e; e = e->next) {
    if (ValueOf(e) == value) chosen = e;
  }
  const bool tagged = chosen && (chosen->flags & 1) && !lib.lists.AnyOtherTagged(chosen);
  // A result of -1 keeps the list open, so value 100 can be followed by a second choice in the
  // same run; a missing tag ends it at once with 7777.
  if (value == 100) return tagged ? -1 : 7777;
  // Value 101 gives 1101 when tagged and 2101 when not, so one number carries both facts.
  return value + (tagged ? 1000 : 2000);
}

TEST_F(ListWindowTest, TwoEntriesWithATitleFitWithoutMarks) {
  std::vector<ListEntry*> e = Values({"Yes", "No"});
  // The list starts on e[0], "Yes", but sorting puts "No" above it, so the bar is expected on row
  // 1.
  EXPECT_EQ(RunUntilWaiting([&] { return lib.listWindow.RunPickList(3, 0, 0, e[0], nullptr); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  // Title message 3 ("Select Palette") is longer than both answers.
  EXPECT_EQ(w->params.height, 6);
  // The title's 14 characters plus two margin columns and two frame columns make 18; each interior
  // row is therefore 16 wide.
  EXPECT_EQ(w->params.width, 14 + 4);
  EXPECT_EQ(WaitedRow(w, 0), " " + Glyph(2) + "No" + std::string(12, ' '));
  EXPECT_EQ(WaitedRow(w, 1), " " + Glyph(2) + "Yes" + std::string(11, ' '));
  EXPECT_EQ(shown.AttrAt(w->innerTop + 1, w->innerLeft + 2), Attr(w->palette, 2));
  EXPECT_EQ(shown.AttrAt(w->innerTop, w->innerLeft + 2), Attr(w->palette, 0));
}

TEST_F(ListWindowTest, LongListIsCutToTheScreenAndScrollsByOneLine) {
  NumberedEntries(30);
  const ScreenGeometry& g = lib.windows.Geometry();
  // All usable rows less the two frame rows. The checks need h between 10, for a two-digit entry
  // number, and 28, so that an entry is still hidden below.
  const int h = g.rows - g.firstRow - 2;
  // From entry 0, h presses reach entry h, one past the last visible row, so the window scrolls
  // exactly once. With h at 20, Entry 20 would stand on row 19 and Entry 01 on row 0.
  for (int i = 0; i < h; ++i) t.input.Key(keys::Down);
  EXPECT_EQ(RunUntilWaiting([&] { return lib.listWindow.RunPickList(-1, 0, 0, nullptr, nullptr); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->innerHeight, h);
  EXPECT_EQ(MarkAt(w, 0), Glyph(40));
  EXPECT_EQ(MarkAt(w, h - 1), Glyph(41));
  EXPECT_EQ(RowText(w, 0), "Entry 01");
  EXPECT_EQ(RowText(w, h - 1), "Entry " + std::to_string(h));
  EXPECT_EQ(shown.AttrAt(w->innerTop + h - 1, w->innerLeft + 2), Attr(w->palette, 2));
  EXPECT_EQ(shown.AttrAt(w->innerTop + h - 2, w->innerLeft + 2), Attr(w->palette, 0));
}

// The press lands on the mark cell of the bottom row and no release is queued, so the button
// counts as held and the list scrolls by itself until Entry 29 is in view.
TEST_F(ListWindowTest, HoldingTheLowerArrowScrollsToTheEnd) {
  NumberedEntries(30);
  const ScreenGeometry& g = lib.windows.Geometry();
  const int h = g.rows - g.firstRow - 2;
  // Placed at the first usable row, column 10: the interior is one cell in.
  t.input.Mouse(1, 11, g.firstRow + 1 + h - 1);
  t.input.emptyPollLimit = 5000;
  // Only waiting moves the clock now.
  t.input.hundredthsPerEmptyPoll = 0;
  t.clock.advancePerRead = 0;
  const long start = t.clock.total();
  EXPECT_EQ(RunUntilFallback([&] {
              return lib.listWindow.RunPickList(-1, 0x80 | g.firstRow, 0x80 | 10, nullptr, nullptr);
            }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RowText(w, h - 1), "Entry 29");
  EXPECT_EQ(MarkAt(w, h - 1), " ");
  EXPECT_EQ(MarkAt(w, 0), Glyph(40));
  // Every one of the 29 steps waited 15 hundredths.
  EXPECT_GE(t.clock.total() - start, 29 * 15);
}

TEST_F(ListWindowTest, TypingSearchesOnwardIgnoringCaseAndAccents) {
  // The literal is split after A5 because the following "a" is a hex digit and would be read as
  // part of the escape.
  Values({"Zebra", "Nut", "\xA5" "andu", "Apple"});  // A5h: N with tilde
  struct Case {
    std::vector<KeyPair> keys;
    int result;
    int beeps;
  };
  using namespace keys;
  // Sorted, the values run 103, 102, 101, 100. A typed n stops at 102; adding U moves on to 101,
  // while x matches nothing, beeps and leaves the bar on 102. Backspace over the one typed letter
  // returns to the first entry, 103, and it does the same after plain arrow moves.
  const Case cases[] = {
      {{Char('n'), Enter}, 102, 0},
      {{Char('n'), Char('U'), Enter}, 101, 0},
      {{Char('n'), Char('x'), Enter}, 102, 1},
      {{Char('n'), Backspace, Enter}, 103, 0},
      {{Down, Down, Backspace, Enter}, 103, 0},
  };
  for (const Case& c : cases) {
    const int before = Beeps();
    for (KeyPair k : c.keys) t.input.Key(k);
    EXPECT_EQ(lib.listWindow.RunPickList(-1, 0, 0, nullptr, nullptr), c.result);
    EXPECT_EQ(Beeps() - before, c.beeps);
    EXPECT_TRUE(t.input.Done());
  }
}

TEST_F(ListWindowTest, MouseReleaseSelectsAndRightButtonCancels) {
  Values({"Alpha", "Beta", "Gamma"});
  const int top = lib.windows.Geometry().firstRow + 2;
  // The interior begins one row below the window's top, so top + 1 + 2 is the third row, Gamma.
  t.input.Click(13, top + 1 + 2);
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0x80 | top, 0x80 | 10, nullptr, nullptr), 102);
  t.input.Click(60, 20, 2);
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0x80 | top, 0x80 | 10, nullptr, nullptr), -1);
}

TEST_F(ListWindowTest, CallbackSeesTheChosenEntryTaggedAndCanKeepTheListOpen) {
  Values({"Alpha", "Beta", "Gamma"});
  t.input.Keys({keys::Enter, keys::Down, keys::Enter});
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0, 0, nullptr, HookWith<TaggedWhileRunning>(lib)), 1101);
  EXPECT_EQ(lib.lists.AnyTagged(), 0);
  EXPECT_EQ(lib.listWindow.ListFieldWidth(-1), 0);
}

// Removes the chosen entry "Alpha" (value 100) and keeps the list open;
// any other choice ends the list with its value plus 1000.
int RemovesAlpha(Library& lib, int value, const CallbackWords&) {
  if (value != 100) return value + 1000;
  for (ListEntry* e = lib.lists.FirstEntry(); e; e = e->next) {
    if (ValueOf(e) == 100) {
      // RemoveEntry frees the entry, so the loop must stop here: e->next can no longer be read.
      lib.lists.RemoveEntry(e);
      break;
    }
  }
  return -1;
}

// Frees the whole list on a choice and keeps it open; a cancel ends it.
int FreesTheList(Library& lib, int value, const CallbackWords&) {
  if (value == -1) return 5000;
  lib.lists.FreeList();
  return -1;
}

TEST_F(ListWindowTest, AnEntryTheCallbackRemovedIsNotUsedAgain) {
  Values({"Alpha", "Beta", "Gamma"});
  // The list goes on from its first entry, now Beta, with no report about
  // an entry that is not in the list.
  t.input.Keys({keys::Enter, keys::Enter});
  const int reports = lib.messages.ReportCount();
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0, 0, nullptr, HookWith<RemovesAlpha>(lib)), 1101);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(lib.messages.ReportCount(), reports);

  lib.lists.FreeList();
  Values({"Alpha", "Beta", "Gamma"});
  // The choice of Gamma empties the list under the open window. The run must then wait without an
  // entry until Esc hands the callback a -1.
  t.input.Keys({keys::Down, keys::Down, keys::Enter, keys::Esc});
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0, 0, nullptr, HookWith<FreesTheList>(lib)), 5000);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(lib.lists.FirstEntry(), nullptr);
}

TEST_F(ListWindowTest, WindowWiderThanTheScreenIsReported) {
  Values({"short", std::string(78, 'w').c_str()});
  t.input.Key(keys::Esc);  // acknowledges the error
  EXPECT_EQ(lib.listWindow.RunPickList(-1, 0, 0, nullptr, nullptr), -2);
  EXPECT_TRUE(t.input.Done());
}

TEST_F(ListWindowTest, PlaceCurrentRowKeepsTheWindowFull) {
  std::vector<ListEntry*> e = Values({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  const int handle = lib.windows.OpenWindow(2, 2, 7, 20, 5, 18, 0, nullptr, 0, 2, 0, 0, 0);
  ASSERT_GE(handle, 0);
  lib.windows.SelectWindow(handle);
  struct Case {
    int previous;  // -1: none
    int current;
    int previousRow;
    int row;
  };
  // The row moves by as many entries as the bar does, then is held to what keeps all five rows
  // filled: entry c may stand on rows c - 5 to c, within 0 to 4. Entry 7 reached from entry 5 on
  // row 3 would be row 5 and is held to 4. Entry 8 reached from entry 7 on row 1 would be row 2,
  // but one entry follows it, so it must stand on row 3.
  const Case cases[] = {
      {-1, 0, 3, 0}, {-1, 9, 0, 4}, {2, 3, 2, 3}, {3, 2, 0, 0}, {5, 7, 3, 4}, {7, 8, 1, 3},
      {0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    ListEntry* p = c.previous < 0 ? nullptr : e[c.previous];
    EXPECT_EQ(lib.listWindow.PlaceCurrentRow(p, e[c.current], c.previousRow), c.row)
        << c.previous << " " << c.current << " " << c.previousRow;
  }
  lib.windows.CloseWindow(handle);
}

TEST_F(ListWindowTest, EntryOutsideTheListIsReportedAtRowZero) {
  Values({"a", "b"});
  ListEntry stranger;
  char text[] = "stranger";
  stranger.text = text;
  const int handle = lib.windows.OpenWindow(2, 2, 7, 20, 5, 18, 0, nullptr, 0, 2, 0, 0, 0);
  lib.windows.SelectWindow(handle);
  t.input.Key(keys::Esc);
  EXPECT_EQ(lib.listWindow.PlaceCurrentRow(nullptr, &stranger, 3), 0);
  EXPECT_TRUE(t.input.Done());
  lib.windows.CloseWindow(handle);
}

TEST_F(ListWindowTest, TagKeyAndOffsetKeysInTheInnerLoop) {
  std::vector<ListEntry*> e = Values({"abcdefghij", "klm"});
  const int handle = lib.windows.OpenWindow(2, 2, 6, 20, 4, 18, 0, nullptr, 0, 2, 0, 0, 0);
  lib.windows.SelectWindow(handle);
  // Four columns show of the ten in the first text, so the view can shift sideways by at most six.
  // The setting holds for both runs below, until it is put back to 0.
  lib.listWindow.ListFieldWidth(4);
  const KeyPair f3{0x00, 0x3D};
  const KeyPair ctrlEnd{0x00, 0x75};
  t.input.Keys({f3, keys::Right, keys::Right, keys::Enter});
  int offset = 0, row = 0;
  ListEntry* current = e[0];
  EXPECT_EQ(lib.listWindow.RunListWindow(0x0011 | 0x0020, &offset, &current, nullptr, &row), 16);
  EXPECT_EQ(current, e[0]);
  EXPECT_EQ(e[0]->flags & 1, 1);
  EXPECT_EQ(offset, 2);
  // The second run continues from the offset 2 and the entry the first one left. Ctrl-End shifts
  // to 10 - 4 = 6, which brings the end of the longest text into view.
  t.input.Keys({ctrlEnd, keys::Down, f3, keys::Esc});
  EXPECT_EQ(lib.listWindow.RunListWindow(0x0011 | 0x0020, &offset, &current, nullptr, &row), 1);
  EXPECT_EQ(offset, 10 - 4);
  EXPECT_EQ(current, e[1]);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(e[1]->flags & 1, 1);
  lib.listWindow.ListFieldWidth(0);
  lib.windows.CloseWindow(handle);
}

TEST_F(ListWindowTest, TypedPrefixStopsAtTheBufferSize) {
  std::string longText(100, 'a');
  Values({longText.c_str()});
  const int handle = lib.windows.OpenWindow(2, 2, 6, 20, 4, 18, 0, nullptr, 0, 2, 0, 0, 0);
  lib.windows.SelectWindow(handle);
  // The entry has 100 letters, so each of the 83 typed ones matches. The single beep therefore
  // comes from the prefix buffer, which takes 82 and refuses the last; Enter still selects.
  t.input.Text(std::string(83, 'a').c_str());
  t.input.Key(keys::Enter);
  int offset = 0, row = 0;
  ListEntry* current = nullptr;
  EXPECT_EQ(lib.listWindow.RunListWindow(0x0011, &offset, &current, nullptr, &row), 16);
  EXPECT_EQ(Beeps(), 1);
  lib.windows.CloseWindow(handle);
}

TEST(CopyEntryText, CopiesAtMostTheWidth) {
  ListEntry e;
  char text[] = "Palette";
  e.text = text;
  char line[kListLineBuffer];
  struct Case {
    int width;
    const char* expected;
  };
  // The buffer is uninitialized at width 0 and later holds the previous copy, so a terminator must
  // be written at each width. A width beyond the text, 81, yields just the text.
  const Case cases[] = {{0, ""}, {3, "Pal"}, {7, "Palette"}, {81, "Palette"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CopyEntryText(&e, 5, line, c.width), 0);
    EXPECT_STREQ(line, c.expected);
  }
}

// The list window driven one event at a time in a window of the test's
// own: after each event the bar stands on the entry it names.
TEST_F(ListWindowTest, StepsShowOnePictureAfterEachEvent) {
  std::vector<ListEntry*> e = Values({"Alpha", "Beta", "Gamma"});
  const int handle = lib.windows.OpenWindow(5, 10, 5, 12, 3, 10, 1, nullptr, 1, 2, 1, 0, 0);
  ASSERT_GE(handle, 0);
  lib.windows.SelectWindow(handle);
  Window* w = CurrentWindowNow();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(Attr(w->palette, 0), Attr(w->palette, 2));

  ListWindow::ListRun run(lib.listWindow);
  ModalScope scope(lib.input, lib.windows);
  int offset = 0, row = 0;
  ListEntry* current = e[0];
  ASSERT_EQ(OpenStep(run, scope, [&] { return run.Open(0x0011, &offset, &current, nullptr, &row); }),
            kStepOpen);
  run.Show();
  EXPECT_EQ(InnerRow(w, 0), " " + Glyph(2) + "Alpha   ");
  EXPECT_EQ(InnerRow(w, 2), " " + Glyph(2) + "Gamma   ");

  const BarStep steps[] = {
      {"down", CommandEvent(KEY_DOWN), 1},
      {"typed g", CharEvent('g'), 2},
      {"press on the first row", LeftPressEvent(w->innerLeft + 3, w->innerTop), 0},
      {"up at the top", CommandEvent(KEY_UP), 0},
      {"last", CommandEvent(KEY_LAST), 2},
  };
  for (const BarStep& s : steps) {
    EXPECT_FALSE(test::StepWith(lib.input, run, s.event)) << s.what;
    // Of the ten columns, the two of the margin keep attribute 0 and the bar covers the other
    // eight.
    ExpectBarOn(w, 3, s.barRow, "0022222222", s.what);
    EXPECT_EQ(run.Current(), e[s.barRow]) << s.what;
  }

  EXPECT_TRUE(test::StepWith(lib.input, run, CommandEvent(KEY_SELECT)));
  EXPECT_EQ(CloseStep(run, scope), 16);
  EXPECT_EQ(current, e[2]);
  EXPECT_EQ(row, 2);
  // The closing picture keeps the choice's row, without the bar.
  EXPECT_EQ(AttrIndices(w, 2), "0000000000");
  lib.windows.CloseWindow(handle);
}

// A right-button release cancels the list window through the cancel key
// that its step puts back: stepped by hand, as the loop would, the release
// ends the run as the cancel key does, with nothing left queued.
TEST_F(ListWindowTest, AStepThatPutsTheCancelKeyBackEndsTheRun) {
  Values({"Alpha", "Beta"});
  const int handle = lib.windows.OpenWindow(5, 10, 5, 12, 3, 10, 1, nullptr, 1, 2, 1, 0, 0);
  ASSERT_GE(handle, 0);
  lib.windows.SelectWindow(handle);
  Event release;
  release.kind = EV_MOUSE;
  release.buttons = 0;
  // The right button, 2, has changed while no button is held, which makes this event a release.
  release.changed = 2;
  int results[2] = {};
  const Event cancels[2] = {CommandEvent(KEY_CANCEL), release};
  // The cancel key goes first and sets the result that the release must match. Run and scope are
  // built anew on each pass, so neither carries state over.
  for (int i = 0; i < 2; ++i) {
    ListWindow::ListRun run(lib.listWindow);
    ModalScope scope(lib.input, lib.windows);
    int offset = 0, row = 0;
    ListEntry* current = lib.lists.FirstEntry();
    ASSERT_EQ(
        OpenStep(run, scope, [&] { return run.Open(0x0011, &offset, &current, nullptr, &row); }),
        kStepOpen);
    run.Show();
    EXPECT_TRUE(test::StepWith(lib.input, run, cancels[i])) << i;
    EXPECT_TRUE(lib.input.Queue().Empty()) << i;
    results[i] = CloseStep(run, scope);
  }
  EXPECT_EQ(results[1], results[0]);
  lib.windows.CloseWindow(handle);
}

}  // namespace
}  // namespace keb
