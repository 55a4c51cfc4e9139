"""End-to-end: what the terminal and the data files may do to a running
program. The window is resized under an open menu, the program is stopped
and continued, interrupted and hung up on, and its message and error files
are cut short while it runs; it must repaint, hand the terminal back, touch
no file and never crash."""

import os
import shutil
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faultlib  # noqa: E402
import kebterm  # noqa: E402

BIN = None
GARBAGE = "\x1b[12;20H#GARBAGE#\x1b[20;3H#MORE#"

# Texts of the submenu that the first item of the main menu opens: its title
# and its five items.
SUBMENU_TEXTS = (33191, 33189, 33156, 33190, 33152, 33153)
# Texts that the main menu and the error window show.
MAIN_MENU_TEXTS = (33130, 33131, 33132, 33133, 33134, 33135, 33194)
ERROR_WINDOW_TEXTS = (32769, 32771, 32772, 32774, 32775, 32795, 33039)


class Fixture(faultlib.ShellSession):
    def open_submenu(self):
        self.term.keys("Enter")
        self.term.wait_for(self.label(33153))
        return faultlib.rows_of(faultlib.settle(self.term), 80, 25)

    def leave_unchanged(self):
        """Closes the submenu and the main menu; with nothing changed the
        program ends without asking."""
        self.term.keys("Escape")
        faultlib.wait_until(lambda: self.label(33191) not in self.term.screen(), "submenu to close")
        self.term.keys("Escape")

    def assert_restored(self):
        f = self.term.flags()
        self.assertFalse(f["alternate"], "still on the alternate screen")
        self.assertFalse(f["mouse"], "mouse reporting left on")
        self.assertTrue(f["cursor"], "cursor left hidden")

    def assert_shell_answers(self):
        self.term.type_line("echo shell-$((6*7))")
        self.term.wait_for("shell-42")


class Resize(Fixture):
    def test_open_menu_is_repainted_at_every_size(self):
        self.start()
        before = faultlib.without_clock(self.open_submenu())
        for cols, rows in ((60, 15), (100, 30), (20, 5), (79, 23), (132, 50), (80, 25)):
            with self.subTest(size="%dx%d" % (cols, rows)):
                faultlib.scribble(self.term, GARBAGE)
                faultlib.resize(self.term, cols, rows)
                shown = faultlib.rows_of(faultlib.settle(self.term), cols, rows)
                if cols < 80 or rows < 25:
                    # Too small to show the screen: only the notice.
                    self.assertEqual(faultlib.without_clock(shown),
                                     faultlib.without_clock(faultlib.too_small_notice(cols, rows)))
                else:
                    # What fits of the 25 x 80 screen, centred on a larger
                    # terminal, blank around it.
                    top, left, height = max(rows - 25, 0) // 2, (cols - 80) // 2, min(rows, 25)
                    inner = [line[left:left + 80] for line in shown[top:top + height]]
                    self.assertEqual(faultlib.without_clock(inner), before[:height])
                    around = shown[:top] + shown[top + height:] + [
                        line[:left] + line[left + 80:] for line in shown[top:top + height]]
                    self.assertEqual(around, [" " * len(line) for line in around])
        self.assertTrue(self.term.flags()["alternate"])
        self.leave_unchanged()
        self.assertEqual(self.term.exit_status(), 0)
        self.assert_restored()

    def test_burst_of_resizes_leaves_a_working_menu(self):
        self.start()
        before = faultlib.without_clock(self.open_submenu())
        for cols, rows in ((30, 8), (120, 40), (10, 3), (81, 26), (40, 12)):
            faultlib.resize(self.term, cols, rows)
        faultlib.resize(self.term, 80, 25)
        shown = faultlib.without_clock(faultlib.rows_of(faultlib.settle(self.term), 80, 25))
        self.assertEqual(shown, before)
        # The menu still takes keys: the highlight moves and a colour menu opens.
        self.term.keys("Down", "Enter")
        self.term.wait_for(self.label(33193))
        self.term.keys("Escape")
        faultlib.wait_until(lambda: self.label(33193) not in self.term.screen(), "colour menu to close")
        self.leave_unchanged()
        self.assertEqual(self.term.exit_status(), 0)


