"""Runs a program on its own pseudo-terminal and keeps every byte it writes
there, for tests that must see exactly what reaches the terminal."""

import fcntl
import os
import select
import struct
import subprocess
import tempfile
import termios
import time


def run_on_pty(argv, cwd, env, rows=25, cols=80, timeout=20, stderr_apart=False):
    """Starts argv with the pty's slave as its controlling terminal and its
    standard streams; returns (exit status, all bytes written to the pty).
    With stderr_apart the error stream goes to a file instead, and the result
    is (exit status, bytes on the pty, bytes on the error stream)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    errors = tempfile.TemporaryFile() if stderr_apart else None
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave,
                            stderr=errors if stderr_apart else slave,
                            start_new_session=True, preexec_fn=controlling_terminal,
                            close_fds=True)
    os.close(slave)
    out = b""
    end = time.monotonic() + timeout
    try:
        while time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:  # the program closed its last hold on the pty
                    break
                if not data:
                    break
                out += data
            elif proc.poll() is not None:
                break
        else:
            proc.kill()
            raise AssertionError("program did not end; output: %r" % out)
        status = proc.wait(timeout=5)
        if not stderr_apart:
            return status, out
        errors.seek(0)
        return status, out, errors.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
        if errors:
            errors.close()
