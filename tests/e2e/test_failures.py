"""End-to-end: refusals and failures print their exact console text, end with
status 1 and leave the terminal usable; files are found along PATH and
case-blind."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

BIN = None
FAILURE_LINE = b"\r\nProgram Initialization Failure - Execution Terminated.\r\n"


def run_piped(cwd, path_dirs):
    """Runs kebcolor with standard output on a pipe and no terminal needed."""
    env = {"PATH": ":".join(path_dirs + ["/usr/bin", "/bin"]), "LANG": "C"}
    p = subprocess.run([os.path.join(BIN, "kebcolor")], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                       start_new_session=True)
    return p.returncode, p.stdout


class Failures(unittest.TestCase):
    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_no_config_file(self):
        self.dir = kebterm.make_workdir(BIN, config=None)
        status, out = run_piped(self.dir, [BIN])
        self.assertEqual((status, out), (1, b"There is no CONFIG.KEB file to update!"))

    def test_the_refusal_on_a_terminal_ends_its_line(self):
        # On a terminal the shell's next line starts on a line of its own;
        # redirected, the bytes are the refusal alone, as on a pipe.
        self.dir = kebterm.make_workdir(BIN, config=None)
        term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})
        try:
            term.run_program()
            self.assertEqual(term.exit_status(), 1)
            self.assertIn("\nThere is no CONFIG.KEB file to update!\nKEBEXIT=1\n", term.screen())
            term.type_line("clear")
            term.run_program("kebcolor >../out.%d" % os.getpid())
            self.assertEqual(term.exit_status(), 1)
        finally:
            term.close()
        out = os.path.join(os.path.dirname(self.dir), "out.%d" % os.getpid())
        self.addCleanup(os.remove, out)
        self.assertEqual(kebterm.read(out), b"There is no CONFIG.KEB file to update!")

    def test_config_that_is_a_directory_counts_as_missing(self):
        self.dir = kebterm.make_workdir(BIN, config=None)
        os.mkdir(os.path.join(self.dir, "CONFIG.KEB"))
        status, out = run_piped(self.dir, [BIN])
        self.assertEqual((status, out), (1, b"There is no CONFIG.KEB file to update!"))

    def test_missing_message_library(self):
        self.dir = kebterm.make_workdir(BIN, files=("$KEB.OVL",))
        status, out = run_piped(self.dir, [])
        self.assertEqual(status, 1)
        self.assertEqual(out, b'The system message library file "KEB$MSG.DAT" could not be opened.'
                         + FAILURE_LINE)

    def test_damaged_overlay(self):
        self.dir = kebterm.make_workdir(BIN, files=("KEB$MSG.DAT", "KEB$ERR.DAT"))
        good = kebterm.read(os.path.join(BIN, "$KEB.OVL"))
        with open(os.path.join(self.dir, "$KEB.OVL"), "wb") as f:
            f.write(good[:len(good) // 2])
        status, out = run_piped(self.dir, [])
        self.assertEqual(status, 1)
        self.assertTrue(out.endswith(FAILURE_LINE), out)
        self.assertNotIn(b"\x1b", out)  # nothing of the screen reached the output

    def test_missing_overlay_prints_its_message(self):
        self.dir = kebterm.make_workdir(BIN, files=("KEB$MSG.DAT", "KEB$ERR.DAT"))
        status, out = run_piped(self.dir, [])
        self.assertEqual(status, 1)
        self.assertIn(b"$KEB.OVL", out)
        self.assertTrue(out.endswith(FAILURE_LINE), out)

    def test_data_files_found_along_path_and_case_blind(self):
        # The .DAT files only on PATH; the overlay and config in lower case here.
        self.dir = kebterm.make_workdir(BIN, config=None, files=())
        shutil.copyfile(os.path.join(BIN, "$KEB.OVL"), os.path.join(self.dir, "$keb.ovl"))
        with open(os.path.join(self.dir, "config.keb"), "wb") as f:
            f.write(b"KEBColor CGBwYMR\r\n")
        term = kebterm.Term(self.dir, env={"PATH": "/nonexistent::" + BIN + ":/usr/bin:/bin"})
        try:
            self.assertEqual(term.start_and_leave(), 0)
        finally:
            term.close()

    def test_read_only_config_fails_the_save_with_both_files_untouched(self):
        self.dir = kebterm.make_workdir(BIN)
        cfg = os.path.join(self.dir, "CONFIG.KEB")
        ovl = os.path.join(self.dir, "$KEB.OVL")
        os.chmod(cfg, 0o444)
        os.chmod(ovl, 0o666)
        before = kebterm.read(ovl)
        cmd = "kebcolor"
        if os.geteuid() == 0:
            # Root writes to read-only files; run as an unprivileged user.
            cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups -- kebcolor"
        term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})
        try:
            term.edit_and_save(cmd)
            self.assertEqual(term.exit_status(), 1)
            screen = term.screen()
            self.assertIn("Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing", screen)
            self.assertIn("$KEB.OVL Overlay SetUp Failure.", screen)
            self.assertFalse(term.flags()["alternate"])
        finally:
            term.close()
        self.assertEqual(kebterm.read(ovl), before)
        self.assertEqual(kebterm.read(cfg), b"KEBColor CGBwYMR\r\n")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
