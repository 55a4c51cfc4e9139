"""End-to-end: a data file the operating system refuses at start-up keeps the
console lines on standard output as they are and names the reason on
standard error."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

BIN = None
FAILURE_LINE = b"\r\nProgram Initialization Failure - Execution Terminated.\r\n"


def run_piped(cwd):
    """Runs kebcolor with both output streams on pipes, as an unprivileged
    user when the tests run as root (who may read unreadable files)."""
    env = {"PATH": "/usr/bin:/bin", "LANG": "C"}
    user = {"user": 65534, "group": 65534, "extra_groups": []} if os.geteuid() == 0 else {}
    p = subprocess.run([os.path.join(BIN, "kebcolor")], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                       start_new_session=True, **user)
    return p.returncode, p.stdout, p.stderr


class HostReasons(unittest.TestCase):
    def setUp(self):
        self.dir = kebterm.make_workdir(BIN)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_unreadable_message_library(self):
        os.chmod(os.path.join(self.dir, "KEB$MSG.DAT"), 0)
        status, out, err = run_piped(self.dir)
        self.assertEqual(status, 1)
        self.assertEqual(out, b'The system message library file "KEB$MSG.DAT" could not be opened.'
                         + FAILURE_LINE)
        self.assertEqual(err, b"kebcolor: KEB$MSG.DAT: Permission denied\n")

    def test_unreadable_overlay(self):
        os.chmod(os.path.join(self.dir, "$KEB.OVL"), 0)
        status, out, err = run_piped(self.dir)
        self.assertEqual(status, 1)
        self.assertTrue(out.endswith(FAILURE_LINE), out)
        self.assertIn(b"$KEB.OVL", out)
        self.assertEqual(err, b"kebcolor: $KEB.OVL: Permission denied\n")

    def test_a_missing_file_has_no_host_reason(self):
        os.remove(os.path.join(self.dir, "KEB$MSG.DAT"))
        status, out, err = run_piped(self.dir)
        self.assertEqual(status, 1)
        self.assertEqual(out, b'The system message library file "KEB$MSG.DAT" could not be opened.'
                         + FAILURE_LINE)
        self.assertEqual(err, b"")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
