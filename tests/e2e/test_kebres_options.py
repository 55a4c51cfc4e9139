"""End-to-end: kebres's --help and --version on standard output with status
0, usage errors on standard error with status 2, and file errors that give
the operating system's reason."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = None


def kebres(*args, cwd=None):
    p = subprocess.run([os.path.join(BIN, "kebres"), *args], cwd=cwd, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30, env={"PATH": "/usr/bin:/bin", "LANG": "C"})
    return p.returncode, p.stdout.decode(), p.stderr.decode()


class Options(unittest.TestCase):
    def test_help_on_stdout(self):
        for flag in ("--help", "-h"):
            status, out, err = kebres(flag)
            self.assertEqual((status, err), (0, ""), flag)
            self.assertTrue(out.startswith("Usage: kebres compile SOURCE OUTPUT\n"
                                           "       kebres dump INPUT [OUTPUT]\n"), out)
            for word in ("--help", "--version", "compile", "dump", "Exit status"):
                self.assertIn(word, out)

    def test_version(self):
        status, out, err = kebres("--version")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, "kebres 0.50\n"
                              "Copyright (C) 2026 the KEBColor developers.\n"
                              "MIT License: you are free to use, change and redistribute this "
                              "software.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n")

    def test_help_wins_over_other_arguments_as_in_kebcolor(self):
        for args in (("-h", "extra"), ("extra", "--help"), ("compile", "--bogus", "-h")):
            status, out, err = kebres(*args)
            self.assertEqual((status, err), (0, ""), args)
            self.assertTrue(out.startswith("Usage: kebres compile SOURCE OUTPUT\n"), args)

    def test_output_that_cannot_be_written_is_a_write_error(self):
        for args in (("--help",), ("--version",), ("dump", os.path.join(BIN, "KEB$MSG.DAT"))):
            with open("/dev/full", "wb") as full:
                p = subprocess.run([os.path.join(BIN, "kebres"), *args], stdin=subprocess.DEVNULL,
                                   stdout=full, stderr=subprocess.PIPE, timeout=30,
                                   env={"PATH": "/usr/bin:/bin", "LANG": "C"})
            self.assertEqual((p.returncode, p.stderr),
                             (1, b"kebres: write error: No space left on device\n"), args)

    def test_echoed_arguments_show_control_bytes_in_hex(self):
        status, out, err = kebres("\x1b]0;x\x07")
        self.assertEqual((status, err),
                         (2, "kebres: unknown command '\\x1B]0;x\\x07'\nTry 'kebres --help'.\n"))
        p = subprocess.run([os.path.join(BIN, "kebres"), "dump", b"/no/such\xc2\x9b\xff"],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                           env={"PATH": "/usr/bin:/bin", "LANG": "C"})
        self.assertEqual((p.returncode, p.stderr),
                         (1, b"kebres: cannot read /no/such\\xC2\\x9B\\xFF: No such file or "
                             b"directory\n"))

    def test_usage_errors_on_stderr_with_status_2(self):
        cases = [
            ((), "kebres: no command given"),
            (("--frobnicate",), "kebres: unknown option '--frobnicate'"),
            (("build", "a", "b"), "kebres: unknown command 'build'"),
            (("compile", "a.txt"), "kebres: compile takes a SOURCE and an OUTPUT"),
            (("dump",), "kebres: dump takes an INPUT and an optional OUTPUT"),
        ]
        for args, first in cases:
            status, out, err = kebres(*args)
            self.assertEqual((status, out), (2, ""), args)
            self.assertEqual(err, first + "\nTry 'kebres --help'.\n", args)


class FileErrors(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kebres.")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_reading_gives_the_reason(self):
        missing = os.path.join(self.dir, "nothing.txt")
        cases = [
            (("dump", missing), "kebres: cannot read %s: No such file or directory\n" % missing),
            (("compile", self.dir, os.path.join(self.dir, "out")),
             "kebres: cannot read %s: Is a directory\n" % self.dir),
        ]
        for args, want in cases:
            status, out, err = kebres(*args)
            self.assertEqual((status, out, err), (1, "", want), args)
        self.assertEqual(os.listdir(self.dir), [])  # nothing was written

    def test_writing_gives_the_reason(self):
        target = os.path.join(self.dir, "no-such-dir", "KEB$MSG.DAT")
        status, out, err = kebres("dump", os.path.join(BIN, "KEB$MSG.DAT"), self.dir)
        self.assertEqual((status, err), (1, "kebres: cannot write %s: Is a directory\n" % self.dir))
        source = os.path.join(self.dir, "m.txt")
        self.assertEqual(kebres("dump", os.path.join(BIN, "KEB$MSG.DAT"), source)[0], 0)
        status, out, err = kebres("compile", source, target)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, "kebres: cannot write %s: No such file or directory\n" % target)

    def test_a_round_trip_still_works(self):
        source = os.path.join(self.dir, "m.txt")
        built = os.path.join(self.dir, "M.DAT")
        original = os.path.join(BIN, "KEB$MSG.DAT")
        self.assertEqual(kebres("dump", original, source), (0, "", ""))
        self.assertEqual(kebres("compile", source, built), (0, "", ""))
        with open(original, "rb") as a, open(built, "rb") as b:
            self.assertEqual(a.read(), b.read())
        status, out, err = kebres("dump", original)
        self.assertEqual(status, 0)
        with open(source) as f:
            self.assertEqual(out, f.read())


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