class Suspend(Fixture):
    def stop_and_continue(self, stop):
        self.start("kebcolor")
        before = faultlib.without_clock(self.open_submenu())
        [pid] = faultlib.program_pids(self.term)
        stop(pid)
        faultlib.wait_until(lambda: faultlib.process_state(pid) == "T", "program to stop")
        faultlib.wait_until(lambda: not self.term.flags()["alternate"], "main screen while stopped")
        self.assert_restored()
        self.assert_shell_answers()
        self.term.type_line("fg; echo KEBEXIT=$?")
        faultlib.wait_until(lambda: self.term.flags()["alternate"], "full screen after fg")
        shown = faultlib.without_clock(faultlib.rows_of(faultlib.settle(self.term), 80, 25))
        self.assertEqual(shown, before)
        self.assertFalse(self.term.flags()["cursor"])
        self.leave_unchanged()
        self.assertEqual(self.term.exit_status(), 0)
        self.assert_restored()

    def test_ctrl_z_then_fg(self):
        self.stop_and_continue(lambda pid: self.term.keys("C-z"))

    def test_sigtstp_from_outside_then_fg(self):
        self.stop_and_continue(lambda pid: os.kill(pid, signal.SIGTSTP))

    def test_sigstop_then_sigcont_repaints(self):
        # Started through a shell without job control, so that the stop does
        # not give the terminal back to the interactive shell: the program is
        # continued in the foreground and must set its modes again.
        self.start("bash -c 'kebcolor; exit $?'; echo KEBEXIT=$?")
        before = faultlib.without_clock(self.open_submenu())
        [pid] = faultlib.program_pids(self.term)
        os.kill(pid, signal.SIGSTOP)
        faultlib.wait_until(lambda: faultlib.process_state(pid) == "T", "program to stop")
        faultlib.scribble(self.term, GARBAGE + "\x1b[?1049l\x1b[?25h")
        os.kill(pid, signal.SIGCONT)
        faultlib.wait_until(lambda: self.term.flags()["alternate"], "full screen after SIGCONT")
        shown = faultlib.without_clock(faultlib.rows_of(faultlib.settle(self.term), 80, 25))
        self.assertEqual(shown, before)
        self.assertFalse(self.term.flags()["cursor"])
        self.leave_unchanged()
        self.assertEqual(self.term.exit_status(), 0)


class Termination(Fixture):
    def test_interrupt_and_hangup_hand_back_terminal_and_touch_no_file(self):
        cases = (("Ctrl+C", lambda pid: self.term.keys("C-c"), signal.SIGINT),
                 ("SIGINT", lambda pid: os.kill(pid, signal.SIGINT), signal.SIGINT),
                 ("SIGHUP", lambda pid: os.kill(pid, signal.SIGHUP), signal.SIGHUP))
        for name, deliver, sig in cases:
            with self.subTest(name):
                files = faultlib.snapshot(self.dir)
                # The shell drops the rest of a command line whose program an
                # interrupt ended, so the status is asked for afterwards.
                self.start("kebcolor")
                self.term.keys("Enter", "Enter", "Home", "Down", "Enter")  # an unsaved edit
                self.term.wait_for(self.label(33191))
                [pid] = faultlib.program_pids(self.term)
                deliver(pid)
                faultlib.wait_until(lambda: faultlib.process_state(pid) is None, "program to end")
                self.assert_restored()
                self.term.type_line("echo KEBEXIT=$?")
                self.assertEqual(self.term.exit_status(), 128 + sig)
                self.assertEqual(faultlib.snapshot(self.dir), files)
                self.assert_shell_answers()
                self.term.type_line("clear")
                faultlib.wait_until(lambda: "KEBEXIT" not in self.term.screen(), "cleared screen")

    def test_terminal_going_away_ends_program_without_touching_files(self):
        files = faultlib.snapshot(self.dir)
        status_dir = tempfile.mkdtemp(prefix="kebe2e-status.")
        status = os.path.join(status_dir, "status")
        try:
            # The wrapper outlives the hangup long enough to record the end.
            self.start("bash -c 'trap \"\" HUP; (trap - HUP; exec kebcolor); echo $? > %s'" % status)
            self.term.keys("Enter", "Enter", "Home", "Down", "Enter")
            self.term.wait_for(self.label(33191))
            [pid] = faultlib.program_pids(self.term)
            self.term.close()
            faultlib.wait_until(lambda: faultlib.process_state(pid) is None, "program to end")
            faultlib.wait_until(lambda: os.path.exists(status) and kebterm.read(status), "status")
            self.assertEqual(kebterm.read(status).strip(), str(128 + signal.SIGHUP).encode())
            self.assertEqual(faultlib.snapshot(self.dir), files)
        finally:
            shutil.rmtree(status_dir, ignore_errors=True)


