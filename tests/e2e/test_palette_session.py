"""End-to-end: editing sessions in a real terminal, checked at the bytes of
the files afterwards."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402



class Session(kebterm.ProgramSession):
    def setUp(self):
        self.open_term()

    def changed_offsets(self, after):
        return [i for i, (a, b) in enumerate(zip(self.overlay_before, after)) if a != b]

    def test_typical_choice_sets_normal_foreground_of_entry_2_to_yellow(self):
        self.start()
        t = self.term
        t.keys("Down", "Down", "Enter")           # palette entry 2
        t.wait_for("Current Palette")
        t.keys("Enter")                            # foreground of the normal colour
        t.keys("Home", *["Down"] * 14, "Enter")    # yellow (colour 14)
        t.keys("Escape", "Escape")                 # attribute menu, main menu
        t.keys("Enter")                            # save question: Yes is preselected
        self.assertEqual(t.exit_status(), 0)

        first, n2, before = kebterm.second_table(self.overlay_before)
        after_bytes = self.overlay()
        _, _, after = kebterm.second_table(after_bytes)
        want = list(before[2])
        want[0] = (want[0] & 0x70) | 14
        want[3] = want[0] | 0x80
        self.assertEqual(after[2], want)
        self.assertEqual(len(after_bytes), len(self.overlay_before))
        changed = self.changed_offsets(after_bytes)
        allowed = {first + 12 + i for i in range(6)}
        self.assertTrue(set(changed) <= allowed, changed)
        self.assertEqual(self.config(), self.config_before + b"KEBColor CGBwYMR\r\n")

    def test_message_colour_through_slot_menu(self):
        self.start()
        t = self.term
        t.keys("End", "Enter")                     # message colours
        t.keys("Down", "Down", "Down", "Enter")    # slot 3, quoted text
        # Black and dark grey are not offered: blue is the first item, so
        # white (15) is the last.
        t.keys("End", "Enter")
        t.keys("Escape", "Escape", "Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before + b"KEBColor CGBWYMR\r\n")

    def test_background_of_normal_and_intense_pair(self):
        self.start()
        t = self.term
        t.keys("Enter")                            # palette entry 0
        t.keys("Down", "Down", "Down", "Enter")    # background of normal and intense
        t.keys("Home", "Down", "Enter")            # blue background
        t.keys("Escape", "Escape", "Enter")
        self.assertEqual(t.exit_status(), 0)
        _, _, before = kebterm.second_table(self.overlay_before)
        _, _, after = kebterm.second_table(self.overlay())
        e = list(before[0])
        e[0] = (e[0] & 0x0F) | 0x10
        e[1] = (e[1] & 0x0F) | 0x10
        e[3] = e[0] | 0x80
        e[4] = e[1] | 0x80
        self.assertEqual(after[0], e)
        self.assertEqual(after[1:], before[1:])

    def test_leaving_without_change_asks_nothing_and_touches_nothing(self):
        self.start()
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertNotIn("Save", self.term.screen())
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)

    def make_one_change(self):
        t = self.term
        t.keys("Enter", "Enter", "Home", "Down", "Enter")  # entry 0 normal fg: blue
        t.keys("Escape", "Escape")

    def test_answer_no_writes_nothing(self):
        self.start()
        self.make_one_change()
        screen = self.term.wait_for("Yes")
        # The answers are shown sorted, so "No" is the first entry.
        self.assertLess(screen.index("│No"), screen.index("│Yes"))
        self.term.keys("Home", "Enter")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)

    def test_escape_at_save_question_saves(self):
        self.start()
        self.make_one_change()
        self.term.wait_for("Yes")
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assertNotEqual(self.overlay(), self.overlay_before)
        self.assertEqual(len(self.config()), len(self.config_before) + 18)

    def test_exit_hot_key_discards_edits(self):
        self.start()
        t = self.term
        t.keys("Enter", "Enter", "Home", "Down", "Enter")  # an unsaved edit
        t.keys("M-x")
        t.wait_for("Yes")
        t.keys("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)


if __name__ == "__main__":
    kebterm.ProgramSession.bindir = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
