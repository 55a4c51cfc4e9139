#!/usr/bin/env python3
"""Side-by-side benchmark: kebcolor's main menu against `dialog --menu` with
the same seven items, each run in an 80x25 pseudo-terminal.

For each program it reports
  - time and bytes to the first complete screen: from starting the program
    until the last byte of output before a quiet gap of 300 ms that comes
    after the menu's last item text ("Message colours") has appeared on the
    emulated screen. kebcolor's start-up includes a one-second speed
    calibration on its sign-on screen, and that second is part of
    its figure;
  - bytes and latency per Down key, averaged over ten moves that each move
    the highlight (six down from the first item, back up unmeasured, four
    down again); latency runs from writing the key to the last byte of the
    answer, a burst being over after 200 ms without output;
  - CPU used over 10 idle seconds (percent of one core) and the bytes
    written meanwhile (kebcolor's title-line clock may tick);
  - wake-ups per second over the same 10 idle seconds: the context switches
    of the process (voluntary and not, from /proc/PID/task/*/status), that
    is, how often it left a sleep;
  - peak resident memory (VmHWM) read just before the program is ended;
  - Esc in the menu to process exit: from writing a lone Esc to the moment
    the process has ended (a pidfd becomes readable). Both programs count
    their lone-Esc timeout in it.

Runs alternate between the two programs; the medians of all runs and the
ratios kebcolor/dialog are printed (with --markdown as a table for the
README). Uses only Python's standard library and a pseudo-terminal; installs
Debian's dialog with apt-get when it is missing.

  python3 bench/compare_menu.py [--bin build/bin] [--runs 5] [--markdown]
                                [--colours 16|256|truecolor]

--colours runs kebcolor in that colour mode (its --colours option); without
it kebcolor picks its mode from the environment given below, which holds no
colour setting and no COLORTERM, so it uses the sixteen ANSI colours. dialog
always uses its own colours.

It is a benchmark run by hand, not part of the test command.
"""

import argparse
import codecs
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
ITEMS = ("Screen and menus", "Title line", "Help windows", "Error window", "Prompts",
         "Other windows", "Message colours")
MARKER = ITEMS[-1]
# Line drawing of the DEC special graphics set, as curses programs send it.
DEC_GRAPHICS = dict(zip("jklmnqtuvwxa`~", "┘┐┌└┼─├┤┴┬│▒◆·"))
FIRST_SCREEN_QUIET = 0.300
KEY_QUIET = 0.200
IDLE_SECONDS = 10.0


