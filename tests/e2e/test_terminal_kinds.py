"""End-to-end: what the terminal declares decides how kebcolor draws. In the
C locale the lines and shades come from the terminal's alternate character
set and no byte above 7Fh is sent; a 256-colour terminfo entry without
COLORTERM gets the nearest 256 colours; vt100, which has no colours, gets no
colour escape and shows the highlight bar in reverse video; a TERM the
terminfo database does not know runs in the sixteen colours. Strings of the
entry go out without their padding (vt220's own, and entries of our own
compiled with tic), and a long leave string never cuts the resets."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402
import test_colour_modes as modes  # noqa: E402

BIN = None
SGR = re.compile(rb"\x1b\[([0-9;]*)m")
# The VT100 alternate set's glyphs for the names kebcolor uses.
DEC = {"l": "\u250c", "k": "\u2510", "m": "\u2514", "j": "\u2518", "q": "\u2500",
       "x": "\u2502", "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c",
       "n": "\u253c", "a": "\u2592", "h": "\u2591"}
TOKEN = re.compile(r"\x1b\[([0-9;]*)m|(\x0e)|(\x0f)|(.)", re.S)


def looks(capture):
    """capture-pane -e output as rows of (character, attributes, coloured);
    tmux marks the alternate set with SO / SI, whose cells come back as the
    line glyphs they show; attributes is the set of SGR 1, 4, 5, 7 in force."""
    rows = []
    attrs, coloured, alternate = set(), False, False
    for line in capture.split("\n"):
        row = []
        for m in TOKEN.finditer(line):
            if m.group(1) is not None:
                params = [int(p) if p else 0 for p in m.group(1).split(";")] or [0]
                for p in params:
                    if p == 0:
                        attrs, coloured = set(), False
                    elif p in (1, 4, 5, 7):
                        attrs = attrs | {p}
                    elif p not in (39, 49):
                        coloured = True
            elif m.group(2):
                alternate = True
            elif m.group(3):
                alternate = False
            else:
                ch = m.group(4)
                row.append((DEC.get(ch, "?" + ch) if alternate else ch, frozenset(attrs), coloured))
        rows.append(row)
    return rows


def text(row):
    return "".join(ch for ch, _, _ in row)


LONG_RMACS = b"\x1b(B" * 100
# Entries of our own: every string the program sends padded, and a 300-byte
# rmacs on an entry that is xterm's otherwise.
CRAFTED_ENTRIES = """kebtest-padded|padding in every string sent,
\tsmacs=\\E(0$<5*/>, rmacs=$<2.5>\\E(B, enacs=\\E)0$<20>, use=vt220,
kebtest-longrmacs|a 300-byte rmacs,
\trmacs=%s, use=xterm,
""" % ("\\E(B" * 100)


def compile_entries(source):
    """A terminfo directory holding the entries, compiled with tic."""
    directory = tempfile.mkdtemp(prefix="kebe2e-terminfo.")
    path = os.path.join(directory, "entries.src")
    with open(path, "w") as f:
        f.write(source)
    subprocess.run(["tic", "-x", "-o", directory, path], check=True, capture_output=True)
    return directory


class TerminalKinds(kebterm.ProgramSession):
    def start_recording(self, env):
        """A pane whose every byte from kebcolor on is kept in a file."""
        self.open_term(env)
        self.bytes_file = os.path.join(self.dir, "..", os.path.basename(self.dir) + ".bytes")
        self.addCleanup(lambda path=self.bytes_file: os.path.exists(path) and os.remove(path))
        self.term.tmux("pipe-pane", "-t", "main", "-o", "cat >> '%s'" % self.bytes_file)
        self.term.run_program()
        self.term.wait_for("Select Palette")

    def leave(self):
        self.term.keys("Escape")
        self.assertEqual(self.term.exit_status(), 0)
        return self.stop_recording()

    def stop_recording(self):
        """The pane's bytes up to the program's end, the recording stopped."""
        self.term.tmux("pipe-pane", "-t", "main")
        # The pipe's cat may still be writing: wait for the screen's restore.
        end = time.time() + 10
        while time.time() < end:
            sent = kebterm.read(self.bytes_file)
            if b"KEBEXIT=" in sent:
                return sent
            time.sleep(0.1)
        self.fail("the pane's bytes never showed the program's end")

    def capture(self):
        return looks(self.term.tmux("capture-pane", "-e", "-p", "-t", "main"))

    def test_c_locale_draws_from_the_alternate_set_and_sends_no_byte_above_7f(self):
        self.start_recording({"LC_ALL": "C"})
        rows = self.capture()
        # The title line's frame and the shaded background, as tmux holds them.
        self.assertEqual(text(rows[0]), "\u250c" + "\u2500" * 78 + "\u2510")
        self.assertEqual(text(rows[2]), "\u2514" + "\u2500" * 78 + "\u2518")
        self.assertTrue(text(rows[1]).startswith("\u2502 KEBColor Palette Adjuster"))
        self.assertTrue(text(rows[1]).endswith("\u2502"))
        self.assertEqual(text(rows[3]), "\u2592" * 80)
        menu = next(text(r) for r in rows if "Select Palette" in text(r))
        self.assertIn("\u2502  Select Palette  \u2502", menu)
        sent = self.leave()
        self.assertIn(b"\x1b(0", sent)
        self.assertEqual([b for b in sent if b > 0x7F], [])

    def assert_lines_drawn_clean(self):
        """The title line's frame and the shaded desktop, from the alternate set."""
        rows = self.capture()
        self.assertEqual(text(rows[0]), "\u250c" + "\u2500" * 78 + "\u2510")
        self.assertEqual(text(rows[2]), "\u2514" + "\u2500" * 78 + "\u2518")
        self.assertTrue(text(rows[1]).startswith("\u2502 KEBColor Palette Adjuster"))
        self.assertTrue(text(rows[1]).endswith("\u2502"))
        self.assertEqual(text(rows[3]), "\u2592" * 80)
        menu = next(text(r) for r in rows if "Select Palette" in text(r))
        self.assertIn("\u2502  Select Palette  \u2502", menu)

    def test_vt220_in_the_c_locale_sends_no_padding_and_draws_clean_lines(self):
        # vt220's entry pads its shifts: smacs=\E(0$<2>, rmacs=\E(B$<4>.
        self.start_recording({"TERM": "vt220", "LC_ALL": "C"})
        self.assert_lines_drawn_clean()
        sent = self.leave()
        self.assertIn(b"\x1b(0", sent)
        self.assertNotIn(b"$<", sent)
        self.assertEqual([b for b in sent if b > 0x7F], [])

    def crafted(self, term):
        directory = compile_entries(CRAFTED_ENTRIES)
        self.addCleanup(shutil.rmtree, directory, True)
        self.start_recording({"TERM": term, "TERMINFO": directory, "LC_ALL": "C"})

    def test_an_entry_padding_every_string_gets_none_of_it_as_text(self):
        self.crafted("kebtest-padded")
        self.assert_lines_drawn_clean()
        sent = self.leave()
        self.assertIn(b"\x1b)0", sent)
        self.assertNotIn(b"$<", sent)

    def test_a_300_byte_rmacs_is_sent_whole_and_every_reset_after_it(self):
        for how in ("exit", "SIGTERM"):
            with self.subTest(how):
                self.crafted("kebtest-longrmacs")
                self.assert_lines_drawn_clean()
                if how == "exit":
                    self.term.keys("Escape")
                    self.assertEqual(self.term.exit_status(), 0)
                else:
                    self.term.send_signal_to_program(signal.SIGTERM)
                    self.assertEqual(self.term.exit_status(), 128 + signal.SIGTERM)
                f = self.term.flags()
                self.assertFalse(f["alternate"], "still on the alternate screen")
                self.assertTrue(f["cursor"], "cursor left hidden")
                sent = self.stop_recording()
                at = sent.rfind(LONG_RMACS)
                self.assertGreaterEqual(at, 0)
                after = sent[at + len(LONG_RMACS):]
                for reset in (b"\x1b[?7h", b"\x1b[?25h", b"\x1b[?1049l"):
                    self.assertIn(reset, after)
                self.term.close()
                del self.term
                shutil.rmtree(self.dir, ignore_errors=True)
                del self.dir

    def preview_indexes(self, term, mode):
        """Opens the third palette's preview under TERM term, checks that it
        shows in the colour mode, and gives the colour indexes on the screen."""
        self.open_term({"TERM": term})
        self.term.run_program()
        self.term.wait_for("Select Palette")
        self.term.keys("Down", "Down", "Enter")
        self.term.wait_for("Reverse")
        rows = modes.cells(self.term.tmux("capture-pane", "-e", "-p", "-t", "main"))
        self.term.keys("Escape", "Escape")
        self.assertEqual(self.term.exit_status(), 0)
        _, _, entries = kebterm.second_table(self.overlay_before)
        modes.ColourModes("assert_preview_in").assert_preview_in(mode, rows, entries[2])
        return {c[1] for row in rows for _, fg, bg in row for c in (fg, bg) if c}

    def test_a_256_colour_entry_without_colorterm_gets_the_nearest_256_colours(self):
        indexes = self.preview_indexes("xterm-256color", "256")
        # Past the sixteen: the palette's blue is xterm colour 19, not 4.
        self.assertTrue(any(i >= 16 for i in indexes), indexes)

    def test_vt100_gets_no_colour_and_the_bar_in_reverse_video(self):
        self.start_recording({"TERM": "vt100"})
        rows = self.capture()
        bar = next(r for r in rows if "Screen and menus" in text(r))
        at = text(bar).index("Screen and menus")
        for ch, attrs, coloured in bar[at:at + len("Screen and menus")]:
            self.assertIn(7, attrs, ch)
            self.assertFalse(coloured)
        # The next item is not in the bar.
        item = next(r for r in rows if "Title line" in text(r))
        at = text(item).index("Title line")
        self.assertNotIn(7, item[at][1])
        self.assertFalse(any(c for r in rows for _, _, c in r))
        sent = self.leave()
        params = {p for m in SGR.finditer(sent) for p in m.group(1).split(b";")}
        self.assertTrue(params <= {b"", b"0", b"1", b"4", b"5", b"7"}, params)

    def test_an_unknown_term_runs_in_the_sixteen_colours(self):
        indexes = self.preview_indexes("kebcolor-unknown-terminal", "16")
        self.assertTrue(indexes <= set(range(16)), indexes)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    kebterm.ProgramSession.bindir = BIN
    unittest.main()
