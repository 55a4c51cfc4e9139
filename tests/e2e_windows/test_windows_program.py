#!/usr/bin/env python3
"""kebcolor.exe under wine against the Linux build: the same keys must write
the same CONFIG.KEB and $KEB.OVL bytes (Ctrl-L among them repaints and moves
nothing); --version and the refusal without a CONFIG.KEB say the same;
--help names the console's facts, and the modes the console does not have
are refused."""

import os
import shutil
import subprocess
import tempfile
import unittest

import winrun
from winrun import Run, edit_and_save, examples_dir, read


class WindowsProgramTest(unittest.TestCase):
    def setUp(self):
        self.dirs = []
        self.runs = []

    def tearDown(self):
        for r in self.runs:
            r.close()
        for d in self.dirs:
            shutil.rmtree(d, ignore_errors=True)

    def run_in(self, windows, config=True, program_dir=None):
        d = examples_dir(winrun.WINDOWS_BIN if windows else winrun.LINUX_BIN, config)
        self.dirs.append(d)
        r = Run(d, windows, program_dir)
        self.runs.append(r)
        return d, r

    def test_an_edit_saved_writes_the_bytes_the_linux_build_writes(self):
        for first_keys, args in (((), ""), (("C-l", "C-l"), ""), ((), "--colours=monochrome")):
            with self.subTest(first_keys=first_keys, args=args):
                win_dir, win = self.run_in(True)
                linux_dir, linux = self.run_in(False)
                self.assertEqual(edit_and_save(win, first_keys, args), 0)
                self.assertEqual(edit_and_save(linux, first_keys, args), 0)
                for name in ("CONFIG.KEB", "$KEB.OVL"):
                    with self.subTest(file=name):
                        self.assertEqual(read(os.path.join(win_dir, name)),
                                         read(os.path.join(linux_dir, name)))
                # Something was written at all: the colour line was appended.
                self.assertNotEqual(read(os.path.join(win_dir, "CONFIG.KEB")),
                                    read(winrun.EXAMPLE_CONFIG))

    def test_leaving_at_once_changes_nothing_and_gives_the_console_back(self):
        win_dir, win = self.run_in(True)
        win.start()
        win.wait_for("Select Palette", winrun.START_LIMIT)
        win.keys("Escape")
        self.assertEqual(win.status(), 0)
        self.assertEqual(read(os.path.join(win_dir, "CONFIG.KEB")), read(winrun.EXAMPLE_CONFIG))
        self.assertNotIn("Select Palette", win.term.screen())

    def test_kebkeys_shows_the_console_keys_and_ends_on_two_esc(self):
        d = tempfile.mkdtemp(prefix="kebkeys.")
        self.dirs.append(d)
        run = Run(d, True, program="kebkeys")
        self.runs.append(run)
        run.start()
        run.wait_for("console's key events", winrun.START_LIMIT)
        run.keys("a")
        run.wait_for("61 1E  A")
        run.keys("Escape")
        run.wait_for("1B 01  Esc")
        run.keys("Escape")
        self.assertEqual(run.status(), 0)

    def run_option(self, windows, *args, env=None):
        environment = winrun.option_environment(windows)
        environment.update(env or {})
        program = (["wine", os.path.join(winrun.WINDOWS_BIN, "kebcolor.exe")] if windows
                   else [os.path.join(winrun.LINUX_BIN, "kebcolor")])
        out = subprocess.run(program + list(args), capture_output=True,
                             timeout=winrun.START_LIMIT, env=environment,
                             stdin=subprocess.DEVNULL)
        # The Windows C library writes its text lines with CR LF.
        return (out.returncode, out.stdout.replace(b"\r\n", b"\n"),
                out.stderr.replace(b"\r\n", b"\n"))

    def test_version_says_what_the_linux_build_says(self):
        status, out, _ = self.run_option(True, "--version")
        self.assertEqual((status, out), self.run_option(False, "--version")[:2])
        self.assertTrue(out)

    def test_help_names_the_consoles_facts_only(self):
        status, text, _ = self.run_option(True, "--help")
        self.assertEqual(status, 0)
        self.assertIn(b"data directories:\n               the directory of kebcolor.exe "
                      b"itself. For this kebcolor:\n", text)
        for present in (b"console window", b"16 or monochrome", b"Esc saves", b"is ignored",
                        b"Colour mode in use: 16 (the default)"):
            self.assertIn(present, text)
        for absent in (b"terminfo", b"TERM", b"COLORTERM", b"LANG", b"acs", b"hang-up"):
            self.assertNotIn(absent, text)
        # The same program text and files as on Linux, the host's parts apart.
        _, linux, _ = self.run_option(False, "--help")
        for shared in (b"Changes the colours of the offline mail reader", b"  $KEB.OVL     ",
                       b"  Alt-X      leave the program without saving"):
            self.assertIn(shared, linux)
            self.assertIn(shared, text)

    def test_the_modes_a_console_lacks_are_refused_and_settings_ignored(self):
        refused = {
            "--colours=256": b"kebcolor: --colours=256: the Windows console shows only its "
                             b"sixteen colours or monochrome\n",
            "--colors=truecolor": b"kebcolor: --colors=truecolor: the Windows console shows "
                                  b"only its sixteen colours or monochrome\n",
            "--charset=ascii": b"kebcolor: --charset=ascii: the Windows console shows the PC "
                               b"characters as they are; there is no character set to choose\n",
        }
        for option, line in refused.items():
            with self.subTest(option=option):
                self.assertEqual(self.run_option(True, option), (2, b"", line))
        # Settings that do not apply are ignored; one that does, chooses.
        for env, mode in (({"KEBCOLOR_COLOURS": "256", "COLORTERM": "truecolor",
                            "KEBCOLOR_CHARSET": "bogus"}, b"16 (the default)"),
                          ({"KEBCOLOR_COLOURS": "monochrome"},
                           b"monochrome (from KEBCOLOR_COLOURS=monochrome)")):
            with self.subTest(env=env):
                status, text, err = self.run_option(True, "--help", env=env)
                self.assertEqual((status, err), (0, b""))
                self.assertIn(b"Colour mode in use: " + mode, text)

    def test_without_a_console_start_up_ends_as_every_failure_does(self):
        # Standard input is no console: the reason on the error stream, after
        # the start-up failure line, status 1, and no file touched.
        d = examples_dir(winrun.WINDOWS_BIN)
        self.dirs.append(d)
        out = subprocess.run(["wine", os.path.join(winrun.WINDOWS_BIN, "kebcolor.exe")],
                             capture_output=True, timeout=winrun.START_LIMIT, cwd=d,
                             env=winrun.option_environment(True), stdin=subprocess.DEVNULL)
        self.assertEqual((out.returncode, out.stdout, out.stderr.replace(b"\r\n", b"\n")),
                         (1, b"\r\nProgram Initialization Failure - Execution Terminated.\r\n",
                          b"kebcolor: needs a console to run in.\n"))
        self.assertEqual(read(os.path.join(d, "CONFIG.KEB")), read(winrun.EXAMPLE_CONFIG))

    def test_a_missing_config_is_refused_as_on_linux(self):
        _, win = self.run_in(True, config=False)
        _, linux = self.run_in(False, config=False)
        screens = []
        for r in (win, linux):
            r.start()
            self.assertEqual(r.status(), 1)
            text = r.term.screen()
            text = text[:text.index("KEBEXIT=")]
            screens.append([line.rstrip() for line in text.splitlines() if line.strip()])
        self.assertEqual(screens[0], screens[1])
        self.assertTrue(screens[0])

    def test_the_cross_built_kebres_makes_the_linux_builds_data_files(self):
        out = tempfile.mkdtemp(prefix="kebres.")
        self.dirs.append(out)
        sources = {"messages.txt": "KEB$MSG.DAT", "errors.txt": "KEB$ERR.DAT",
                   "overlay.txt": "$KEB.OVL"}
        for source, name in sources.items():
            with self.subTest(file=name):
                subprocess.run(["wine", os.path.join(winrun.WINDOWS_BIN, "kebres.exe"), "compile",
                                os.path.join(winrun.SOURCE_DIR, "data", source),
                                os.path.join(out, name)],
                               check=True, capture_output=True, timeout=winrun.START_LIMIT,
                               env=winrun.option_environment(True),
                               stdin=subprocess.DEVNULL)
                self.assertEqual(read(os.path.join(out, name)),
                                 read(os.path.join(winrun.LINUX_BIN, name)))
                self.assertEqual(read(os.path.join(winrun.WINDOWS_BIN, name)),
                                 read(os.path.join(winrun.LINUX_BIN, name)))


if __name__ == "__main__":
    winrun.main()
