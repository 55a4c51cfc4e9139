"""End-to-end: kebcolor's options are answered before anything else: no
CONFIG.KEB check, no data file read, no file written, no byte to the
terminal; usage errors go to stderr with status 2."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import kebterm  # noqa: E402
import ptyrun  # noqa: E402

BIN = None
TRY = b"Try 'kebcolor --help'.\n"
VERSION = (b"kebcolor 0.50\n"
           b"Copyright (C) 2026 the KEBColor developers.\n"
           b"MIT License: you are free to use, change and redistribute this software.\n"
           b"There is NO WARRANTY, to the extent permitted by law.\n")


def snapshot(d):
    """Every name in the directory with its bytes and modification time."""
    state = {}
    for name in sorted(os.listdir(d)):
        path = os.path.join(d, name)
        state[name] = (kebterm.read(path), os.stat(path).st_mtime_ns)
    return state


class Options(unittest.TestCase):
    def setUp(self):
        self.empty = tempfile.mkdtemp(prefix="kebopt.")
        self.full = kebterm.make_workdir(BIN)

    def tearDown(self):
        shutil.rmtree(self.empty, ignore_errors=True)
        shutil.rmtree(self.full, ignore_errors=True)

    def env(self, **extra):
        # PATH without the build directory: no data file could be found.
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}
        env.update(extra)
        return env

    def piped(self, args, cwd, **extra):
        p = subprocess.run([os.path.join(BIN, "kebcolor")] + args, cwd=cwd, env=self.env(**extra),
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                           start_new_session=True)
        return p.returncode, p.stdout, p.stderr

    def test_answers_without_config_or_data_files(self):
        cases = [
            (["--help"], 0, b"Usage: kebcolor [--colours=MODE] [--charset=SET]\n", b""),
            (["-h"], 0, b"Usage: kebcolor [--colours=MODE] [--charset=SET]\n", b""),
            (["--version"], 0, VERSION, b""),
            (["--bogus"], 2, b"", b"kebcolor: unknown option '--bogus'\n" + TRY),
            (["stray"], 2, b"", b"kebcolor: unexpected argument 'stray'\n" + TRY),
            (["--colours=8"], 2, b"",
             b"kebcolor: unknown colour mode '8' in --colours "
             b"(use 16, 256, truecolor or monochrome)\n" + TRY),
            (["--version", "--nope"], 0, VERSION, b""),
            (["stray", "--help"], 0, b"Usage: kebcolor [--colours=MODE] [--charset=SET]\n", b""),
            (["--", "--help"], 2, b"", b"kebcolor: unexpected argument '--help'\n" + TRY),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                got_status, got_out, got_err = self.piped(args, self.empty)
                self.assertEqual(got_status, status)
                if status == 0 and out != VERSION:
                    self.assertTrue(got_out.startswith(out), got_out[:200])
                    self.assertIn(b"\nExit status:\n", got_out)
                else:
                    self.assertEqual(got_out, out)
                self.assertEqual(got_err, err)
        self.assertEqual(os.listdir(self.empty), [])

    def test_output_that_cannot_be_written_is_a_write_error(self):
        # Standard output on a full device: the text is lost, and so it is
        # said on standard error, with status 1.
        for args, cwd in [(["--help"], self.empty), (["--version"], self.empty),
                          ([], self.empty)]:  # the missing CONFIG.KEB line
            with self.subTest(args=args):
                with open("/dev/full", "wb") as full:
                    p = subprocess.run([os.path.join(BIN, "kebcolor")] + args, cwd=cwd,
                                       env=self.env(), stdin=subprocess.DEVNULL, stdout=full,
                                       stderr=subprocess.PIPE, timeout=30,
                                       start_new_session=True)
                self.assertEqual((p.returncode, p.stderr),
                                 (1, b"kebcolor: write error: No space left on device\n"))

    def test_help_names_the_data_directories_of_the_running_program(self):
        status, out, _ = self.piped(["--help"], self.empty)
        self.assertEqual(status, 0)
        beside = os.path.normpath(os.path.join(BIN, "..", "share", "kebcolor")).encode()
        self.assertIn(b"For this kebcolor:\n                 " + beside + b"\n", out)

    def test_unknown_colour_setting_is_a_usage_error_before_the_config_check(self):
        status, out, err = self.piped([], self.empty, KEBCOLOR_COLOURS="many")
        self.assertEqual((status, out), (2, b""))
        self.assertEqual(err, b"kebcolor: unknown colour mode 'many' in KEBCOLOR_COLOURS "
                              b"(use 16, 256, truecolor or monochrome)\n" + TRY)

    def test_help_names_the_colour_mode_in_use(self):
        cases = [
            # The pane's TERM, xterm-256color, declares 256 colours.
            ({}, b"Colour mode in use: 256 (from the terminfo entry of TERM: 256 colours)\n"),
            ({"TERM": "xterm"}, b"Colour mode in use: 16 (from the terminfo entry of TERM: "
                                b"8 colours)\n"),
            ({"TERM": "vt100"}, b"Colour mode in use: monochrome (from the terminfo entry of "
                                b"TERM: no colours)\n"),
            ({"TERM": "kebcolor-unknown"}, b"Colour mode in use: 16 (the default)\n"),
            ({"KEBCOLOR_COLORS": "TrueColor"},
             b"Colour mode in use: truecolor (from KEBCOLOR_COLORS=truecolor)\n"),
            ({"COLORTERM": "truecolor"}, b"Colour mode in use: truecolor (from COLORTERM)\n"),
            ({"COLORTERM": "truecolor", "KEBCOLOR_COLOURS": "256"},
             b"Colour mode in use: 256 (from KEBCOLOR_COLOURS=256)\n"),
        ]
        for extra, line in cases:
            with self.subTest(env=extra):
                status, out, _ = self.piped(["--help"], self.empty, **extra)
                self.assertEqual(status, 0)
                self.assertIn(line, out)
        status, out, _ = self.piped(["--colours=256", "--help"], self.empty,
                                    KEBCOLOR_COLOURS="16")
        self.assertIn(b"Colour mode in use: 256 (from --colours=256)\n", out)
        status, out, _ = self.piped(["--colors", "24BIT", "--help"], self.empty)
        self.assertIn(b"Colour mode in use: truecolor (from --colors=truecolor)\n", out)

    def test_help_names_the_character_set_in_use(self):
        cases = [
            ({}, b"Character set in use: utf-8 (from the locale's codeset UTF-8)\n"),
            ({"LC_ALL": "C"},
             b"Character set in use: acs (from the locale's codeset ANSI_X3.4-1968)\n"),
            ({"LC_ALL": "C", "TERM": "kebcolor-unknown"},
             b"Character set in use: ascii (from the locale's codeset ANSI_X3.4-1968: acs, but "
             b"the terminal has no alternate character set)\n"),
            ({"KEBCOLOR_CHARSET": "CP437"},
             b"Character set in use: cp437 (from KEBCOLOR_CHARSET=cp437)\n"),
        ]
        for extra, line in cases:
            with self.subTest(env=extra):
                status, out, _ = self.piped(["--help"], self.empty, **extra)
                self.assertEqual(status, 0)
                self.assertIn(line, out)
        status, out, _ = self.piped(["--charset=ascii", "--help"], self.empty,
                                    KEBCOLOR_CHARSET="utf-8")
        self.assertIn(b"Character set in use: ascii (from --charset=ascii)\n", out)
        status, out, err = self.piped(["--charset=latin1"], self.empty)
        self.assertEqual((status, out), (2, b""))
        self.assertEqual(err, b"kebcolor: unknown character set 'latin1' in --charset "
                              b"(use utf-8, acs, ascii or cp437)\n" + TRY)

    def test_on_a_terminal_nothing_but_the_text_reaches_it_and_no_file_changes(self):
        before = snapshot(self.full)
        kebcolor = os.path.join(BIN, "kebcolor")
        env = self.env(PATH=BIN + ":/usr/bin:/bin")
        for args, status, stream in [(["--help"], 0, "out"), (["--version"], 0, "out"),
                                     (["--bogus"], 2, "err"), (["x", "y"], 2, "err")]:
            with self.subTest(args=args):
                _, out, err = self.piped(args, self.full)
                expected = out if stream == "out" else err
                got_status, shown = ptyrun.run_on_pty([kebcolor] + args, self.full, env)
                self.assertEqual(got_status, status)
                self.assertNotIn(b"\x1b", shown)
                # The terminal turns each line end into CR LF.
                self.assertEqual(shown, expected.replace(b"\n", b"\r\n"))
        self.assertEqual(snapshot(self.full), before)

    def test_without_arguments_the_refusal_is_as_before(self):
        # On a terminal the refusal's line is ended (CR LF, as every console
        # line ends, the LF turned into CR LF by the terminal), so that the
        # shell's prompt starts on a line of its own.
        status, shown = ptyrun.run_on_pty([os.path.join(BIN, "kebcolor")], self.empty, self.env())
        self.assertEqual((status, shown), (1, b"There is no CONFIG.KEB file to update!\r\r\n"))
        status, out, err = self.piped([], self.empty)
        self.assertEqual((status, out, err), (1, b"There is no CONFIG.KEB file to update!", b""))


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
