/*
 * Tests how message text is measured and wrapped, which box shape it gets and how a waiting box
 * ends. The box tests store their text as user message -2 and open a box on it, either a plain one
 * that the test closes by its handle or one that waits for the cancel key. A waiting call returns
 * only once its window is gone, so what it showed is checked while it waits or from copies taken
 * then. The last test feeds a box single events instead and looks at it between the steps.
 */
#include "screenlib/menu/message_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/screenlib/menu/menu_fixture.h"
#include "tests/support/modal_steps.h"

namespace keb {
namespace {

namespace keys = test::keys;

// Four-letter words joined by single blanks, so the length is 5 * count - 1: 99 for twenty words,
// 49 for ten. The widths expected below follow from this.
std::string Words(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += i ? " word" : "word";
  return s;
}

TEST(MeasureWrappedText, FollowsTheWrappingRule) {
  struct Case {
    std::string text;
    int width;
    int maxLines;
    int result, widest, lines, cut;
  };
  // At width 75 fifteen words fill 74 cells and the other five take 24. At width 49 ten words
  // would fit exactly, but the break needs the blank behind them, so the lines hold nine, nine and
  // two words. A run with no blank is split at the full width and sets cut: 90 letters at 75
  // become 75 and 15.
  const Case cases[] = {
      {Words(20) + "\n", 75, 20, 0, 74, 2, 0},
      {Words(20) + "\n", 50, 20, 0, 49, 2, 0},
      {Words(20) + "\n", 49, 20, 0, 44, 3, 0},  // the blank after 49 is out of reach
      {std::string(90, 'x') + "\n", 75, 20, 0, 75, 2, 1},
      {std::string(90, 'x') + "\n", 45, 20, 0, 45, 2, 1},
      {"abc\n\n", 75, 20, 0, 3, 2, 0},  // a text ending in a line feed
      {"one\ntwo\nthree\n", 75, 20, 0, 5, 3, 0},
      {"one\ntwo\nthree\n", 75, 2, -1, 5, 3, 0},
      {"ab   cd\n", 4, 20, 0, 3, 2, 0},  // blanks at the break are dropped
      {"", 10, 5, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1 in these, so an output that was not written shows up as a failure.
    int widest = -1, lines = -1, cut = -1;
    EXPECT_EQ(MessageWindows::MeasureWrappedText(static_cast<int>(c.text.size()), c.text.c_str(),
                                                 c.width, c.maxLines, &widest, &lines, &cut),
              c.result)
        << c.text << " at " << c.width;
    EXPECT_EQ(widest, c.widest) << c.text << " at " << c.width;
    EXPECT_EQ(lines, c.lines) << c.text << " at " << c.width;
    EXPECT_EQ(cut, c.cut) << c.text << " at " << c.width;
  }
}

class MessageWindowTest : public MenuFixture {
 protected:
  // Measured from the library's own message, so the expected widths follow its wording.
  int PromptLength() { return static_cast<int>(std::strlen(lib.GetMessage(Msg(32795)))); }
};

// Both texts also fit two lines at a width of 75, but unevenly: 74 and 24 cells for the words, 75
// and 15 for the letters. The box takes the even split, 49 and 49 or 45 and 45, and adds a blank
// on each side, which gives 51 and 47.
TEST_F(MessageWindowTest, ShapeIsChosenByItsScore) {
  struct Case {
    std::string text;
    int innerWidth;
    int innerHeight;
    std::string firstLine;
  };
  const Case cases[] = {
      {Words(20), 51, 2, Words(10)},
      {std::string(90, 'x'), 47, 2, std::string(45, 'x')},
  };
  for (const Case& c : cases) {
    lib.messages.SetUserMessage(-2, c.text.c_str());
    const int handle = lib.messageWindows.OpenMessageWindow(0, 0, -2);
    ASSERT_GE(handle, 0);
    Window* w = lib.windows.WindowAt(handle);
    EXPECT_EQ(w->innerWidth, c.innerWidth);
    EXPECT_EQ(w->innerHeight, c.innerHeight);
    std::string row0 = t.screen.Text(w->innerTop, w->innerLeft, w->innerWidth);
    std::string row1 = t.screen.Text(w->innerTop + 1, w->innerLeft, w->innerWidth);
    EXPECT_EQ(row0, " " + c.firstLine + " ");
    EXPECT_EQ(row1, " " + c.firstLine + " ");
    EXPECT_EQ(t.screen.AttrAt(w->innerTop, w->innerLeft), Attr(w->palette, 2));
    lib.messageWindows.CloseMessageWindow(handle);
  }
  EXPECT_EQ(lib.windows.GetWindowPalette(), 0);
}

TEST_F(MessageWindowTest, ShortWaitingMessageStandsCentredAboveThePrompt) {
  lib.messages.SetUserMessage(-2, "0123456789");
  const int p = PromptLength();
  // The prompt has to be the wider line here, since the expected width and padding are worked out
  // from it.
  ASSERT_GT(p, 10);
  EXPECT_EQ(RunUntilWaiting([&] { return lib.messageWindows.MessageWindow(-1, 1, 0, 0, 2, -2); }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->innerHeight, 2);
  EXPECT_EQ(w->innerWidth, p + 2);
  // Halving rounds down, so an odd spare blank goes to the right. With p at 25, pad is 7 and the
  // row is 8 blanks, the ten digits and 9 blanks: 27 cells, or p + 2.
  const int pad = (p - 10) / 2;
  EXPECT_EQ(WaitedRow(w, 0),
            std::string(1 + pad, ' ') + "0123456789" + std::string(p + 1 - pad - 10, ' '));
  EXPECT_EQ(WaitedRow(w, 1), " " + std::string(lib.GetMessage(Msg(32795))) + " ");
  EXPECT_EQ(Beeps(), 1);
}

// The notice itself must take the queued Esc: the result is -1, the script is used up, row 12
// reads as before and no window is current.
TEST_F(MessageWindowTest, WaitingNoticeEndsOnCancelAndGivesTheScreenBack) {
  lib.messages.SetUserMessage(-2, "Saved %d entries to %s.");
  const std::string before = t.screen.Row(12);
  t.input.Key(keys::Esc);
  EXPECT_EQ(lib.messageWindows.ShowTitledNotice(3, -2, {6, "$KEB.OVL"}), -1);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(t.screen.Row(12), before);
  EXPECT_EQ(lib.windows.CurrentWindow(), -1);
}

TEST_F(MessageWindowTest, FormattedArgumentsAndTitleAreShown) {
  lib.messages.SetUserMessage(-2, "Saved %d entries to %s.");
  EXPECT_EQ(RunUntilWaiting([&] {
              return lib.messageWindows.ShowTitledNotice(3, -2, {6, "$KEB.OVL"});
            }),
            -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WaitedRow(w, 0), " Saved 6 entries to $KEB.OVL. ");
  EXPECT_EQ(w->titleText, "Select Palette");
  // Two interior rows, the message and the prompt line below it, plus four for the rest of the
  // window.
  EXPECT_EQ(w->params.height, 2 + 4);
}

TEST_F(MessageWindowTest, NothingIsShownWhenTheTextCannotFit) {
  std::string tall;
  for (int i = 0; i < 30; ++i) tall += "line\n";
  lib.messages.SetUserMessage(-2, tall.c_str());
  const std::string before = t.screen.Row(12);
  EXPECT_EQ(lib.messageWindows.OpenMessageWindow(0, 0, -2), -1);
  // Message number -1 is refused as well, with the same result as the text of thirty lines.
  EXPECT_EQ(lib.messageWindows.OpenMessageWindow(0, 0, -1), -1);
  EXPECT_EQ(t.screen.Row(12), before);
  EXPECT_EQ(lib.windows.CurrentWindow(), -1);
  // A caller may pass on the handle of a failed open, so closing -1 has to be accepted.
  lib.messageWindows.CloseMessageWindow(-1);
}

TEST_F(MessageWindowTest, LongFormattedTextIsCutToTheBuffer) {
  lib.messages.SetUserMessage(-2, "%s%s");
  // The two arguments make 600 letters, of which 398 may arrive. Counting them over all rows keeps
  // the check independent of the box's shape.
  const std::string big(300, 'y');
  const int handle = lib.messageWindows.OpenMessageWindow(0, 0, -2, {big, big});
  ASSERT_GE(handle, 0);
  Window* w = lib.windows.WindowAt(handle);
  int ys = 0;
  for (int r = 0; r < w->innerHeight; ++r) {
    for (char c : InnerRow(w, r)) ys += c == 'y';
  }
  EXPECT_EQ(ys, 399 - 1);  // the buffer less its line feed and terminator
  lib.messageWindows.CloseMessageWindow(handle);
}

// Centring calls for (p - 1) / 2 blanks before each one-letter line, so the padding can far
// outgrow the text: with p at 25 it is 12 blanks a line, 600 for fifty lines whose own text takes
// 100 bytes. The test starts its own library to get a screen tall enough for them.
TEST(MessageWindowTall, CentringBlanksNeverOverrunTheBuffer) {
  TestLibrary t(60, 80);
  t.Start();
  t.input.emptyPollLimit = 200;
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += "a\n";
  t.lib().messages.SetUserMessage(-2, lines.c_str());
  const int p = static_cast<int>(std::strlen(t.lib().GetMessage(Msg(32795))));
  const std::string centred = std::string(1 + (p - 1) / 2, ' ') + "a";
  // Must be queued before the call, because it runs while the box is up and waiting.
  t.input.Stage([&] {
    Window* w = nullptr;
    t.lib().windows.CurrentWindow(&w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(t.screen.Text(w->innerTop, w->innerLeft, static_cast<int>(centred.size())), centred);
  });
  EXPECT_EQ(t.lib().messageWindows.MessageWindow(-1, 1, 0, 0, 2, -2), -1);
  // Without this, a call that never waited would skip the checks in the stage and still pass.
  EXPECT_EQ(t.input.StagesLeft(), 0u);
}

TEST_F(MessageWindowTest, BeepWritesTheBell) {
  lib.messageWindows.Beep();
  // The whole console text is compared, so start-up must have written nothing there either.
  EXPECT_EQ(t.console.text, "\x07");
}

// A waiting box driven one event at a time: it stays up through keys that
// are not the cancel key, and the cancel key takes it away with the window
// and the cancel key's state as they were.
TEST_F(MessageWindowTest, AWaitingBoxStepsUntilTheCancelKey) {
  lib.messages.SetUserMessage(-2, "Stepped");
  const int before = lib.windows.CurrentWindow();
  // Disabled beforehand so that two changes can be seen: the box turns the cancel key on while it
  // waits, and closing brings the disabled state back.
  lib.input.DisableKey(KEY_CANCEL);
  const uint8_t cancelBefore = lib.input.GetKeyState(KEY_CANCEL);
  MessageWindows::Box box(lib.messageWindows);
  ModalScope scope(lib.input, lib.windows);
  ASSERT_EQ(OpenStep(box, scope, [&] { return box.Open(-1, 0, 0, 2, -2); }), kStepOpen);
  box.Show();
  Window* w = CurrentWindowNow();
  ASSERT_NE(w, nullptr);
  // The row may be padded to centre the word, so it is looked for at any column.
  EXPECT_NE(InnerRow(w, 0).find("Stepped"), std::string::npos);
  EXPECT_EQ(lib.input.GetKeyState(KEY_CANCEL), KS_COMMAND);

  EXPECT_FALSE(test::StepWith(lib.input, box, CharEvent('a')));
  EXPECT_FALSE(test::StepWith(lib.input, box, CommandEvent(KEY_SELECT)));
  // The ignored events must neither close the window nor put another in its place.
  EXPECT_EQ(CurrentWindowNow(), w);
  EXPECT_TRUE(test::StepWith(lib.input, box, CommandEvent(KEY_CANCEL)));
  EXPECT_EQ(CloseStep(box, scope), -1);
  EXPECT_EQ(lib.windows.CurrentWindow(), before);
  EXPECT_EQ(lib.input.GetKeyState(KEY_CANCEL), cancelBefore);
  EXPECT_EQ(Beeps(), 1);
}

}  // namespace
}  // namespace keb
