"""End-to-end: on a terminal larger than the screen, the 80-column screen
stands centred with black blanks all round it, and the mouse finds its items
where they are shown."""

import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faultlib  # noqa: E402
import kebterm  # noqa: E402

LEFT, RIGHT = kebterm.MOUSE_LEFT, kebterm.MOUSE_RIGHT
BLACK_BLANK = (" ", 0, 0)


class LargeTerminal(kebterm.ProgramSession):

    def shown(self, cols, rows):
        """The settled main menu on a cols x rows terminal, as cells."""
        self.open_term(cols=cols, rows=rows)
        self.start()
        faultlib.settle(self.term)
        cells = self.term.cells()
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.term.close()
        del self.term
        shutil.rmtree(self.dir, ignore_errors=True)
        del self.dir
        return cells

    def click(self, col, row, button=LEFT):
        self.term.click(col, row, button)

    def test_the_screen_stands_ten_columns_in_with_black_blanks_around(self):
        wide = self.shown(100, 30)
        narrow = self.shown(80, 30)
        self.assertEqual([len(row) for row in wide], [100] * 30)
        for r, row in enumerate(wide):
            self.assertEqual(row[:10] + row[90:], [BLACK_BLANK] * 20, "row %d" % r)
            # Nothing of the screen is in the terminal's own colours.
            self.assertNotIn(None, [bg for _, _, bg in row[10:90]], "row %d" % r)
        # The same screen as on an 80-column terminal, cell for cell (the
        # clock on the title row may have moved on).
        inner = [row[10:90] for row in wide]
        inner[1], narrow[1] = inner[1][:35], narrow[1][:35]
        self.assertEqual(inner, narrow)

    def test_a_click_on_a_centred_menu_item_chooses_it(self):
        self.open_term(cols=100, rows=30)
        self.start()
        pattern = re.compile(r"[│║](Title line)(?![A-Za-z]).*?([│║])")
        found = None
        end = time.time() + 10
        while found is None:
            for row, line in enumerate(self.term.screen().splitlines()):
                m = pattern.search(line)
                if m:
                    found = (m.start(1), m.start(2), row)
            if found is None and time.time() > end:
                raise AssertionError("no menu item on screen:\n" + self.term.screen())
            time.sleep(0.1)
        item, frame, row = found
        self.assertGreaterEqual(item, 10)
        # The item's last cell before the right frame: ten columns further
        # right, where the terminal has it, the screen has no window.
        self.click(frame - 1, row)
        self.term.wait_for("Current Palette")
        # A right click in the margin is outside every window and still a
        # right click: it leaves the submenu, then the main menu.
        self.click(95, 29, RIGHT)
        faultlib.wait_until(lambda: "Current Palette" not in self.term.screen(), "submenu to close")
        self.click(2, 0, RIGHT)
        self.assertEqual(self.term.exit_status(), 0)
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)


if __name__ == "__main__":
    kebterm.ProgramSession.bindir = os.path.abspath(sys.argv.pop(1))
    faultlib.ShellSession.bindir = kebterm.ProgramSession.bindir
    unittest.main(verbosity=2)
