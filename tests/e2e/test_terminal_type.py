"""End-to-end: a TERM that names no terminal to draw on (unset, empty,
"dumb") is refused where the program first needs the terminal, after its
message and overlay files are loaded, as every failed start-up ends: the
start-up failure line on standard output, one line on the error stream that
names the program and the reason, status 1, and nothing else sent to the
terminal. A terminal too small at start-up is refused the same way."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402
import ptyrun  # noqa: E402

BIN = None
LEAD = b"kebcolor: needs a terminal with cursor addressing, but "
# As the terminal shows it: each line end gains a CR.
FAILURE_LINE = b"\r\r\nProgram Initialization Failure - Execution Terminated.\r\r\n"


class TerminalType(unittest.TestCase):
    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_with_term(self, term, rows=25, cols=80):
        # The work directory holds the files; PATH leads to none of them.
        # Returns (status, what the terminal got, what the error stream got).
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "COLORTERM": "truecolor"}
        if term is not None:
            env["TERM"] = term
        return ptyrun.run_on_pty([os.path.join(BIN, "kebcolor")], self.dir, env, rows=rows,
                                 cols=cols, stderr_apart=True)

    def test_unset_empty_and_dumb_are_refused_on_the_error_stream(self):
        self.dir = kebterm.make_workdir(BIN)
        overlay = kebterm.read(os.path.join(self.dir, "$KEB.OVL"))
        config = kebterm.read(os.path.join(self.dir, "CONFIG.KEB"))
        for term, why in [(None, b"TERM is not set."), ("", b"TERM is empty."),
                          ("dumb", b'TERM is "dumb".')]:
            with self.subTest(term=term):
                status, shown, err = self.run_with_term(term)
                self.assertEqual(status, 1)
                self.assertEqual(shown, FAILURE_LINE)
                self.assertEqual(err, LEAD + why + b"\n")
        self.assertEqual(kebterm.read(os.path.join(self.dir, "$KEB.OVL")), overlay)
        self.assertEqual(kebterm.read(os.path.join(self.dir, "CONFIG.KEB")), config)

    def test_a_terminal_too_small_at_start_up_is_refused_on_the_error_stream(self):
        self.dir = kebterm.make_workdir(BIN)
        for cols, rows in ((79, 25), (80, 23), (40, 10)):
            with self.subTest(size="%dx%d" % (cols, rows)):
                status, shown, err = self.run_with_term("xterm", rows=rows, cols=cols)
                self.assertEqual(status, 1)
                self.assertEqual(shown, FAILURE_LINE)
                self.assertEqual(err,
                                 b"kebcolor: needs a terminal of at least 80 columns and 24 rows.\n")

    def test_the_files_are_loaded_first(self):
        # Without the overlay, its failure is what the user sees, as before.
        self.dir = kebterm.make_workdir(BIN, files=("KEB$MSG.DAT", "KEB$ERR.DAT"))
        status, shown, err = self.run_with_term("dumb")
        self.assertEqual(status, 1)
        self.assertIn(b"$KEB.OVL", shown)
        self.assertTrue(shown.endswith(FAILURE_LINE), shown)
        self.assertNotIn(b"TERM", shown + err)

    def test_another_terminal_type_runs(self):
        self.dir = kebterm.make_workdir(BIN)
        term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin", "TERM": "vt100"})
        try:
            self.assertEqual(term.start_and_leave(), 0)
        finally:
            term.close()


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
