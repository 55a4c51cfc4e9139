"""Drives the real kebcolor in tmux: a private tmux server per test, a shell in
an 80x25 pane, keys sent with send-keys and the screen read with capture-pane."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

DATA_FILES = ("KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL")


MOUSE_LEFT, MOUSE_RIGHT = 0, 2


class Term:
    _count = 0

    def __init__(self, cwd, cols=80, rows=25, env=None):
        Term._count += 1
        self.sock = "kebe2e-%d-%d" % (os.getpid(), Term._count)
        self.cwd = cwd
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm",
                       "HOME": cwd, "LANG": "C.UTF-8", "PS1": "$ ",
                       # The shell keeps no history file in the work directory,
                       # whose contents the tests compare.
                       "HISTFILE": "/dev/null"}
        if env:
            environment.update(env)
        args = ["new-session", "-d", "-x", str(cols), "-y", str(rows), "-s", "main", "-c", cwd]
        for k, v in environment.items():
            args += ["-e", "%s=%s" % (k, v)]
        args += ["bash --norc --noprofile"]
        self.tmux(*args)
        self.tmux("set-option", "-g", "status", "off")
        exports = " ".join("%s='%s'" % (k, v) for k, v in environment.items() if k != "PS1")
        self.type_line("export %s; PS1='$ '; clear; echo KEBREADY" % exports)
        self.wait_for("KEBREADY\n$", timeout=10)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.sock, "kill-server"], capture_output=True)

    def type_line(self, line):
        self.tmux("send-keys", "-t", "main", "-l", line)
        self.tmux("send-keys", "-t", "main", "Enter")

    def keys(self, *names, delay=0.25):
        for name in names:
            self.tmux("send-keys", "-t", "main", name)
            time.sleep(delay)

    def text(self, s, delay=0.25):
        for ch in s:
            self.tmux("send-keys", "-t", "main", "-l", ch)
            time.sleep(delay)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "main")

    def cells(self):
        """The pane as rows of (character, foreground, background) cells,
        read from capture-pane with its colours. A colour is tmux's number
        (0-7, 8-15 bright, 16-255), ("rgb", r, g, b), or None for the
        terminal's default."""
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "main")
        fg = bg = None
        rows = []
        for line in text.split("\n")[:-1]:
            row, i = [], 0
            while i < len(line):
                m = _SGR.match(line, i)
                if m:
                    fg, bg = _apply_sgr(m.group(1), fg, bg)
                    i = m.end()
                elif line[i] == "\x1b":
                    i = _OTHER_ESCAPE.match(line, i).end()
                else:
                    row.append((line[i], fg, bg))
                    i += 1
            rows.append(row)
        return rows

    def mouse_report(self, button, col, row, release):
        """Sends an SGR mouse report for the pane cell (col, row), 0-based."""
        seq = "\x1b[<%d;%d;%d%s" % (button, col + 1, row + 1, "m" if release else "M")
        self.tmux("send-keys", "-t", "main", "-H", *["%02x" % ord(c) for c in seq])

    def click(self, col, row, button=MOUSE_LEFT):
        """Presses and releases a mouse button on the pane cell (col, row)."""
        self.mouse_report(button, col, row, False)
        time.sleep(0.1)
        self.mouse_report(button, col, row, True)
        time.sleep(0.3)

    def wait_for(self, needle, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            s = self.screen()
            if needle in s:
                return s
            time.sleep(0.1)
        raise AssertionError("timed out waiting for %r; screen:\n%s" % (needle, self.screen()))

    def flags(self):
        out = self.tmux("display-message", "-p", "-t", "main",
                        "#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{pane_pid}")
        alt, mouse, cursor, pid = out.split()
        return {"alternate": alt == "1", "mouse": mouse == "1", "cursor": cursor == "1",
                "shell": int(pid)}

    def run_program(self, command="kebcolor"):
        """Starts the program from the shell; the status line follows its end."""
        self.type_line("%s; echo KEBEXIT=$?" % command)

    def start_and_leave(self, command="kebcolor"):
        """Starts the program, leaves its main menu at once; the exit status."""
        self.run_program(command)
        self.wait_for("Select Palette")
        self.keys("Escape")
        return self.exit_status()

    def edit_and_save(self, command="kebcolor"):
        """Starts the program, changes one colour of the first palette entry
        and answers Yes to the save question."""
        self.run_program(command)
        self.wait_for("Select Palette")
        self.keys("Enter", "Enter", "Home", "Down", "Enter", "Escape", "Escape")
        self.wait_for("Yes")
        self.keys("Enter")

    def exit_status(self, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            for line in self.screen().splitlines():
                if line.startswith("KEBEXIT="):
                    return int(line[len("KEBEXIT="):])
            time.sleep(0.1)
        raise AssertionError("program did not end; screen:\n%s" % self.screen())

    def send_signal_to_program(self, sig):
        shell = self.flags()["shell"]
        out = subprocess.run(["pgrep", "-P", str(shell), "kebcolor"], capture_output=True, text=True)
        for pid in out.stdout.split():
            os.kill(int(pid), sig)


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;:?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)?|.)?")