class Screen:
    """Just enough of a terminal to tell what text is on the screen: cursor
    movement, erasing, scrolling, repeat, the alternate screen and the
    cursor-key mode; colours are ignored."""

    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.grid = self._blank()
        self.saved_grid = None
        self.r = self.c = 0
        self.saved_cursor = (0, 0)
        self.top, self.bottom = 0, rows - 1
        self.app_cursor = False
        self.autowrap = True
        self.wrap_pending = False
        self.graphics = False
        self.last = " "
        self.state = "text"
        self.seq = ""
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

    def _blank(self):
        return [[" "] * self.cols for _ in range(self.rows)]

    def text(self):
        return "\n".join("".join(row) for row in self.grid)

    def feed(self, data):
        for ch in self.decoder.decode(data):
            self._char(ch)

    def _clamp(self):
        self.r = max(0, min(self.rows - 1, self.r))
        self.c = max(0, min(self.cols - 1, self.c))
        self.wrap_pending = False

    def _scroll_up(self, n=1):
        for _ in range(n):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [" "] * self.cols)

    def _scroll_down(self, n=1):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [" "] * self.cols)

    def _line_feed(self):
        if self.r == self.bottom:
            self._scroll_up()
        elif self.r < self.rows - 1:
            self.r += 1
        self.wrap_pending = False

    def _put(self, ch):
        if self.wrap_pending and self.autowrap:
            self.c = 0
            self._line_feed()
        if self.graphics:
            ch = DEC_GRAPHICS.get(ch, ch)
        self.grid[self.r][self.c] = ch
        self.last = ch
        if self.c == self.cols - 1:
            self.wrap_pending = self.autowrap
        else:
            self.c += 1

    def _char(self, ch):
        if self.state == "text":
            if ch == "\x1b":
                self.state = "esc"
            elif ch == "\r":
                self.c = 0
                self.wrap_pending = False
            elif ch in "\n\x0b\x0c":
                self._line_feed()
            elif ch == "\b":
                self.c = max(0, self.c - 1)
                self.wrap_pending = False
            elif ch == "\t":
                self.c = min(self.cols - 1, (self.c // 8 + 1) * 8)
            elif ch >= " " and ch != "\x7f":
                self._put(ch)
        elif self.state == "esc":
            self.state = "text"
            if ch == "[":
                self.state, self.seq = "csi", ""
            elif ch == "]":
                self.state = "osc"
            elif ch == "(":
                self.state = "g0"
            elif ch in ")*+":
                self.state = "charset"
            elif ch == "7":
                self.saved_cursor = (self.r, self.c)
            elif ch == "8":
                self.r, self.c = self.saved_cursor
                self._clamp()
            elif ch == "D":
                self._line_feed()
            elif ch == "E":
                self.c = 0
                self._line_feed()
            elif ch == "M":
                if self.r == self.top:
                    self._scroll_down()
                else:
                    self.r = max(0, self.r - 1)
            elif ch == "c":
                self.__init__(self.rows, self.cols)
        elif self.state == "charset":
            self.state = "text"
        elif self.state == "g0":
            self.state = "text"
            self.graphics = ch == "0"
        elif self.state == "osc":
            if ch == "\x07":
                self.state = "text"
            elif ch == "\x1b":
                self.state = "osc_esc"
        elif self.state == "osc_esc":
            self.state = "text" if ch == "\\" else "osc"
        elif self.state == "csi":
            if "\x40" <= ch <= "\x7e":
                self.state = "text"
                self._csi(self.seq, ch)
            else:
                self.seq += ch

    def _csi(self, seq, final):
        private = seq[:1] if seq[:1] in "?<=>" else ""
        body = seq[len(private):]
        params = []
        for part in body.split(";"):
            part = part.split(":")[0]
            params.append(int(part) if part.isdigit() else 0)

        def p(i, default=1):
            v = params[i] if i < len(params) else 0
            return v if v else default

        if private:
            if final in "hl":
                on = final == "h"
                for mode in params:
                    if mode == 1:
                        self.app_cursor = on
                    elif mode == 7:
                        self.autowrap = on
                    elif mode in (47, 1047, 1049):
                        if on and self.saved_grid is None:
                            self.saved_grid, self.grid = self.grid, self._blank()
                        elif not on and self.saved_grid is not None:
                            self.grid, self.saved_grid = self.saved_grid, None
            return
        if final in "Hf":
            self.r, self.c = p(0) - 1, p(1) - 1
        elif final == "A":
            self.r -= p(0)
        elif final in "Be":
            self.r += p(0)
        elif final in "Ca":
            self.c += p(0)
        elif final == "D":
            self.c -= p(0)
        elif final == "E":
            self.r, self.c = self.r + p(0), 0
        elif final == "F":
            self.r, self.c = self.r - p(0), 0
        elif final in "G`":
            self.c = p(0) - 1
        elif final == "d":
            self.r = p(0) - 1
        elif final == "J":
            mode = p(0, 0)
            rows = {0: range(self.r + 1, self.rows), 1: range(0, self.r)}.get(mode, range(self.rows))
            for r in rows:
                self.grid[r] = [" "] * self.cols
            if mode == 0:
                self.grid[self.r][self.c:] = [" "] * (self.cols - self.c)
            elif mode == 1:
                self.grid[self.r][:self.c + 1] = [" "] * (self.c + 1)
            return
        elif final == "K":
            mode = p(0, 0)
            lo, hi = {0: (self.c, self.cols), 1: (0, self.c + 1)}.get(mode, (0, self.cols))
            self.grid[self.r][lo:hi] = [" "] * (hi - lo)
            return
        elif final == "X":
            n = min(p(0), self.cols - self.c)
            self.grid[self.r][self.c:self.c + n] = [" "] * n
            return
        elif final == "@":
            row = self.grid[self.r]
            n = min(p(0), self.cols - self.c)
            self.grid[self.r] = row[:self.c] + [" "] * n + row[self.c:self.cols - n]
            return
        elif final == "P":
            row = self.grid[self.r]
            n = min(p(0), self.cols - self.c)
            self.grid[self.r] = row[:self.c] + row[self.c + n:] + [" "] * n
            return
        elif final in "LM":
            if self.top <= self.r <= self.bottom:
                saved = self.top
                self.top = self.r
                (self._scroll_down if final == "L" else self._scroll_up)(p(0))
                self.top = saved
            return
        elif final == "S":
            self._scroll_up(p(0))
            return
        elif final == "T":
            self._scroll_down(p(0))
            return
        elif final == "b":
            for _ in range(p(0)):
                self._put(self.last)
            return
        elif final == "r":
            self.top, self.bottom = p(0) - 1, p(1, self.rows) - 1
            if not 0 <= self.top < self.bottom < self.rows:
                self.top, self.bottom = 0, self.rows - 1
            self.r = self.c = 0
        else:
            return
        self._clamp()


class Session:
    """One program on the slave side of a pseudo-terminal of ROWS x COLS,
    with everything it writes fed to a Screen and counted."""

    def __init__(self, argv, cwd, env):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.master = master
        self.screen = Screen(ROWS, COLS)
        self.bytes = 0
        self.last_output = None
        self.started = time.monotonic()

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                     stderr=slave, start_new_session=True,
                                     preexec_fn=controlling_terminal, close_fds=True)
        os.close(slave)

    def pump(self, timeout):
        """Reads what arrives within `timeout` seconds; False once the
        program has closed the terminal."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.last_output = time.monotonic()
        self.bytes += len(data)
        self.screen.feed(data)
        self.received(data)
        return True

    def received(self, data):
        """What a subclass does with each piece of output (nothing here)."""

    def until_quiet(self, quiet, limit, condition=lambda: True):
        """Reads until `condition` holds and then nothing arrives for `quiet`
        seconds; gives up after `limit` seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if condition() and self.last_output is not None:
                gap = quiet - (time.monotonic() - self.last_output)
                if gap <= 0:
                    return True
            else:
                gap = 0.05
            if not self.pump(min(gap, end - time.monotonic())):
                raise RuntimeError("program ended early; screen:\n" + self.screen.text())
        return False

    def send(self, data):
        os.write(self.master, data)

    def cpu_seconds(self):
        try:
            with open("/proc/%d/schedstat" % self.proc.pid) as f:
                return int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            with open("/proc/%d/stat" % self.proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def context_switches(self):
        total = 0
        for task in os.listdir("/proc/%d/task" % self.proc.pid):
            try:
                with open("/proc/%d/task/%s/status" % (self.proc.pid, task)) as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches:",
                                            "nonvoluntary_ctxt_switches:")):
                            total += int(line.split()[1])
            except OSError:
                pass
        return total

    def escape_to_exit(self, limit=10, key=b"\x1b"):
        """Seconds from writing Esc (a lone one unless key says otherwise) to
        the end of the process, reading its output meanwhile so it never
        blocks on the terminal."""
        pidfd = os.pidfd_open(self.proc.pid)
        try:
            sent = time.monotonic()
            self.send(key)
            end = sent + limit
            while time.monotonic() < end:
                ready, _, _ = select.select([self.master, pidfd], [], [], end - time.monotonic())
                if pidfd in ready:
                    return time.monotonic() - sent
                if self.master in ready:
                    try:
                        data = os.read(self.master, 65536)
                    except OSError:
                        data = b""
                    if data:
                        self.bytes += len(data)
                        self.screen.feed(data)
                        self.received(data)
                    else:
                        # The terminal is closed; the end follows at once.
                        self.proc.wait()
                        return time.monotonic() - sent
            raise RuntimeError("program did not end after Esc; screen:\n" + self.screen.text())
        finally:
            os.close(pidfd)

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            deadline = time.monotonic() + 5
            while self.proc.poll() is None and time.monotonic() < deadline:
                if not self.pump(0.05):
                    break
            if self.proc.poll() is None:
                self.proc.kill()
        self.proc.wait()
        os.close(self.master)


