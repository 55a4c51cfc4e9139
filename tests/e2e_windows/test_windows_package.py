#!/usr/bin/env python3
"""The zip of `make package-windows`, unpacked into a fresh directory: the
programs find their data files beside themselves, start on a copy of the
examples and save what the Linux build saves."""

import glob
import os
import shutil
import tempfile
import unittest
import zipfile

import winrun
from winrun import Run, edit_and_save, read


class WindowsPackageTest(unittest.TestCase):
    def setUp(self):
        zips = glob.glob(os.path.join(os.path.dirname(winrun.WINDOWS_BIN), "kebcolor-*-win64.zip"))
        self.assertEqual(len(zips), 1, "no single package in the Windows build")
        self.zip = zips[0]
        self.top = os.path.basename(self.zip)[:-len(".zip")]
        self.dirs = [tempfile.mkdtemp(prefix="kebzip.") for _ in range(3)]
        self.runs = []

    def tearDown(self):
        for r in self.runs:
            r.close()
        for d in self.dirs:
            shutil.rmtree(d, ignore_errors=True)

    def test_the_package_holds_one_folder_with_what_a_user_needs(self):
        with zipfile.ZipFile(self.zip) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
        expected = sorted(self.top + "/" + n for n in (
            "kebcolor.exe", "kebres.exe", "kebkeys.exe", "KEB$MSG.DAT", "KEB$ERR.DAT",
            "README.txt", "LICENSE.txt", "examples/$KEB.OVL", "examples/CONFIG.KEB"))
        self.assertEqual(names, expected)
        with zipfile.ZipFile(self.zip) as z:
            readme = z.read(self.top + "/README.txt")
        self.assertIn(b"\r\n", readme)
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""))

    def test_unpacked_it_starts_on_the_examples_and_saves(self):
        unpacked, work, linux_work = self.dirs
        with zipfile.ZipFile(self.zip) as z:
            z.extractall(unpacked)
        program_dir = os.path.join(unpacked, self.top)
        for name in ("$KEB.OVL", "CONFIG.KEB"):
            shutil.copyfile(os.path.join(program_dir, "examples", name), os.path.join(work, name))
        shutil.copyfile(os.path.join(winrun.LINUX_BIN, "$KEB.OVL"),
                        os.path.join(linux_work, "$KEB.OVL"))
        shutil.copyfile(winrun.EXAMPLE_CONFIG, os.path.join(linux_work, "CONFIG.KEB"))
        win = Run(work, True, program_dir)
        linux = Run(linux_work, False)
        self.runs += [win, linux]
        self.assertEqual(edit_and_save(win), 0)
        self.assertEqual(edit_and_save(linux), 0)
        for name in ("CONFIG.KEB", "$KEB.OVL"):
            with self.subTest(file=name):
                self.assertEqual(read(os.path.join(work, name)), read(os.path.join(linux_work, name)))
        # Only the two files of the work directory were touched.
        self.assertEqual(sorted(os.listdir(work)), ["$KEB.OVL", "CONFIG.KEB"])


if __name__ == "__main__":
    winrun.main()
