"""End-to-end: the palette adjuster driven by the mouse alone in a real
terminal (SGR mouse reports sent as raw bytes), and the mouse switch."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

LEFT, RIGHT = kebterm.MOUSE_LEFT, kebterm.MOUSE_RIGHT


class Mouse(kebterm.ProgramSession):

    def item(self, name, timeout=10):
        """0-based (column, row) of a menu item's text: after the margin line
        or the list window's frame, and not followed by more letters."""
        pattern = re.compile(r"[│║]" + re.escape(name) + r"(?![A-Za-z])")
        end = time.time() + timeout
        while True:
            for row, line in enumerate(self.term.screen().splitlines()):
                m = pattern.search(line)
                if m:
                    return m.start() + 1, row
            if time.time() > end:
                raise AssertionError("no item %r on screen:\n%s" % (name, self.term.screen()))
            time.sleep(0.1)

    def click(self, col, row, button=LEFT):
        self.term.click(col, row, button)

    def click_item(self, name):
        col, row = self.item(name)
        self.click(col + 1, row)

    def right_click_until_gone(self, text):
        self.click(79, 24, RIGHT)
        end = time.time() + 10
        while text in self.term.screen():
            if time.time() > end:
                raise AssertionError("%r still shown:\n%s" % (text, self.term.screen()))
            time.sleep(0.1)

    def test_palette_entry_and_message_colour_with_the_mouse_only(self):
        self.open_term()
        self.start()
        self.assertTrue(self.term.flags()["mouse"], "mouse tracking off while running")

        # Entry 1, normal foreground, red (colour 4).
        self.click_item("Title line")
        self.term.wait_for("Current Palette")
        self.click_item("Normal foreground")
        self.term.wait_for("Select Colour")
        self.click_item("Red")
        self.right_click_until_gone("Current Palette")

        # Message slot 3 (quoted text), white.
        self.click_item("Message colours")
        self.term.wait_for("To: Header Text")
        self.click_item("Quoted text")
        self.term.wait_for("Select Colour")
        self.click_item("White")
        self.right_click_until_gone("To: Header Text")

        # Leaving the main menu asks the save question; yes with the mouse.
        self.click(79, 24, RIGHT)
        self.term.wait_for("Save changes?")
        self.click_item("Yes")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertFalse(self.term.flags()["mouse"], "mouse tracking left on after the end")

        _, _, before = kebterm.second_table(self.overlay_before)
        after_bytes = self.overlay()
        _, _, after = kebterm.second_table(after_bytes)
        want = list(before[1])
        want[0] = (want[0] & 0x70) | 4
        want[3] = want[0] | 0x80
        self.assertEqual(after[1], want)
        self.assertEqual(after[:1] + after[2:], before[:1] + before[2:])
        self.assertEqual(len(after_bytes), len(self.overlay_before))
        self.assertEqual(self.config(),
                         self.config_before + b"KEBColor CGBWYMR\r\n")

    def test_glmouse_no_keeps_mouse_tracking_off(self):
        self.open_term({"GLMOUSE": "NO"})
        self.start()
        self.assertFalse(self.term.flags()["mouse"])
        # The keyboard still works.
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertFalse(self.term.flags()["mouse"])
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)


if __name__ == "__main__":
    kebterm.ProgramSession.bindir = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
