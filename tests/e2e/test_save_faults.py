"""End-to-end: a save that the operating system refuses or delays, and
signals that end the program; the terminal is given back, and a save that
does not go through leaves both files as they were."""

import errno
import fcntl
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faultlib  # noqa: E402
import kebterm  # noqa: E402

BIN = None
LINE = b"KEBColor CGBwYMR\r\n"
FAILED = "$KEB.OVL Overlay SetUp Failure."
READ_FAILURE = "Unable to Read $KEB.OVL or CONFIG.KEB"
OPEN_FAILURE = "Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing"
# Runs a command as an unprivileged user when the tests run as root, who may
# write into read-only files.
AS_USER = "setpriv --reuid=65534 --regid=65534 --clear-groups -- " if os.geteuid() == 0 else ""


class SaveFaults(unittest.TestCase):
    def setUp(self):
        self.dir = kebterm.make_workdir(BIN)
        self.others = []
        self.term = kebterm.Term(self.dir, env={"PATH": BIN + ":/usr/bin:/bin"})

    def tearDown(self):
        self.term.close()
        for d in [self.dir] + self.others:
            shutil.rmtree(d, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def assert_restored(self):
        f = self.term.flags()
        self.assertFalse(f["alternate"], "still on the alternate screen")
        self.assertFalse(f["mouse"], "mouse reporting left on")
        self.assertTrue(f["cursor"], "cursor left hidden")

    def edit_and_leave(self, command="kebcolor"):
        """Starts the program, changes a colour and answers the save question."""
        self.term.edit_and_save(command)

    def wait_for_the_config_lock_wait(self):
        """Waits until the program holds CONFIG.KEB open: it reads the file
        at start and closes it, so an open one is the save's, which waits
        for the lock once it has locked the overlay."""
        def config_open():
            for pid in faultlib.program_pids(self.term):
                fds = "/proc/%d/fd" % pid
                try:
                    links = [os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]
                except OSError:
                    continue
                if self.path("CONFIG.KEB") in links:
                    return True
            return False
        faultlib.wait_until(config_open, "the save waiting for CONFIG.KEB's lock")

    def test_a_lock_held_past_the_wait_leaves_both_files_as_they_were(self):
        overlay = kebterm.read(self.path("$KEB.OVL"))
        config = kebterm.read(self.path("CONFIG.KEB"))
        errors = self.path("stderr.txt")
        with open(self.path("CONFIG.KEB"), "rb+") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            self.edit_and_leave("kebcolor 2>%s" % errors)
            self.wait_for_the_config_lock_wait()
            # The wait runs out with the lock still held.
            self.assertEqual(self.term.exit_status(timeout=30), 1)
        screen = self.term.screen()
        self.assertIn(READ_FAILURE + "\n" + FAILED, screen)
        self.assert_restored()
        self.assertEqual(kebterm.read(errors),
                         b"kebcolor: CONFIG.KEB: " + os.strerror(errno.EWOULDBLOCK).encode() + b"\n")
        self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)
        self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)

    def test_file_size_limit_fails_the_save_and_leaves_both_files_whole(self):
        # CONFIG.KEB is made larger than the overlay, so only its write meets
        # the limit: at its size nothing fits, a few bytes above it a part.
        config = b"".join(b"Name Someone %04d\r\n" % i for i in range(200)) + LINE
        overlay = kebterm.read(self.path("$KEB.OVL"))
        self.assertGreater(len(config), len(overlay))
        for extra in (0, 12):
            with self.subTest(extra=extra):
                self.write("CONFIG.KEB", config)
                self.write("$KEB.OVL", overlay)  # so that the same edit is a change again
                self.term.type_line("clear")
                self.edit_and_leave("prlimit --fsize=%d -- kebcolor" % (len(config) + extra))
                self.assertEqual(self.term.exit_status(), 1)
                screen = self.term.screen()
                self.assertIn(READ_FAILURE, screen)
                self.assertIn(FAILED, screen)
                self.assertIn("kebcolor: CONFIG.KEB: File too large", screen)
                self.assert_restored()
                self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)
                # The overlay was written before, and is put back.
                self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)

    def test_signals_that_end_the_program_give_the_terminal_back(self):
        overlay = kebterm.read(self.path("$KEB.OVL"))
        config = kebterm.read(self.path("CONFIG.KEB"))
        for sig in (signal.SIGXCPU, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                    signal.SIGVTALRM, signal.SIGPROF):
            with self.subTest(signal=sig.name):
                self.term.type_line("clear")
                self.term.run_program()
                self.term.wait_for("Select Palette")
                self.term.keys("Enter", "Enter", "Home", "Down", "Enter")  # an unsaved edit
                self.term.send_signal_to_program(sig)
                self.assertEqual(self.term.exit_status(), 128 + sig)
                faultlib.wait_until(lambda: not self.term.flags()["alternate"], "the screen back")
                self.assert_restored()
                self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)
                self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)

    def test_an_ignored_signal_stays_ignored(self):
        self.term.run_program("trap '' USR1; kebcolor")
        self.term.wait_for("Select Palette")
        self.term.send_signal_to_program(signal.SIGUSR1)
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assert_restored()

    def test_save_waits_for_a_lock_held_elsewhere(self):
        config = kebterm.read(self.path("CONFIG.KEB"))
        with open(self.path("CONFIG.KEB"), "rb+") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            self.edit_and_leave()
            # Held for a while, well within the program's wait.
            time.sleep(1.5)
            self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)
            self.assertEqual(len(faultlib.program_pids(self.term)), 1, "the program ended")
            self.assertNotIn("KEBEXIT=", self.term.screen())
            fcntl.flock(held, fcntl.LOCK_UN)
        self.assertEqual(self.term.exit_status(), 0)
        after = kebterm.read(self.path("CONFIG.KEB"))
        self.assertEqual(after[:len(config)], config)
        self.assertEqual(len(after), len(config) + len(LINE))
        self.assertTrue(after.startswith(config + b"KEBColor "), after)

    def test_an_ending_signal_during_the_lock_wait_ends_the_program_by_it(self):
        # The lock on CONFIG.KEB stays held throughout: had the wait not
        # ended at the signal, it would run out and fail with status 1.
        overlay = kebterm.read(self.path("$KEB.OVL"))
        config = kebterm.read(self.path("CONFIG.KEB"))
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                self.write("$KEB.OVL", overlay)  # so that the same edit is a change again
                self.term.type_line("clear")
                with open(self.path("CONFIG.KEB"), "rb+") as held:
                    fcntl.flock(held, fcntl.LOCK_EX)
                    # The shell drops the rest of a command line whose program
                    # an interrupt ended, so the status is asked for afterwards.
                    self.term.type_line("kebcolor")
                    self.term.wait_for("Select Palette")
                    self.term.keys("Enter", "Enter", "Home", "Down", "Enter", "Escape", "Escape")
                    self.term.wait_for("Yes")
                    self.term.keys("Enter")
                    # Both files are locked before either is written.
                    self.wait_for_the_config_lock_wait()
                    self.term.send_signal_to_program(sig)
                    faultlib.wait_until(lambda: not faultlib.program_pids(self.term), "the program ended")
                    self.term.type_line("echo KEBEXIT=$?")
                    self.assertEqual(self.term.exit_status(), 128 + sig)
                    self.assert_restored()
                    self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)
                    self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)

    def test_a_file_renamed_over_config_during_the_lock_wait_receives_the_line(self):
        overlay = kebterm.read(self.path("$KEB.OVL"))
        config = kebterm.read(self.path("CONFIG.KEB"))
        fresh = b"Name Other\r\n"
        with open(self.path("CONFIG.KEB"), "rb+") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            self.edit_and_leave()
            self.wait_for_the_config_lock_wait()
            self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)
            self.write("CONFIG.NEW", fresh)
            os.rename(self.path("CONFIG.NEW"), self.path("CONFIG.KEB"))
            fcntl.flock(held, fcntl.LOCK_UN)
            self.assertEqual(self.term.exit_status(), 0)
            held.seek(0)
            self.assertEqual(held.read(), config, "the old, unnamed file was written")
        after = kebterm.read(self.path("CONFIG.KEB"))
        self.assertEqual(len(after), len(fresh) + len(LINE))
        self.assertTrue(after.startswith(fresh + b"KEBColor "), after)

    def test_read_only_loaded_overlay_is_not_replaced_by_one_on_path(self):
        other = tempfile.mkdtemp(prefix="kebe2e-path.")
        self.others.append(other)
        os.chmod(other, 0o755)
        shutil.copyfile(self.path("$KEB.OVL"), os.path.join(other, "$KEB.OVL"))
        os.chmod(os.path.join(other, "$KEB.OVL"), 0o666)
        os.chmod(self.path("$KEB.OVL"), 0o444)
        os.chmod(self.path("CONFIG.KEB"), 0o666)
        theirs = kebterm.read(os.path.join(other, "$KEB.OVL"))
        mine = kebterm.read(self.path("$KEB.OVL"))
        config = kebterm.read(self.path("CONFIG.KEB"))
        errors = os.path.join(other, "stderr.txt")
        self.term.type_line("export PATH=%s:%s:/usr/bin:/bin" % (BIN, other))
        # Standard error goes to a file: the screen shows standard output only.
        self.edit_and_leave("%skebcolor 2>%s" % (AS_USER, errors))
        self.assertEqual(self.term.exit_status(), 1)
        screen = self.term.screen()
        self.assertIn(OPEN_FAILURE, screen)
        self.assertIn(FAILED, screen)
        self.assertNotIn("Permission denied", screen)
        self.assertEqual(kebterm.read(errors), b"kebcolor: $KEB.OVL: Permission denied\n")
        self.assertEqual(kebterm.read(os.path.join(other, "$KEB.OVL")), theirs)
        self.assertEqual(kebterm.read(self.path("$KEB.OVL")), mine)
        self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), config)

    def test_read_only_config_gives_the_reason_on_standard_error(self):
        os.chmod(self.path("CONFIG.KEB"), 0o444)
        os.chmod(self.path("$KEB.OVL"), 0o666)
        overlay = kebterm.read(self.path("$KEB.OVL"))
        errors = self.path("stderr.txt")
        self.edit_and_leave("%skebcolor 2>%s" % (AS_USER, errors))
        self.assertEqual(self.term.exit_status(), 1)
        screen = self.term.screen()
        self.assertIn(OPEN_FAILURE + "\n" + FAILED, screen)
        self.assertEqual(kebterm.read(errors), b"kebcolor: CONFIG.KEB: Permission denied\n")
        self.assertEqual(kebterm.read(self.path("CONFIG.KEB")), LINE)
        self.assertEqual(kebterm.read(self.path("$KEB.OVL")), overlay)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