def measure(argv, cwd, env, show=False):
    s = Session(argv, cwd, env)
    try:
        if not s.until_quiet(FIRST_SCREEN_QUIET, 30, lambda: MARKER in s.screen.text()):
            raise RuntimeError("no complete first screen; screen:\n" + s.screen.text())
        result = {"first_s": s.last_output - s.started, "first_bytes": s.bytes}
        if show:
            print(s.screen.text(), file=sys.stderr)

        def press(key, measured):
            seq = {"down": b"\x1b[B", "up": b"\x1b[A"}[key]
            if s.screen.app_cursor:
                seq = seq.replace(b"[", b"O")
            before = s.bytes
            s.last_output = None
            sent = time.monotonic()
            s.send(seq)
            s.until_quiet(KEY_QUIET, 5, lambda: s.last_output is not None)
            if measured:
                if s.last_output is None:
                    raise RuntimeError("no answer to a Down key; screen:\n" + s.screen.text())
                latencies.append(s.last_output - sent)
                sizes.append(s.bytes - before)

        latencies, sizes = [], []
        for _ in range(6):
            press("down", True)
        for _ in range(4):
            press("up", False)
        for _ in range(4):
            press("down", True)
        result["key_bytes"] = statistics.mean(sizes)
        result["key_ms"] = statistics.mean(latencies) * 1000

        cpu0, before, t0 = s.cpu_seconds(), s.bytes, time.monotonic()
        switches0 = s.context_switches()
        while time.monotonic() - t0 < IDLE_SECONDS:
            s.pump(IDLE_SECONDS - (time.monotonic() - t0))
        elapsed = time.monotonic() - t0
        result["idle_cpu_pct"] = (s.cpu_seconds() - cpu0) / elapsed * 100
        result["idle_wakeups"] = (s.context_switches() - switches0) / elapsed
        result["idle_bytes"] = s.bytes - before
        result["peak_rss_kib"] = s.peak_rss_kib()
        if show:
            print(s.screen.text(), file=sys.stderr)
        result["esc_exit_ms"] = s.escape_to_exit() * 1000
        return result
    finally:
        s.end()


