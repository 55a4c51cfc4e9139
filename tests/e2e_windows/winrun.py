"""The Windows programs under wine beside the Linux build, in tmux.

Each test script is run as

    python3 test_x.py WINDOWS_BIN LINUX_BIN [WINDOWS_TEST_BUILD]

with WINEPREFIX (a prefix whose server is already up) and WINEDEBUG in the
environment. Every wait polls the screen, with limits generous enough for
wine's start, which takes 0.1 to 0.8 s and varies.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kebterm import Term, read  # noqa: E402

WINDOWS_BIN = None
LINUX_BIN = None
WINDOWS_TEST_BUILD = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE_CONFIG = os.path.join(SOURCE_DIR, "demo", "CONFIG.KEB")
# wine's start and a first screen: far more than it takes.
START_LIMIT = 60
STEP_LIMIT = 30


def wine_environment():
    env = {k: os.environ[k] for k in ("WINEPREFIX", "WINEDEBUG") if k in os.environ}
    env["DISPLAY"] = ""
    # No menu entries or desktop files: wine would make them under HOME.
    env["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d"
    return env


def option_environment(windows):
    """A plain environment for option texts: no TERM, no colour or character
    set settings, a UTF-8 locale, so both builds describe the same choices."""
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": tempfile.gettempdir()}
    if windows:
        env.update(wine_environment())
    return env


def examples_dir(bin_dir, config=True):
    """A fresh directory with a copy of the examples: $KEB.OVL and CONFIG.KEB."""
    d = tempfile.mkdtemp(prefix="kebwin.")
    shutil.copyfile(os.path.join(bin_dir, "$KEB.OVL"), os.path.join(d, "$KEB.OVL"))
    if config:
        shutil.copyfile(EXAMPLE_CONFIG, os.path.join(d, "CONFIG.KEB"))
    return d


class Run:
    """One program in a tmux pane: the Windows one under wine, or the Linux one."""

    def __init__(self, cwd, windows, program_dir=None, program="kebcolor"):
        self.windows = windows
        bin_dir = program_dir or (WINDOWS_BIN if windows else LINUX_BIN)
        env = wine_environment() if windows else {}
        if windows:
            # wine keeps what it writes under HOME away from the work directory.
            self.home = tempfile.mkdtemp(prefix="kebwinhome.")
            env["HOME"] = self.home
        # The data files are found along PATH on Linux; beside the program on
        # Windows, where PATH is left as it is.
        env["PATH"] = ("" if windows else bin_dir + ":") + "/usr/bin:/bin"
        self.term = Term(cwd, env=env)
        exe = os.path.join(bin_dir, program + (".exe" if windows else ""))
        self.command = ("wine '%s'" % exe) if windows else ("'%s'" % exe)

    def start(self, args=""):
        self.term.type_line("clear; %s %s; echo KEBEXIT=$?" % (self.command, args))

    def wait_for(self, needle, limit=STEP_LIMIT):
        return self.term.wait_for(needle, timeout=limit)

    def keys(self, *names):
        self.term.keys(*names, delay=0)

    def status(self):
        """The exit status the shell echoes (after whatever the program wrote)."""
        end = time.time() + START_LIMIT
        while time.time() < end:
            m = re.search(r"KEBEXIT=(\d+)", self.term.screen())
            if m:
                return int(m.group(1))
            time.sleep(0.1)
        raise AssertionError("program did not end; screen:\n%s" % self.term.screen())

    def close(self):
        self.term.close()
        if self.windows:
            shutil.rmtree(self.home, ignore_errors=True)


def edit_and_save(run, first_keys=(), args=""):
    """Palette entry 2, its normal foreground to yellow, saved; the status.
    first_keys are typed in the main menu first (and must move nothing);
    args are the program's arguments."""
    run.start(args)
    run.wait_for("Select Palette", START_LIMIT)
    if first_keys:
        run.keys(*first_keys)
    run.keys("Down", "Down", "Enter")
    run.wait_for("Select Item")
    run.keys("Enter")
    run.wait_for("Select Colour")
    run.keys("y")                      # Yellow, by its hot letter
    run.wait_for("Current Palette")
    run.keys("Escape", "Escape")       # the attribute menu, the main menu
    run.wait_for("Save changes?")
    run.keys("Enter")                  # Yes is preselected
    return run.status()


def main():
    global WINDOWS_BIN, LINUX_BIN, WINDOWS_TEST_BUILD
    if len(sys.argv) < 3:
        print("usage: %s WINDOWS_BIN LINUX_BIN [WINDOWS_TEST_BUILD]" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    WINDOWS_BIN, LINUX_BIN = (os.path.abspath(p) for p in sys.argv[1:3])
    WINDOWS_TEST_BUILD = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    unittest.main(module="__main__", argv=[sys.argv[0]])
