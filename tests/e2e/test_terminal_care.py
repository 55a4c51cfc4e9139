"""End-to-end: Ctrl-L repaints the screen from the program's own cells, and a
terminal shrunk below the screen's own size (80x25, or the 40 rows it had at
start) shows a notice naming that size, drops what is typed, and gets the
whole screen back cell for cell when it grows again."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faultlib  # noqa: E402
import kebterm  # noqa: E402

BIN = None
GARBAGE = "\x1b[2J\x1b[1;1H\x1b[41mSTRAY\x1b[0m\x1b[12;20H#GARBAGE#\x1b[24;70H#END#"


class Fixture(faultlib.ShellSession):
    def cells(self):
        """Every cell with its colours (capture-pane -e), once the screen has
        settled; the title row's clock half is left out, as it may move on."""
        faultlib.settle(self.term)
        rows = self.term.tmux("capture-pane", "-p", "-e", "-t", "main").split("\n")
        plain = faultlib.rows_of(self.term.screen(), 80, 25)
        return rows[:1] + [plain[1][:35]] + rows[2:]

    def leave(self):
        """Leaves the submenu and the main menu; nothing was changed."""
        self.term.keys("Escape")
        faultlib.wait_until(lambda: self.label(33191) not in self.term.screen(), "submenu to close")
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertEqual(kebterm.read(os.path.join(self.dir, "CONFIG.KEB")), self.config_before)


class CtrlL(Fixture):
    def assert_ctrl_l_repaints(self):
        """Stray output over the screen, then Ctrl-L: every cell as before."""
        before = self.cells()
        faultlib.scribble(self.term, GARBAGE)
        faultlib.wait_until(lambda: "#GARBAGE#" in self.term.screen(), "garbage to show")
        self.term.keys("C-l")
        faultlib.wait_until(lambda: "#GARBAGE#" not in self.term.screen(), "repaint")
        self.assertEqual(self.cells(), before)

    def test_ctrl_l_restores_every_cell_after_garbage(self):
        self.start()
        self.term.keys("Enter")
        self.term.wait_for(self.label(33153))
        self.assert_ctrl_l_repaints()
        # Ctrl-L acted on nothing: the same item is still highlighted and
        # the menu takes keys as before.
        self.term.keys("Down", "Enter")
        self.term.wait_for(self.label(33193))
        self.term.keys("Escape")
        faultlib.wait_until(lambda: self.label(33193) not in self.term.screen(), "colour menu to close")
        self.leave()

    def test_ctrl_l_repaints_a_prompt(self):
        self.start()
        self.term.keys("M-x")
        question = faultlib.message_text(self.messages, 32839)
        self.term.wait_for(question)
        self.assert_ctrl_l_repaints()
        # Still the question, still answerable: yes is preselected.
        self.term.keys("Enter")
        self.assertEqual(self.term.exit_status(), 0)


class TooSmall(Fixture):
    def shrink(self):
        faultlib.resize(self.term, 70, 20)
        shown = faultlib.rows_of(faultlib.settle(self.term), 70, 20)
        self.assertEqual(shown, faultlib.too_small_notice(70, 20))

    def test_notice_drops_keys_and_growing_back_restores_every_cell(self):
        self.start()
        self.term.keys("Enter")
        self.term.wait_for(self.label(33153))
        before = self.cells()
        self.shrink()
        # Typed while the notice is up: nothing acts, nothing is kept.
        self.term.keys("Down", "Enter", "Escape", "Escape")
        self.term.keys("C-l")
        self.assertEqual(faultlib.rows_of(faultlib.settle(self.term), 70, 20),
                         faultlib.too_small_notice(70, 20))
        faultlib.resize(self.term, 80, 25)
        self.assertEqual(self.cells(), before)
        # The keys were dropped, not queued: the submenu is open as it was
        # and the program is still running.
        self.assertIn(self.label(33191), self.term.screen())
        self.assertNotIn("KEBEXIT=", self.term.screen())
        self.leave()

    def test_exit_hot_key_still_acts_while_too_small(self):
        self.start()
        self.shrink()
        self.term.keys("M-x")
        faultlib.resize(self.term, 80, 25)
        question = faultlib.message_text(self.messages, 32839)
        self.term.wait_for(question)
        self.term.keys("Enter")
        self.assertEqual(self.term.exit_status(), 0)

    def test_ctrl_c_still_ends_the_program_while_too_small(self):
        # The shell drops the rest of a command line that Ctrl-C ended.
        self.start("kebcolor")
        self.shrink()
        self.term.keys("C-c")
        faultlib.wait_until(lambda: not self.term.flags()["alternate"], "main screen")
        self.term.type_line("echo KEBEXIT=$?")
        self.assertEqual(self.term.exit_status(), 128 + signal.SIGINT)
        f = self.term.flags()
        self.assertFalse(f["alternate"])
        self.assertTrue(f["cursor"])



class TallScreen(Fixture):
    """A screen of 40 rows: the terminal had 40 at start."""

    def setUp(self):
        super().setUp()
        self.term.close()
        self.term = kebterm.Term(self.dir, rows=40, env={"PATH": self.bindir + ":/usr/bin:/bin"})

    def shown(self, rows):
        return faultlib.without_clock(faultlib.rows_of(faultlib.settle(self.term), 80, rows))

    def test_shrinking_below_its_rows_shows_the_notice_until_it_grows_back(self):
        self.start()
        self.term.keys("Enter")
        self.term.wait_for(self.label(33153))
        before = self.shown(40)
        self.assertNotEqual(before[39].strip(), "", "the screen has 40 rows")
        for rows in (30, 39):
            with self.subTest(rows=rows):
                faultlib.resize(self.term, 80, rows)
                self.assertEqual(self.shown(rows),
                                 faultlib.without_clock(faultlib.too_small_notice(80, rows, 40)))
        faultlib.resize(self.term, 80, 40)
        self.assertEqual(self.shown(40), before)
        self.leave()

if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    faultlib.ShellSession.bindir = BIN
    unittest.main(verbosity=2)