def _apply_sgr(params, fg, bg):
    """The colours after one SGR sequence as capture-pane writes it."""
    parts = [int(p) if p else 0 for p in params.replace(":", ";").split(";")]
    i = 0
    while i < len(parts):
        p = parts[i]
        if p == 0:
            fg = bg = None
        elif 30 <= p <= 37:
            fg = p - 30
        elif 90 <= p <= 97:
            fg = p - 90 + 8
        elif 40 <= p <= 47:
            bg = p - 40
        elif 100 <= p <= 107:
            bg = p - 100 + 8
        elif p == 39:
            fg = None
        elif p == 49:
            bg = None
        elif p in (38, 48) and i + 1 < len(parts):
            if parts[i + 1] == 5 and i + 2 < len(parts):
                colour, i = parts[i + 2], i + 2
            elif parts[i + 1] == 2 and i + 4 < len(parts):
                colour, i = ("rgb",) + tuple(parts[i + 2:i + 5]), i + 4
            else:
                colour, i = None, len(parts)
            if p == 38:
                fg = colour
            else:
                bg = colour
        i += 1
    return fg, bg


def make_workdir(bindir, config=b"KEBColor CGBwYMR\r\n", files=DATA_FILES):
    d = tempfile.mkdtemp(prefix="kebe2e.")
    os.chmod(d, 0o777)
    for name in files:
        shutil.copyfile(os.path.join(bindir, name), os.path.join(d, name))
    if config is not None:
        with open(os.path.join(d, "CONFIG.KEB"), "wb") as f:
            f.write(config)
    return d


def read(path):
    with open(path, "rb") as f:
        return f.read()


def second_table(overlay):
    """(offset of the second table's first entry, count, entries) in the file."""
    base = overlay.index(b"\x1a\x01\x23\xfa") + 7
    d0 = struct.unpack_from("<h", overlay, base)[0]
    n1 = overlay[base + d0]
    count_at = base + d0 + 1 + 6 * n1
    n2 = overlay[count_at]
    first = count_at + 1
    entries = [list(overlay[first + 6 * i:first + 6 * i + 6]) for i in range(n2)]
    return first, n2, entries


class ProgramSession(unittest.TestCase):
    """A work directory with the data files and a CONFIG.KEB, a tmux pane with
    the built programs on PATH, and the two files' bytes before the session."""

    bindir = None

    def open_term(self, env=None, cols=80, rows=25):
        self.dir = make_workdir(self.bindir)
        environment = {"PATH": self.bindir + ":/usr/bin:/bin"}
        environment.update(env or {})
        self.term = Term(self.dir, cols=cols, rows=rows, env=environment)
        self.overlay_before = self.overlay()
        self.config_before = self.config()

    def tearDown(self):
        if hasattr(self, "term"):
            self.term.close()
        if hasattr(self, "dir"):
            shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        self.term.run_program()
        self.term.wait_for("Select Palette")

    def overlay(self):
        return read(os.path.join(self.dir, "$KEB.OVL"))

    def config(self):
        return read(os.path.join(self.dir, "CONFIG.KEB"))
