"""Drives the real kebcolor in tmux: a private tmux server per test, a shell in
an 80x25 pane, keys sent with send-keys and the screen read with capture-pane."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

DATA_FILES = ("KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL")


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

    def open_term(self, env=None):
        self.dir = make_workdir(self.bindir)
        environment = {"PATH": self.bindir + ":/usr/bin:/bin"}
        environment.update(env or {})
        self.term = Term(self.dir, env=environment)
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
