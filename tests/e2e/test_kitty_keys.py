"""kebkeys and kebcolor in a real kitty under Xvfb, keys pressed with
xdotool: kitty answers the keyboard query, so the program pushes the kitty
keyboard protocol's flags and every key below comes as the PC's pair; Esc
ends kebcolor at once; and after either program the terminal's flags are as
the shell left them (one pushed before the program, to tell). kitty, Xvfb
and xdotool come with the test stage (scripts/ensure-tools.sh test); the
tests are skipped, saying so, only when Xvfb cannot start a display.
Every wait polls kitty's screen (kitty @ get-text) within a generous bound."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import kebterm

BIN = None
HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 60

# (xdotool key, the line's start: the pair and the key's name)
KEYS = [
    ("ctrl+Return", "0A 1C  Ctrl-Enter"),
    ("shift+Tab", "00 0F  Shift-Tab"),
    ("ctrl+Tab", "00 94  Ctrl-Tab"),
    ("ctrl+BackSpace", "7F 0E  Ctrl-Backspace"),
    ("alt+x", "00 2D  Alt-X"),
    ("alt+shift+x", "00 2D  Alt-X"),
    ("alt+q", "00 10  Alt-Q"),
    ("alt+1", "00 78  Alt-1"),
    ("alt+0", "00 81  Alt-0"),
    ("alt+Return", "00 1C  Alt-Enter"),
    ("ctrl+F5", "00 62  Ctrl-F5"),
    ("shift+F3", "00 56  Shift-F3"),
    ("alt+F2", "00 69  Alt-F2"),
    ("ctrl+F12", "00 8A  Ctrl-F12"),
    ("ctrl+Up", "00 8D  Ctrl-Up"),
    ("alt+Left", "00 9B  Alt-Left"),
    ("ctrl+End", "00 75  Ctrl-End"),
    ("shift+Down", "00 50  Down"),
    ("KP_Home", "00 47  Home"),
    ("KP_Begin", "00 4C  Keypad 5"),
    ("KP_Delete", "00 53  Del"),
    ("KP_Next", "00 51  PgDn"),
    ("ctrl+KP_Up", "00 8D  Ctrl-Up"),
    ("ctrl+a", "01 1E  Ctrl-A"),
    ("a", "61 1E  A"),
]


class Kitty:
    """An Xvfb display and a kitty on it running one shell command."""

    def __init__(self, workdir, command):
        self.dir = workdir
        self.sock = os.path.join(workdir, "kitty.sock")
        self.procs = []
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.procs.append(self.xvfb)
        number = b""
        end = time.time() + TIMEOUT
        while not number.endswith(b"\n") and time.time() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip().isdigit():
            self.close()
            raise unittest.SkipTest("Xvfb could not start a display")
        self.env = dict(os.environ, DISPLAY=":" + number.strip().decode(),
                        LIBGL_ALWAYS_SOFTWARE="1", PATH=BIN + ":/usr/bin:/bin", LANG="C.UTF-8")
        self.env.pop("TMUX", None)
        self.kitty = subprocess.Popen(
            ["kitty", "--config", "NONE", "-o", "clear_all_shortcuts=yes",
             "-o", "allow_remote_control=yes", "--listen-on", "unix:" + self.sock,
             "-o", "initial_window_width=100c", "-o", "initial_window_height=30c",
             "-o", "remember_window_size=no", "--directory", workdir,
             "sh", "-c", command + "; sleep 600"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.kitty)
        self.window = None
        end = time.time() + TIMEOUT
        while time.time() < end and not self.window:
            p = subprocess.run(["xdotool", "search", "--pid", str(self.kitty.pid)],
                               env=self.env, capture_output=True, text=True)
            ids = p.stdout.split()
            if ids and os.path.exists(self.sock):
                self.window = ids[-1]
            else:
                time.sleep(0.2)
        if not self.window:
            self.close()
            raise AssertionError("kitty did not open its window")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                       capture_output=True, timeout=TIMEOUT)

    def screen(self):
        p = subprocess.run(["kitty", "@", "--to", "unix:" + self.sock, "get-text"],
                           env=self.env, capture_output=True, text=True, timeout=TIMEOUT)
        return p.stdout

    def wait_for(self, predicate, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            s = self.screen()
            if predicate(s):
                return s
            time.sleep(0.1)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.screen()))

    def wait_text(self, needle):
        return self.wait_for(lambda s: needle in s, repr(needle))

    def key(self, name):
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True,
                       capture_output=True, timeout=TIMEOUT)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def key_lines(screen):
    lines = [line.strip() for line in screen.splitlines()]
    return [l for l in lines if len(l) > 6 and l[2] == " " and l[5:7] == "  "]


class KittyKeys(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kebkitty-")
        self.kitty = None

    def tearDown(self):
        if self.kitty:
            self.kitty.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_in_kitty(self, program):
        # The shell's own flags first (4: report alternate keys), then the
        # program, its status, and the flags as the program left them.
        probe = "python3 %s" % os.path.join(HERE, "kitty_flags.py")
        self.kitty = Kitty(self.dir, "%s push 4; %s; echo KEBEXIT=$?; %s" % (probe, program, probe))

    def flags_after(self):
        s = self.kitty.wait_for(lambda s: s.count("FLAGS=") >= 2, "the flags after the program")
        return [l.strip() for l in s.splitlines() if l.strip().startswith("FLAGS=")]

    def test_kebkeys_shows_the_pc_pair_of_each_key(self):
        self.run_in_kitty("kebkeys")
        self.kitty.wait_text("Keys come as: the kitty keyboard protocol")
        for i, (name, want) in enumerate(KEYS):
            self.kitty.key(name)
            s = self.kitty.wait_for(lambda s: len(key_lines(s)) > i, name)
            line = key_lines(s)[i]
            self.assertTrue(line.startswith(want), (name, line))
            self.assertTrue(line.endswith("kitty keyboard protocol"), (name, line))
        self.kitty.key("Escape")
        self.kitty.wait_for(lambda s: len(key_lines(s)) > len(KEYS), "the first Esc")
        self.kitty.key("Escape")
        self.kitty.wait_text("KEBEXIT=0")
        self.assertEqual(self.flags_after(), ["FLAGS=4", "FLAGS=4"])

    def test_esc_ends_kebcolor_and_the_flags_are_as_before(self):
        workdir = kebterm.make_workdir(BIN)
        try:
            self.run_in_kitty("cd '%s' && kebcolor" % workdir)
            self.kitty.wait_text("Select Palette")
            self.kitty.key("Escape")
            self.kitty.wait_text("KEBEXIT=0")
            self.assertEqual(self.flags_after(), ["FLAGS=4", "FLAGS=4"])
        finally:
            shutil.rmtree(workdir, ignore_errors=True)

    def test_ctrl_c_ends_kebcolor_by_its_signal_and_the_flags_are_as_before(self):
        # With the protocol on, Ctrl-C comes as CSI 99;5u, not as the byte
        # the tty turns into SIGINT. The shell outlives the interrupt (a trap
        # of its own, which kebcolor does not inherit) to report the status.
        workdir = kebterm.make_workdir(BIN)
        try:
            self.run_in_kitty("trap : INT; cd '%s' && kebcolor" % workdir)
            self.kitty.wait_text("Select Palette")
            self.kitty.key("ctrl+c")
            self.kitty.wait_text("KEBEXIT=130")
            self.assertEqual(self.flags_after(), ["FLAGS=4", "FLAGS=4"])
        finally:
            shutil.rmtree(workdir, ignore_errors=True)

if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
