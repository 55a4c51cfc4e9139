"""End-to-end: the terminal is given back whole after a normal end and after
a termination signal."""

import os
import shutil
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

BIN = None


class Restore(unittest.TestCase):
    def setUp(self):
        self.dir = kebterm.make_workdir(BIN)
        self.term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})

    def tearDown(self):
        self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def assert_restored(self):
        f = self.term.flags()
        self.assertFalse(f["alternate"], "still on the alternate screen")
        self.assertFalse(f["mouse"], "mouse reporting left on")
        self.assertTrue(f["cursor"], "cursor left hidden")

    def test_full_screen_while_running_restored_after_normal_end(self):
        self.term.run_program()
        self.term.wait_for("Select Palette")
        f = self.term.flags()
        self.assertTrue(f["alternate"])
        self.assertFalse(f["cursor"])
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assert_restored()

    def test_restored_after_sigterm_and_no_file_touched(self):
        config = kebterm.read(os.path.join(self.dir, "CONFIG.KEB"))
        self.term.run_program()
        self.term.wait_for("Select Palette")
        self.term.keys("Enter", "Enter", "Home", "Down", "Enter")  # an unsaved edit
        self.term.send_signal_to_program(signal.SIGTERM)
        status = self.term.exit_status()
        self.assertEqual(status, 128 + signal.SIGTERM)
        time.sleep(0.2)
        self.assert_restored()
        self.assertEqual(kebterm.read(os.path.join(self.dir, "CONFIG.KEB")), config)
        # The shell still answers.
        self.term.type_line("echo still-here")
        self.term.wait_for("still-here")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
