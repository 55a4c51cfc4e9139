#!/usr/bin/env python3
"""Esc in kebcolor's main menu to the end of the process, with the kitty
keyboard protocol and with the classic lone Esc, each run in an 80x25
pseudo-terminal that plays the terminal's part:

  - kitty: the terminal answers the program's keyboard query as kitty does
    (CSI ? 0 u, then its device attributes); once the program has pushed
    the protocol's flags (CSI > 1 u), Esc is sent as the protocol sends it,
    CSI 27 u, a key the moment it is read;
  - lone Esc: the terminal answers only the device attributes, as a terminal
    without the protocol does, and Esc is the single byte 1Bh, which the
    program takes for the Esc key only after its lone-Esc wait (no byte of
    a sequence followed).

The time runs from writing Esc to the moment the process has ended (a
pidfd becomes readable), as in compare_menu.py; the main menu is complete
on the screen and the output quiet before. Runs alternate between the two;
the medians are printed (with --markdown as a table).

  python3 bench/esc_exit.py [--bin build/bin] [--runs 10] [--markdown]

It is a benchmark run by hand, not part of the test command.
"""

import argparse
import os
import select
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_menu  # noqa: E402

KITTY_ANSWER = b"\x1b[?0u"
ATTRIBUTES = b"\x1b[?62;22c"
QUERY = b"\x1b[?u"
PUSH = b"\x1b[>1u"


class Terminal(compare_menu.Session):
    """A Session that answers the keyboard query and keeps the raw output."""

    def __init__(self, argv, cwd, env, kitty):
        self.kitty = kitty
        self.raw = b""
        self.answered = False
        super().__init__(argv, cwd, env)

    def received(self, data):
        before = len(self.raw)
        self.raw += data
        if not self.answered and QUERY in self.raw[max(0, before - 8):]:
            self.answered = True
            self.send((KITTY_ANSWER if self.kitty else b"") + ATTRIBUTES)

    def esc_to_exit(self, limit=10):
        return self.escape_to_exit(limit, b"\x1b[27u" if self.kitty else b"\x1b")


def measure(bindir, work, env, kitty):
    with open(os.path.join(work, "CONFIG.KEB"), "wb") as f:
        f.write(b"KEBColor CGBwYMR\r\n")
    shutil.copyfile(os.path.join(bindir, "$KEB.OVL"), os.path.join(work, "$KEB.OVL"))
    t = Terminal([os.path.join(bindir, "kebcolor")], work, env, kitty)
    try:
        ready = lambda: compare_menu.MARKER in t.screen.text() and t.answered and (
            not kitty or PUSH in t.raw)
        if not t.until_quiet(compare_menu.FIRST_SCREEN_QUIET, 30, ready):
            raise RuntimeError("no complete first screen; screen:\n" + t.screen.text())
        ms = t.esc_to_exit() * 1000
        # The process may end before its last bytes were read from the pty.
        while True:
            ready, _, _ = select.select([t.master], [], [], 0.5)
            if not ready:
                break
            try:
                data = os.read(t.master, 65536)
            except OSError:
                break
            if not data:
                break
            t.raw += data
        if kitty and b"\x1b[<u" not in t.raw:
            raise RuntimeError("the kitty flags were not popped on the way out")
        return ms
    finally:
        t.end()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"),
                    help="directory with kebcolor and its data files (default build/bin)")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--markdown", action="store_true", help="print the medians as a table")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    for name in ("kebcolor", "$KEB.OVL", "KEB$MSG.DAT", "KEB$ERR.DAT"):
        if not os.path.exists(os.path.join(bindir, name)):
            sys.exit("%s not found in %s; build first (make build)" % (name, bindir))
    work = tempfile.mkdtemp(prefix="kebbench.")
    runs = {"kitty": [], "lone": []}
    try:
        env = {"PATH": bindir + ":/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8",
               "HOME": work}
        for run in range(args.runs):
            for name in ("kitty", "lone"):
                ms = measure(bindir, work, env, name == "kitty")
                runs[name].append(ms)
                print("run %d %-5s %.1f ms" % (run + 1, name, ms), file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    kitty = statistics.median(runs["kitty"])
    lone = statistics.median(runs["lone"])
    spread = lambda r: "%.1f to %.1f" % (min(r), max(r))
    if args.markdown:
        print("| Esc in the main menu to process exit (median of %d runs) | ms | range |"
              % args.runs)
        print("|---|---:|---|")
        print("| kitty keyboard protocol (Esc as CSI 27 u) | %.1f | %s |" % (kitty, spread(runs["kitty"])))
        print("| lone Esc (its wait of 40 ms) | %.1f | %s |" % (lone, spread(runs["lone"])))
    else:
        print("kitty protocol: %.1f ms (%s)" % (kitty, spread(runs["kitty"])))
        print("lone Esc:       %.1f ms (%s)" % (lone, spread(runs["lone"])))


if __name__ == "__main__":
    main()
