"""End-to-end: the colour modes in a real terminal. The palette preview's
cells, read back from tmux with their colours, carry the VGA colours under
COLORTERM=truecolor, the nearest xterm colours in the 256 mode and the
terminal's own sixteen colours in the 16 mode; the option and the setting win
over COLORTERM."""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402

BIN = None
VGA = (0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF)
ANSI_OF_PC = (0, 4, 2, 6, 1, 5, 3, 7)
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def nearest_xterm(rgb):
    """The xterm colour 16-255 nearest by squared distance, lower index on a tie."""
    levels = (0, 95, 135, 175, 215, 255)
    candidates = [(16 + 36 * i + 6 * j + k, (levels[i], levels[j], levels[k]))
                  for i in range(6) for j in range(6) for k in range(6)]
    candidates += [(232 + k, (8 + 10 * k,) * 3) for k in range(24)]
    want = (rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF)
    return min(candidates, key=lambda c: (sum((a - b) ** 2 for a, b in zip(want, c[1])), c[0]))[0]


def expected_colours(attr, mode):
    """(foreground, background) as the parser below names them."""
    fg, bg = attr & 0x0F, attr >> 4 & 0x07
    if mode == "truecolor":
        return ("rgb", VGA[fg]), ("rgb", VGA[bg])
    if mode == "256":
        return ("index", nearest_xterm(VGA[fg])), ("index", nearest_xterm(VGA[bg]))
    return ("index", ANSI_OF_PC[fg & 7] + (fg & 8)), ("index", ANSI_OF_PC[bg])


def cells(capture):
    """capture-pane -e output as rows of (character, foreground, background);
    colours are ("rgb", 0xRRGGBB), ("index", n) or None (the default)."""
    rows = []
    fg = bg = None
    for line in capture.split("\n"):
        row = []
        pos = 0
        for m in SGR.finditer(line + "\x1b[m"):
            row += [(ch, fg, bg) for ch in line[pos:m.start()]]
            pos = m.end()
            params = [int(p) if p else 0 for p in m.group(1).split(";")] if m.group(1) else [0]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg = bg = None
                elif 30 <= p <= 37 or 90 <= p <= 97:
                    fg = ("index", p - 30 if p < 90 else p - 90 + 8)
                elif 40 <= p <= 47 or 100 <= p <= 107:
                    bg = ("index", p - 40 if p < 100 else p - 100 + 8)
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48) and params[i + 1:i + 2] == [5]:
                    colour = ("index", params[i + 2])
                    fg, bg = (colour, bg) if p == 38 else (fg, colour)
                    i += 2
                elif p in (38, 48) and params[i + 1:i + 2] == [2]:
                    r, g, b = params[i + 2:i + 5]
                    colour = ("rgb", r << 16 | g << 8 | b)
                    fg, bg = (colour, bg) if p == 38 else (fg, colour)
                    i += 4
                i += 1
        rows.append(row)
    return rows


class ColourModes(kebterm.ProgramSession):
    def preview_of_entry_2(self, env, command="kebcolor"):
        """Opens palette entry 2's preview; returns the rows of cells and the
        entry's bytes in the overlay."""
        self.open_term(env)
        self.term.run_program(command)
        self.term.wait_for("Select Palette")
        self.term.keys("Down", "Down", "Enter")
        self.term.wait_for("Reverse")
        rows = cells(self.term.tmux("capture-pane", "-e", "-p", "-t", "main"))
        _, _, entries = kebterm.second_table(self.overlay_before)
        self.term.keys("Escape", "Escape")
        self.assertEqual(self.term.exit_status(), 0)
        return rows, entries[2]

    def assert_preview_in(self, mode, rows, entry):
        texts = ["".join(ch for ch, _, _ in row) for row in rows]
        # The preview's three lines lie under its title and a separator, from
        # the column after the frame.
        top = next(i for i, t in enumerate(texts) if "\u2502 Current Palette" in t)
        left = texts[top].index("\u2502 Current Palette") + 1
        for index, label in enumerate(("Normal", "Intense", "Reverse")):
            row = rows[top + 2 + index]
            self.assertEqual(texts[top + 2 + index][left:left + len(label)], label)
            want = expected_colours(entry[index], mode)
            for ch, fg, bg in row[left:left + 18]:
                self.assertEqual((fg, bg), want, "%s %r in %s" % (label, ch, mode))

    def test_modes_and_which_choice_wins(self):
        cases = [
            ({"COLORTERM": "truecolor"}, "kebcolor", "truecolor"),
            ({"COLORTERM": "24bit"}, "kebcolor", "truecolor"),
            ({"COLORTERM": "truecolor", "KEBCOLOR_COLOURS": "16"}, "kebcolor", "16"),
            ({"COLORTERM": "truecolor", "KEBCOLOR_COLOURS": "256"}, "kebcolor", "256"),
            ({"COLORTERM": "truecolor", "KEBCOLOR_COLOURS": "truecolor"},
             "kebcolor --colours=256", "256"),
            ({"KEBCOLOR_COLOURS": "256"}, "kebcolor --colours=truecolor", "truecolor"),
            ({}, "kebcolor", "16"),
        ]
        for env, command, mode in cases:
            with self.subTest(env=env, command=command):
                rows, entry = self.preview_of_entry_2(env, command)
                self.assert_preview_in(mode, rows, entry)
                # Every colour on the screen is one this mode can send.
                kinds = {c[0] for row in rows for _, fg, bg in row for c in (fg, bg) if c}
                self.assertEqual(kinds, {"rgb"} if mode == "truecolor" else {"index"})
                if mode == "truecolor":
                    seen = {c[1] for row in rows for _, fg, bg in row for c in (fg, bg) if c}
                    self.assertTrue(seen <= set(VGA), seen - set(VGA))
                # A fresh pane and directory for the next case.
                self.term.close()
                shutil.rmtree(self.dir, ignore_errors=True)
                del self.term, self.dir


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    kebterm.ProgramSession.bindir = BIN
    unittest.main()
