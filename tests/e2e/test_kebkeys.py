"""kebkeys in tmux: with extended-keys on, the modified keys tmux sends in
xterm's extended form come as the PC's pairs. Two Esc in a row end it, with
the terminal handed back and tmux's extended keys off again for the shell.
(The classic sequences are the unit tests' and the other end-to-end tests'.)"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import kebterm

BIN = None

# (tmux key name, the line's start: the pair and the key's name)
MODIFIED_KEYS = [
    ("C-Enter", "0A 1C  Ctrl-Enter"),
    ("S-Tab", "00 0F  Shift-Tab"),
    ("C-Tab", "00 94  Ctrl-Tab"),
    ("C-BSpace", "7F 0E  Ctrl-Backspace"),
    ("M-x", "00 2D  Alt-X"),
    ("M-1", "00 78  Alt-1"),
    ("M-Enter", "00 1C  Alt-Enter"),
    ("C-F5", "00 62  Ctrl-F5"),
    ("S-F2", "00 55  Shift-F2"),
    ("M-F12", "00 8C  Alt-F12"),
    ("C-Up", "00 8D  Ctrl-Up"),
    ("M-Left", "00 9B  Alt-Left"),
    ("C-Home", "00 77  Ctrl-Home"),
    ("C-a", "01 1E  Ctrl-A"),
]


def key_lines(screen):
    return [line.rstrip() for line in screen.splitlines()
            if len(line) > 6 and line[2] == " " and line[5:7] == "  "]


class KebkeysInTmux(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kebkeys-e2e-")
        self.term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})

    def tearDown(self):
        self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def press_and_see(self, keys):
        for i, (name, want) in enumerate(keys):
            self.term.keys(name, delay=0)
            # Each key's line, in order, before the next key goes.
            end = time.time() + 15
            lines = key_lines(self.term.screen())
            while len(lines) <= i and time.time() < end:
                time.sleep(0.05)
                lines = key_lines(self.term.screen())
            self.assertEqual(len(lines), i + 1, (name, lines))
            self.assertTrue(lines[i].startswith(want), (name, lines[i]))
        return key_lines(self.term.screen())

    def end_with_two_esc(self):
        self.term.keys("Escape", delay=0)
        self.term.wait_for("1B 01  Esc")
        self.term.keys("Escape", delay=0)
        self.assertEqual(self.term.exit_status(), 0)
        self.assertFalse(self.term.flags()["alternate"])
        self.assertTrue(self.term.flags()["cursor"])

    def test_extended_keys_give_the_pc_pairs_and_are_off_again_after(self):
        self.term.tmux("set-option", "-s", "extended-keys", "on")
        self.term.run_program("kebkeys")
        self.term.wait_for("Keys come as: legacy sequences")
        lines = self.press_and_see(MODIFIED_KEYS)
        for line in lines:
            self.assertTrue(line.endswith("xterm modified keys"), line)
        self.term.wait_for("Keys come as: xterm's modified keys")
        self.end_with_two_esc()
        # The request is undone: the shell gets Ctrl-Enter as tmux's plain
        # form again, not as an extended sequence.
        self.term.type_line("clear; cat -v")
        self.term.keys("C-Enter", delay=0)
        self.term.text("END", delay=0)
        self.term.keys("Enter", delay=0)
        screen = self.term.wait_for("END")
        self.term.keys("C-d", delay=0)
        self.assertNotIn("[13;5u", screen)
        self.assertNotIn("[27;5;13~", screen)

    def test_one_esc_does_not_end_it(self):
        self.term.run_program("kebkeys")
        self.term.wait_for("Keys come as:")
        self.press_and_see([("Escape", "1B 01  Esc"), ("a", "61 1E  A"),
                            ("Escape", "1B 01  Esc")])
        self.assertTrue(self.term.flags()["alternate"])
        self.end_with_two_esc()


    def test_a_signal_ends_it_with_the_terminal_handed_back(self):
        self.term.run_program("kebkeys")
        self.term.wait_for("Keys come as:")
        self.assertTrue(self.term.flags()["alternate"])
        shell = self.term.flags()["shell"]
        pids = subprocess.run(["pgrep", "-P", str(shell), "kebkeys"], capture_output=True,
                              text=True).stdout.split()
        self.assertEqual(len(pids), 1, pids)
        os.kill(int(pids[0]), signal.SIGTERM)
        self.assertEqual(self.term.exit_status(), 128 + signal.SIGTERM)
        self.assertFalse(self.term.flags()["alternate"])
        self.assertTrue(self.term.flags()["cursor"])

if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
