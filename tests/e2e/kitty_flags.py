"""Run inside a terminal: asks it for its kitty keyboard flags (CSI ? u) and
prints FLAGS=<n>, or FLAGS=none when no answer comes within five seconds.
With "push N" it first pushes N onto the flags' stack, as a shell may."""

import os
import select
import sys
import termios
import tty


def main():
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        if sys.argv[1:2] == ["push"]:
            os.write(fd, b"\x1b[>%du" % int(sys.argv[2]))
        # The device attributes after the query: every terminal answers them,
        # so the flags' answer, if any, has come when they do.
        os.write(fd, b"\x1b[?u\x1b[c")
        got = b""
        while not got.endswith(b"c"):
            ready, _, _ = select.select([fd], [], [], 5)
            if not ready:
                break
            got += os.read(fd, 64)
    finally:
        termios.tcsetattr(fd, termios.TCSANOW, saved)
    start = got.find(b"\x1b[?")
    end = got.find(b"u", start)
    if start >= 0 and end > start:
        print("FLAGS=%s" % got[start + 3:end].decode())
    else:
        print("FLAGS=none")


if __name__ == "__main__":
    main()
