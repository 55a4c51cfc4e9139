"""End-to-end: a data file the operating system refuses at start-up keeps the
console lines on standard output as they are and names the reason on
standard error; a message library or error file found nowhere names the
places searched there."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

BIN = None
FAILURE_LINE = b"\r\nProgram Initialization Failure - Execution Terminated.\r\n"


def data_directories():
    """The build tree program's own data directories, as the search line
    names them: beside the program, then where the build was configured."""
    build = os.path.dirname(BIN)
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        prefix = [line.split("=", 1)[1].strip() for line in f
                  if line.startswith("CMAKE_INSTALL_PREFIX:")][0]
    return ("%s, %s" % (os.path.join(build, "share", "kebcolor"),
                        os.path.join(prefix, "share", "kebcolor"))).encode()


def run_piped(cwd, path="/usr/bin:/bin"):
    """Runs kebcolor with both output streams on pipes, as an unprivileged
    user when the tests run as root (who may read unreadable files)."""
    env = {"PATH": path, "LANG": "C"}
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

    def test_a_missing_message_library_names_where_it_was_looked_for(self):
        # No host reason, but every place searched, in order; PATH's bytes
        # that are not printable ASCII are shown in hexadecimal.
        os.remove(os.path.join(self.dir, "KEB$MSG.DAT"))
        status, out, err = run_piped(self.dir, "/usr/bin:/tmp/\x1b[31mred\x07:/bin")
        self.assertEqual(status, 1)
        self.assertEqual(out, b'The system message library file "KEB$MSG.DAT" could not be opened.'
                         + FAILURE_LINE)
        self.assertEqual(err, b"kebcolor: KEB$MSG.DAT: not found in the current directory, "
                         b"PATH (/usr/bin:/tmp/\\x1B[31mred\\x07:/bin), " + data_directories() + b"\n")

    def test_a_missing_error_file_names_where_it_was_looked_for(self):
        # The error file is opened with the screen up: the line comes after
        # the terminal is handed back.
        os.remove(os.path.join(self.dir, "KEB$ERR.DAT"))
        term = kebterm.Term(self.dir, env={"PATH": "/usr/bin:/bin"})
        try:
            term.run_program("%s 2>../errors.%d" % (os.path.join(BIN, "kebcolor"), os.getpid()))
            self.assertEqual(term.exit_status(), 1)
            self.assertFalse(term.flags()["alternate"])
        finally:
            term.close()
        errors = os.path.join(os.path.dirname(self.dir), "errors.%d" % os.getpid())
        self.addCleanup(os.remove, errors)
        self.assertEqual(kebterm.read(errors),
                         b"kebcolor: KEB$ERR.DAT: not found in the current directory, "
                         b"PATH (/usr/bin:/bin), " + data_directories() + b"\n")

    def unreadable_config_cases(self):
        """(what, set it up, the reason) of a CONFIG.KEB that is there but
        cannot be read: a read the kernel fails with EIO (a link to the
        process's own memory, whose first page is never mapped), and a file
        without read permission, which fails at the open as a file another
        program holds without sharing does on Windows."""
        config = os.path.join(self.dir, "CONFIG.KEB")
        mine = b"Name Someone\r\nKEBColor WRGBcyn\r\n"

        def failing_read():
            os.remove(config)
            os.symlink("/proc/self/mem", config)

        def no_permission():
            os.remove(config)
            with open(config, "wb") as f:
                f.write(mine)
            os.chmod(config, 0o200)
        return [("read fails", failing_read, b"Input/output error"),
                ("no read permission", no_permission, b"Permission denied")]

    def test_a_config_that_cannot_be_read_ends_before_anything_starts(self):
        # No terminal here: had the library started, the terminal would have
        # been the failure.
        overlay = kebterm.read(os.path.join(self.dir, "$KEB.OVL"))
        for what, setup, reason in self.unreadable_config_cases():
            with self.subTest(what):
                setup()
                status, out, err = run_piped(self.dir)
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(err, b"kebcolor: CONFIG.KEB: cannot read it: " + reason + b"\n")
                self.assertEqual(kebterm.read(os.path.join(self.dir, "$KEB.OVL")), overlay)

    def test_a_config_that_cannot_be_read_is_never_saved_over(self):
        # On the terminal: the reason shows, the screen is never taken, and
        # the user's colour line stays the last one.
        config = os.path.join(self.dir, "CONFIG.KEB")
        overlay = kebterm.read(os.path.join(self.dir, "$KEB.OVL"))
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups -- " if os.geteuid() == 0 else ""
        for what, setup, reason in self.unreadable_config_cases():
            with self.subTest(what):
                setup()
                term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})
                try:
                    term.run_program(as_user + "kebcolor")
                    self.assertEqual(term.exit_status(), 1)
                    screen = term.screen()
                    self.assertIn("\nkebcolor: CONFIG.KEB: cannot read it: %s\nKEBEXIT=1\n"
                                  % reason.decode(), screen)
                    self.assertFalse(term.flags()["alternate"])
                finally:
                    term.close()
                self.assertEqual(kebterm.read(os.path.join(self.dir, "$KEB.OVL")), overlay)
                if not os.path.islink(config):
                    os.chmod(config, 0o644)
                    self.assertEqual(kebterm.read(config), b"Name Someone\r\nKEBColor WRGBcyn\r\n")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