class DataFiles(Fixture):
    def cut(self, name, size):
        os.truncate(os.path.join(self.dir, name), size)

    def untouched(self):
        """The overlay and configuration file as they were at the start."""
        return {name: kebterm.read(os.path.join(self.dir, name)) for name in ("$KEB.OVL", "CONFIG.KEB")}

    def test_removed_message_library_still_serves_the_open_file(self):
        self.start()
        os.remove(os.path.join(self.dir, "KEB$MSG.DAT"))
        self.open_submenu()
        for number in SUBMENU_TEXTS:
            self.assertIn(self.label(number), self.term.screen())
        self.leave_unchanged()
        self.assertEqual(self.term.exit_status(), 0)

    def test_texts_cut_off_are_reported_and_shown_empty(self):
        offsets = {n: faultlib.message_offset(self.messages, n)
                   for n in SUBMENU_TEXTS + MAIN_MENU_TEXTS + ERROR_WINDOW_TEXTS}
        cut_at = min(offsets[n] for n in SUBMENU_TEXTS)
        kept = [n for n in MAIN_MENU_TEXTS + ERROR_WINDOW_TEXTS if offsets[n] >= cut_at]
        self.assertEqual(kept, [], "the fixture needs these texts before the submenu's")
        prompt = self.label(32795)
        files = self.untouched()
        self.start()
        self.cut("KEB$MSG.DAT", cut_at)
        self.term.keys("Enter")
        self.term.wait_for(prompt)
        reports = 0
        screen = faultlib.settle(self.term)
        while prompt in screen:
            # Each lookup that fails shows the error window naming the file.
            self.assertIn("KEB$MSG.DAT", screen)
            reports += 1
            self.assertLessEqual(reports, len(SUBMENU_TEXTS), screen)
            self.term.keys("Escape")
            screen = faultlib.settle(self.term)
        # The submenu is open with empty texts; the main menu is intact.
        self.assertGreater(reports, 0)
        for number in SUBMENU_TEXTS:
            self.assertNotIn(self.label(number), screen)
        for number in MAIN_MENU_TEXTS:
            self.assertIn(self.label(number), screen)
        self.assertTrue(self.term.flags()["alternate"])
        self.term.keys("Escape", "Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.assert_restored()
        self.assertEqual(self.untouched(), files)

    def test_unreadable_files_end_with_the_fatal_lines(self):
        cases = (
            (("KEB$MSG.DAT",),
             ['GetMessage unable to access the system message file "KEB$MSG.DAT".',
              "The system message file is probably not the most current version."]),
            (("KEB$MSG.DAT", "KEB$ERR.DAT"),
             ['GetError unable to access the system error file "KEB$ERR.DAT".',
              "The system error file is probably not the most current version."]),
        )
        for names, lines in cases:
            with self.subTest(files=names):
                for name in names:
                    shutil.copyfile(os.path.join(BIN, name), os.path.join(self.dir, name))
                files = self.untouched()
                self.start()
                # A few bytes: the header is gone, so no text can be read.
                for name in names:
                    self.cut(name, 8)
                self.term.keys("Enter")
                self.assertEqual(self.term.exit_status(), 1)
                self.assert_restored()
                screen = self.term.screen().splitlines()
                at = screen.index(lines[0])
                self.assertEqual(screen[at:at + 3], lines + ["KEBEXIT=1"])
                self.assertEqual(self.untouched(), files)
                self.term.type_line("clear")
                faultlib.wait_until(lambda: "KEBEXIT" not in self.term.screen(), "cleared screen")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    faultlib.ShellSession.bindir = BIN
    unittest.main(verbosity=2)
