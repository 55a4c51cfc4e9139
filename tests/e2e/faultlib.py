"""Helpers for the terminal fault tests: resizing the tmux window, writing
stray bytes into the pane, waiting for the screen to settle, and reading
texts and file state to compare against."""

import os
import shutil
import struct
import time
import unittest

import kebterm


def resize(term, cols, rows):
    term.tmux("set-option", "-g", "window-size", "manual")
    term.tmux("resize-window", "-t", "main", "-x", str(cols), "-y", str(rows))
    wait_until(lambda: pane_size(term) == (cols, rows), "pane to become %dx%d" % (cols, rows))


def pane_size(term):
    cols, rows = term.tmux("display-message", "-p", "-t", "main",
                           "#{pane_width} #{pane_height}").split()
    return int(cols), int(rows)


def scribble(term, text):
    """Writes bytes to the pane as if some other process had written to the
    terminal, so a later repaint can be told from a screen left as it was."""
    tty = term.tmux("display-message", "-p", "-t", "main", "#{pane_tty}").strip()
    with open(tty, "w") as f:
        f.write(text)


def wait_until(predicate, what, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def settle(term, quiet=0.6, timeout=15):
    """The screen once it has stopped changing for `quiet` seconds."""
    end = time.time() + timeout
    last = term.screen()
    since = time.time()
    while time.time() < end:
        time.sleep(0.1)
        now = term.screen()
        if now != last:
            last, since = now, time.time()
        elif time.time() - since >= quiet:
            return now
    raise AssertionError("screen never settled:\n" + last)


def rows_of(screen, cols, rows):
    """The screen as exactly `rows` lines of `cols` characters, so that
    trailing blanks that capture-pane drops compare equal."""
    lines = screen.split("\n")[:rows]
    lines += [""] * (rows - len(lines))
    return [line[:cols].ljust(cols) for line in lines]


def without_clock(lines):
    """Blanks the right half of the title row, where the date and time may
    move on between two captures."""
    out = list(lines)
    if len(out) > 1:
        out[1] = out[1][:35]
    return out


def _stat(pid):
    """(name, parent pid, state) of a process, or None once it is gone."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    rest = stat[stat.rindex(")") + 2:].split()
    return stat[stat.index("(") + 1:stat.rindex(")")], int(rest[1]), rest[0]


def program_pids(term):
    """The kebcolor processes running below this terminal's shell, however
    deep (the program may be started through a wrapper)."""
    shell = term.flags()["shell"]
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        info = _stat(entry)
        if info is None or info[0] != "kebcolor":
            continue
        parent = info[1]
        while parent > 1:
            if parent == shell:
                found.append(int(entry))
                break
            up = _stat(parent)
            if up is None:
                break
            parent = up[1]
    return found


def process_state(pid):
    """The one-letter state of a process (R, S, T, ...), or None once gone."""
    info = _stat(pid)
    return info[2] if info else None


def snapshot(directory):
    """Every file of a directory with its bytes and modification time; the
    shell's own dot files (its history) are left out."""
    state = {}
    for name in sorted(os.listdir(directory)):
        if name.startswith("."):
            continue
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            state[name] = (f.read(), os.stat(path).st_mtime_ns)
    return state


def message_offset(data, number):
    """Position in a message library file of the text of a file message
    number, or None when its index entry is 0 or beyond the file."""
    base = data.index(b"\x1a\x01\x23\xfa") + 7
    at = base + 4 * (number & 0x7FFF)
    if at + 4 > len(data):
        return None
    offset = struct.unpack_from("<I", data, at)[0]
    return base + offset if offset else None


def message_text(data, number):
    at = message_offset(data, number)
    if at is None:
        return None
    end = data.index(b"\0", at)
    return data[at:end].decode("cp437")


def too_small_notice(cols, rows, screen_rows=25):
    """The screen of a terminal smaller than the program's screen (80 columns
    and screen_rows rows): blank but for a short centred notice that names
    the screen's size and the size the terminal has, on one line when it
    fits, else on two, each cut to the width."""
    needed = "kebcolor needs 80x%d" % screen_rows
    present = "this terminal is %dx%d" % (cols, rows)
    one = "%s; %s." % (needed, present)
    texts = [one] if len(one) <= cols or rows < 2 else [needed + ";", present + "."]
    texts = [t[:cols] for t in texts]
    lines = [" " * cols] * rows
    top = (rows - len(texts)) // 2
    for i, text in enumerate(texts):
        lines[top + i] = (" " * ((cols - len(text)) // 2) + text).ljust(cols)
    return lines


class ShellSession(unittest.TestCase):
    """A shell in a tmux pane, in a fresh work directory with the built
    programs on PATH; the program is started from the shell, so that its exit
    status and what it leaves on the terminal show. Set bindir first."""

    bindir = None

    def setUp(self):
        self.dir = kebterm.make_workdir(self.bindir)
        self.term = kebterm.Term(self.dir, env={"PATH": self.bindir + ":/usr/bin:/bin"})
        self.messages = kebterm.read(os.path.join(self.bindir, "KEB$MSG.DAT"))
        self.config_before = kebterm.read(os.path.join(self.dir, "CONFIG.KEB"))

    def tearDown(self):
        self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def label(self, number):
        return message_text(self.messages, number).replace("~", "")

    def start(self, command="kebcolor; echo KEBEXIT=$?"):
        self.term.type_line(command)
        self.term.wait_for(self.label(33130))