def ensure_dialog():
    if shutil.which("dialog"):
        return
    print("dialog is missing; installing it with apt-get", file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "dialog"], env=env).returncode:
        subprocess.run(sudo + ["apt-get", "update", "-qq"], env=env, check=True)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "dialog"], env=env, check=True)


METRICS = (("first_s", "time to first complete screen", "s", "%.3f"),
           ("first_bytes", "bytes to first complete screen", "B", "%.0f"),
           ("key_bytes", "bytes per Down key", "B", "%.1f"),
           ("key_ms", "latency per Down key", "ms", "%.2f"),
           ("idle_cpu_pct", "CPU over 10 idle seconds", "% of a core", "%.3f"),
           ("idle_wakeups", "wake-ups over 10 idle seconds", "per s", "%.1f"),
           ("idle_bytes", "bytes written while idle", "B", "%.0f"),
           ("peak_rss_kib", "peak resident memory", "KiB", "%.0f"),
           ("esc_exit_ms", "Esc in the menu to process exit", "ms", "%.1f"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"),
                    help="directory with kebcolor and its data files (default build/bin)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--markdown", action="store_true", help="print the medians as a table")
    ap.add_argument("--colours", choices=("16", "256", "truecolor"),
                    help="run kebcolor in this colour mode (default: its own choice, 16 here)")
    ap.add_argument("--show", action="store_true",
                    help="print the emulated screens of the first run (first and last)")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    for name in ("kebcolor", "$KEB.OVL", "KEB$MSG.DAT", "KEB$ERR.DAT"):
        if not os.path.exists(os.path.join(bindir, name)):
            sys.exit("%s not found in %s; build first (make build)" % (name, bindir))
    ensure_dialog()

    work = tempfile.mkdtemp(prefix="kebbench.")
    try:
        env = {"PATH": bindir + ":/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8",
               "HOME": work}
        menu = ["dialog", "--title", "Select Palette", "--menu", "", "15", "30", "7"]
        for i, item in enumerate(ITEMS, 1):
            menu += [str(i), item]
        kebcolor = [os.path.join(bindir, "kebcolor")]
        if args.colours:
            kebcolor.append("--colours=" + args.colours)
        programs = (("kebcolor", kebcolor), ("dialog", menu))
        runs = {name: [] for name, _ in programs}
        for run in range(args.runs):
            for name, argv in programs:
                # A fresh copy of the files for every kebcolor run.
                with open(os.path.join(work, "CONFIG.KEB"), "wb") as f:
                    f.write(b"KEBColor CGBwYMR\r\n")
                shutil.copyfile(os.path.join(bindir, "$KEB.OVL"), os.path.join(work, "$KEB.OVL"))
                r = measure(argv, work, env, show=args.show and run == 0)
                runs[name].append(r)
                print("run %d %-8s %s" % (run + 1, name, " ".join(
                    "%s=%s" % (k, fmt % r[k]) for k, _, _, fmt in METRICS)), file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    med = {name: {k: statistics.median(r[k] for r in rs) for k, _, _, _ in METRICS}
           for name, rs in runs.items()}

    def ratio(k):
        d = med["dialog"][k]
        return "%.2f" % (med["kebcolor"][k] / d) if d else "n/a"

    if args.markdown:
        print("| Measure (median of %d runs) | kebcolor | dialog | kebcolor/dialog |" % args.runs)
        print("|---|---:|---:|---:|")
        for k, label, unit, fmt in METRICS:
            print("| %s (%s) | %s | %s | %s |" % (label, unit, fmt % med["kebcolor"][k],
                                                 fmt % med["dialog"][k], ratio(k)))
    else:
        print("medians of %d runs, 80x25 pseudo-terminal" % args.runs)
        print("%-40s %12s %12s %10s" % ("", "kebcolor", "dialog", "ratio"))
        for k, label, unit, fmt in METRICS:
            print("%-40s %12s %12s %10s" % ("%s (%s)" % (label, unit), fmt % med["kebcolor"][k],
                                            fmt % med["dialog"][k], ratio(k)))


if __name__ == "__main__":
    main()
