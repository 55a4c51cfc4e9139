/*
 * Runs the help viewer on a one-page chain with scripted keys while an idle hook, which reaches
 * the fixture's library through a file-level pointer, prints the input left, beeps and current
 * window to stderr.
 */
#include "tests/screenlib/help/help_test_base.h"
namespace keb::helptest {
static TestLibrary* gT;
static int Hook(Library& lib) {
  fprintf(stderr, "hook left=%zu beeps=%d cur=%d\n", gT->input.Left(), int(std::count(gT->console.text.begin(), gT->console.text.end(), '\a')), lib.windows.CurrentWindow());
  return 0;
}
TEST_F(HelpTest, ZZDebug) {
  gT = &t;
  HelpFileSpec spec;
  spec.chains = {{Page("Only page")}};
  ASSERT_EQ(OpenUser(spec), 0);
  lib().input.SetIdleHook(&Hook, 0);
  lib().help.PushHelpContext(0);
  Press(KEY_PAGE_UP);
  LetNoticeTimeOut();
  Press(KEY_PAGE_DOWN);
  Press(KEY_CANCEL);
  Press(KEY_NEXT);
  Press(KEY_CANCEL);
  lib().help.ShowHelp();
}
}
