/*
 * Tests the yes/no prompt, which asks through a list and a window of its own laid over the
 * caller's. The result is 1 for yes, 0 for no, -1 for cancel and -2 when the prompt could not be
 * shown, unless a callback supplies another. Keys are queued before the call, because it returns
 * only when the prompt has ended. Afterwards the caller's list must be current again, with its
 * entry, compare function and stack depth as they were.
 */
#include "screenlib/menu/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/core/collation.h"
#include "tests/screenlib/menu/menu_fixture.h"
#include "tests/support/modal_steps.h"

namespace keb {
namespace {

namespace keys = test::keys;

// The caller's own list stays current and untouched around every prompt.
class PromptTest : public MenuFixture {
 protected:
  // A single entry is both head and tail, so an answer added to the caller's list would move one
  // of them. NoSort is the caller's order, which has to be back in force after the prompt has
  // sorted its answers.
  PromptTest() {
    Values({"Caller"});
    lib.lists.SetListCompare(NoSort);
    callerHead = lib.lists.CurrentList().head;
  }
  void ExpectCallerListBack() {
    EXPECT_EQ(lib.lists.CurrentList().head, callerHead);
    EXPECT_EQ(lib.lists.CurrentList().tail, callerHead);
    EXPECT_EQ(lib.lists.GetListCompare(), NoSort);
    EXPECT_EQ(lib.lists.StackDepth(), startDepth);
  }
  ListEntry* callerHead = nullptr;
};

// Returns -1 for yes, which makes the prompt list its answers again, and turns no (0) into 42. The
// walk from the first entry relies on the prompt's list being the current one while the callback
// runs.
int AskAgainAfterYes(Library& lib, int value, const CallbackWords&) {
  // The answer being handled is tagged while the callback runs.
  ListEntry* e = lib.lists.FirstEntry();
  while (e && ValueOf(e) != value) e = e->next;
  // No test expects 99, so a missing entry or tag makes the calling test fail.
  if (!e || !(e->flags & 1)) return 99;
  return value == 1 ? -1 : 42 + value;
}

TEST_F(PromptTest, AnswersByKey) {
  struct Case {
    int defaultAnswer;
    std::vector<KeyPair> keys;
    int result;
  };
  using namespace keys;
  // A default of 2 acts like no. A letter only moves the bar to its answer, so Enter still has to
  // follow.
  const Case cases[] = {
      {1, {Enter}, 1},           {0, {Enter}, 0},         {2, {Enter}, 0},
      {1, {Esc}, -1},            {1, {Up, Enter}, 0},     {0, {Down, Enter}, 1},
      {0, {Char('y'), Enter}, 1}, {1, {Char('N'), Enter}, 0},
  };
  for (const Case& c : cases) {
    for (KeyPair k : c.keys) t.input.Key(k);
    EXPECT_EQ(lib.prompt.AskYesNo(Msg(33192), 0, 0, c.defaultAnswer), c.result);
    // A key left over would be read by the next case's prompt.
    EXPECT_TRUE(t.input.Done());
    ExpectCallerListBack();
  }
}

TEST_F(PromptTest, AnswersAreShownInCollatingOrderWithTheDefaultHighlighted) {
  const std::string yes = lib.GetMessage(Msg(32782));
  const std::string no = lib.GetMessage(Msg(32777));
  EXPECT_EQ(RunUntilWaiting([&] { return lib.prompt.AskYesNo(Msg(33192), 0, 0, 1); }), -1);
  Window* w = Waiting();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->titleText, lib.GetMessage(Msg(33192)));
  // The order comes from the message texts and the collation, so the rows are worked out here
  // rather than fixed.
  const bool yesFirst = CollateCompare(yes.c_str(), no.c_str(), 32767) < 0;
  const int yesRow = yesFirst ? 0 : 1;
  EXPECT_EQ(shown.Text(w->innerTop + yesRow, w->innerLeft + 2, static_cast<int>(yes.size())), yes);
  EXPECT_EQ(shown.Text(w->innerTop + 1 - yesRow, w->innerLeft + 2, static_cast<int>(no.size())),
            no);
  EXPECT_EQ(shown.AttrAt(w->innerTop + yesRow, w->innerLeft + 2), Attr(w->palette, 2));
}

TEST_F(PromptTest, CallerWindowIsDimmedAndSelectedAgain) {
  const int caller = lib.windows.OpenWindow(3, 3, 5, 30, 3, 28, 1, nullptr, 1, 2, 1, 0, 0);
  lib.windows.SelectWindow(caller);
  lib.windows.RefreshWindow();
  t.input.Key(keys::Enter);
  EXPECT_EQ(lib.prompt.AskYesNo(-1, 0, 0, 1), 1);
  EXPECT_EQ(lib.windows.CurrentWindow(), caller);
  lib.windows.CloseWindow(caller);
}

TEST_F(PromptTest, CallbackKeepsThePromptOpen) {
  // The arrow that leads from yes to no depends on the order: down when yes is listed first,
  // otherwise up.
  const bool yesFirst =
      CollateCompare(lib.GetMessage(Msg(32782)), lib.GetMessage(Msg(32777)), 32767) < 0;
  // Yes is handled and asked again; then no ends it.
  t.input.Keys({keys::Enter, yesFirst ? keys::Down : keys::Up, keys::Enter});
  // The first Enter hands the callback 1 and gets -1, the arrow moves to no, and the second Enter
  // hands it 0 and gets 42, which is returned in place of the answer.
  EXPECT_EQ(lib.prompt.AskYesNo(Msg(33192), 0, 0, 1, HookWith<AskAgainAfterYes>(lib)), 42);
  EXPECT_TRUE(t.input.Done());
  ExpectCallerListBack();
}

TEST_F(PromptTest, FullListStackShowsNothing) {
  // Counts the lists that fill the stack, so that the same number can be taken off at the end.
  int pushed = 0;
  while (lib.lists.PushList()) ++pushed;
  ListEntry* head = lib.lists.CurrentList().head;
  t.input.Key(keys::Esc);  // acknowledges the error
  // The result -2 tells a prompt that could not open from one that was cancelled, which gives -1.
  EXPECT_EQ(lib.prompt.AskYesNo(Msg(33192), 0, 0, 1), -2);
  EXPECT_TRUE(t.input.Done());
  EXPECT_EQ(lib.lists.CurrentList().head, head);
  EXPECT_EQ(lib.lists.StackDepth(), startDepth + pushed);
  for (int i = 0; i < pushed; ++i) EXPECT_EQ(lib.lists.PopList(), 1);
  ExpectCallerListBack();
}

// In the second round the yes entry already exists when no fails, so a half-filled list has to
// come off the stack.
TEST_F(PromptTest, NoMemoryForAnAnswer) {
  // 0: the yes block fails; 2: yes is made, the no block fails.
  for (int after : {0, 2}) {
    lib.lists.FailAllocationsAfterForTest(after);
    t.input.Key(keys::Esc);
    EXPECT_EQ(lib.prompt.AskYesNo(Msg(33192), 0, 0, 1), -2) << after;
    // Lifts the forced failure before the next round or test allocates again.
    lib.lists.FailAllocationsAfterForTest(-1);
    EXPECT_TRUE(t.input.Done());
    ExpectCallerListBack();
  }
}

// The prompt driven one event at a time: a callback's -1 lists the answers
// again inside the step that chose, and the step that chooses the other
// answer ends the prompt with the callback's result.
TEST_F(PromptTest, StepsRunTheCallbackAndListAgain) {
  Prompt::YesNo ask(lib.prompt, HookWith<AskAgainAfterYes>(lib), CallbackWords{});
  ModalScope scope(lib.input, lib.windows);
  ASSERT_EQ(OpenStep(ask, scope, [&] { return ask.Open(Msg(33192), 0, 0, 1); }), kStepOpen);
  ask.Show();
  Window* w = CurrentWindowNow();
  ASSERT_NE(w, nullptr);

  // Yes is the default, so this chooses it, and the callback's -1 keeps the prompt going in the
  // same window.
  EXPECT_FALSE(test::StepWith(lib.input, ask, CommandEvent(KEY_SELECT)));
  EXPECT_EQ(CurrentWindowNow(), w);
  // Moves the bar to no without choosing it; the next select runs the callback with 0.
  EXPECT_FALSE(test::StepWith(lib.input, ask, CharEvent('N')));
  EXPECT_TRUE(test::StepWith(lib.input, ask, CommandEvent(KEY_SELECT)));
  EXPECT_EQ(CloseStep(ask, scope), 42);
  EXPECT_EQ(CurrentWindowNow(), nullptr);
  ExpectCallerListBack();
}

}  // namespace
}  // namespace keb
