#!/usr/bin/env python3
"""kebcolor.exe under wine against the Linux build: the same keys must write
the same CONFIG.KEB and $KEB.OVL bytes; the options and the refusal without
a CONFIG.KEB say the same."""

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
        win_dir, win = self.run_in(True)
        linux_dir, linux = self.run_in(False)
        self.assertEqual(edit_and_save(win), 0)
        self.assertEqual(edit_and_save(linux), 0)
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

    def test_help_and_version_say_what_the_linux_build_says(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                out = subprocess.run(["wine", os.path.join(winrun.WINDOWS_BIN, "kebcolor.exe"),
                                      option], capture_output=True, timeout=winrun.START_LIMIT,
                                     env=winrun.option_environment(True),
                                     stdin=subprocess.DEVNULL)
                ref = subprocess.run([os.path.join(winrun.LINUX_BIN, "kebcolor"), option],
                                     capture_output=True, timeout=30,
                                     env=winrun.option_environment(False))
                self.assertEqual(out.returncode, ref.returncode)
                # The Windows C library writes its text lines with CR LF, and
                # the data directory is named the Windows way.
                win_text = out.stdout.replace(b"\r\n", b"\n")
                ref_text = ref.stdout
                if option == "--help":
                    win_text, ref_text = (t[:t.index(b"directory on PATH, then in")] +
                                          t[t.index(b"  Names match"):]
                                          for t in (win_text, ref_text))
                    self.assertIn(b"data directories:\n               the directory of kebcolor.exe "
                                  b"itself. For this kebcolor:\n",
                                  out.stdout.replace(b"\r\n", b"\n"))
                self.assertEqual(win_text, ref_text)
                self.assertTrue(ref.stdout)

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
