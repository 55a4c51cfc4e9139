"""End-to-end: on a terminal larger than the screen, the 80-column screen
stands centred with black blanks all round it (written, or erased in black
where the terminal erases in the background), and the mouse finds its items
where they are shown. On a huge terminal the first screen and a full
repaint cost what the screen costs, whatever the terminal declares."""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faultlib  # noqa: E402
import kebterm  # noqa: E402
import test_terminal_kinds as kinds  # noqa: E402

LEFT, RIGHT = kebterm.MOUSE_LEFT, kebterm.MOUSE_RIGHT
BLACK_BLANK = (" ", 0, 0)


def read_until_quiet(master, until, quiet=0.5, timeout=60):
    """What the program writes to the pty until `until` holds of it and then
    nothing comes for `quiet` seconds, or until it closes the pty."""
    out = b""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], quiet)
        if ready:
            try:
                out += os.read(master, 1 << 20)
            except OSError:  # the program closed its last hold on the pty
                return out
        elif until(out):
            return out
    raise AssertionError("the program never went quiet; %d bytes so far" % len(out))


def first_screen_and_repaint(bindir, workdir, term, rows, cols, env=None):
    """kebcolor on a pty of cols x rows: the bytes up to the settled main menu
    and those of the full repaint Ctrl-L asks for; it is then left with Escape
    and must end with status 0."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    env = dict(env or {}, PATH=bindir + ":/usr/bin:/bin", TERM=term, LANG="C.UTF-8", HOME=workdir)
    proc = subprocess.Popen([os.path.join(bindir, "kebcolor")], cwd=workdir, env=env,
                            stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    try:
        first = read_until_quiet(master, lambda out: b"Select Palette" in out)
        os.write(master, b"\x0c")
        repaint = read_until_quiet(master, lambda out: b"Select Palette" in out)
        os.write(master, b"\x1b")
        read_until_quiet(master, lambda out: proc.poll() is not None, quiet=0.1)
        return first, repaint, proc.wait(timeout=10)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)


class LargeTerminal(kebterm.ProgramSession):

    def shown(self, cols, rows, term="xterm", env=None):
        """The settled main menu on a cols x rows terminal, as cells."""
        self.open_term(dict(env or {}, TERM=term), cols=cols, rows=rows)
        self.start()
        faultlib.settle(self.term)
        cells = self.term.cells()
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.term.close()
        del self.term
        shutil.rmtree(self.dir, ignore_errors=True)
        del self.dir
        return cells

    def test_where_the_terminal_erases_in_the_background_the_margin_is_erased_black(self):
        # xterm's entry has bce: the repaint's clear, in black, blanks the
        # margin. tmux lists a row's cells up to the last one written, so the
        # erased right margin may not show; what shows is black.
        self.open_term(cols=100, rows=30)
        sent_file = self.dir + ".bytes"
        self.addCleanup(lambda: os.path.exists(sent_file) and os.remove(sent_file))
        self.term.tmux("pipe-pane", "-t", "main", "-o", "cat >> '%s'" % sent_file)
        self.start()
        faultlib.settle(self.term)
        wide = self.term.cells()
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        self.term.tmux("pipe-pane", "-t", "main")
        for r, row in enumerate(wide):
            margin = row[:10] + row[90:]
            self.assertEqual([(ch, bg) for ch, _, bg in margin], [(" ", 0)] * len(margin),
                             "row %d" % r)
            self.assertGreaterEqual(len(row), 90, "row %d" % r)
            self.assertNotIn(None, [bg for _, _, bg in row[10:90]], "row %d" % r)
        faultlib.wait_until(lambda: b"KEBEXIT=0" in kebterm.read(sent_file), "the recorded end")
        sent = kebterm.read(sent_file)
        # Black on black set, then the clear.
        self.assertTrue(b"\x1b[0;30;40m\x1b[2J" in sent, "no clear in black")

    def test_a_huge_terminal_costs_what_the_screen_costs(self):
        # xterm erases in the background, kitty repeats, screen does neither
        # (its margin then stays as the clear left it).
        self.dir = kebterm.make_workdir(self.bindir)
        for term in ("xterm", "xterm-kitty", "screen"):
            with self.subTest(term):
                first, repaint, status = first_screen_and_repaint(
                    self.bindir, self.dir, term, 10000, 10000)
                self.assertLessEqual(len(first), 1000 * 1000)
                self.assertLessEqual(len(repaint), 1000 * 1000)
                self.assertIn(b"\x1b[2J", repaint)
                self.assertEqual(status, 0)

    def click(self, col, row, button=LEFT):
        self.term.click(col, row, button)

    def test_the_screen_stands_ten_columns_in_with_black_blanks_around(self):
        # screen's entry has no bce: the margin is written as blanks, or as
        # one blank repeated a run where the entry has rep.
        terminfo = kinds.compile_entries("kebtest-rep|screen with rep,\n"
                                         "\trep=%p1%c\\E[%p2%{1}%-%db, use=screen,\n")
        self.addCleanup(shutil.rmtree, terminfo, True)
        for term in ("screen", "kebtest-rep"):
            with self.subTest(term):
                env = {"TERMINFO": terminfo}
                wide = self.shown(100, 30, term, env)
                narrow = self.shown(80, 30, term, env)
                self.assertEqual([len(row) for row in wide], [100] * 30)
                for r, row in enumerate(wide):
                    self.assertEqual(row[:10] + row[90:], [BLACK_BLANK] * 20, "row %d" % r)
                    # Nothing of the screen is in the terminal's own colours.
                    self.assertNotIn(None, [bg for _, _, bg in row[10:90]], "row %d" % r)
                # The same screen as on an 80-column terminal, cell for cell
                # (the clock on the title row may have moved on).
                inner = [row[10:90] for row in wide]
                inner[1], narrow[1] = inner[1][:35], narrow[1][:35]
                self.assertEqual(inner, narrow)
        # The crafted entry's margin goes out as a blank and REP for the
        # other nine of each ten-column run.
        self.dir = kebterm.make_workdir(self.bindir)
        first, _, _ = first_screen_and_repaint(self.bindir, self.dir, "kebtest-rep", 30, 100,
                                               {"TERMINFO": terminfo})
        self.assertIn(b" \x1b[9b", first)

    def test_a_click_on_a_centred_menu_item_chooses_it(self):
        self.open_term(cols=100, rows=30)
        self.start()
        pattern = re.compile(r"[│║](Title line)(?![A-Za-z]).*?([│║])")
        found = None
        end = time.time() + 10
        while found is None:
            for row, line in enumerate(self.term.screen().splitlines()):
                m = pattern.search(line)
                if m:
                    found = (m.start(1), m.start(2), row)
            if found is None and time.time() > end:
                raise AssertionError("no menu item on screen:\n" + self.term.screen())
            time.sleep(0.1)
        item, frame, row = found
        self.assertGreaterEqual(item, 10)
        # The item's last cell before the right frame: ten columns further
        # right, where the terminal has it, the screen has no window.
        self.click(frame - 1, row)
        self.term.wait_for("Current Palette")
        # A right click in the margin is outside every window and still a
        # right click: it leaves the submenu, then the main menu.
        self.click(95, 29, RIGHT)
        faultlib.wait_until(lambda: "Current Palette" not in self.term.screen(), "submenu to close")
        self.click(2, 0, RIGHT)
        self.assertEqual(self.term.exit_status(), 0)
        self.assertEqual(self.overlay(), self.overlay_before)
        self.assertEqual(self.config(), self.config_before)


if __name__ == "__main__":
    kebterm.ProgramSession.bindir = os.path.abspath(sys.argv.pop(1))
    faultlib.ShellSession.bindir = kebterm.ProgramSession.bindir
    unittest.main(verbosity=2)
