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
        lines = out.splitlines()
        self.assertEqual(lines[0], "kebres 0.50")
        self.assertIn("the KEBColor developers", lines[1])
        self.assertIn("MIT", lines[1])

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
