"""The Debian package cpack makes from this build: its control fields and
file list, and the program unpacked with dpkg-deb -x into a temporary
directory, started by its path with its data found beside it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kebinstall  # noqa: E402

BUILD = None


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True, timeout=240).stdout.decode()


class DebianPackage(unittest.TestCase, kebinstall.InstalledSession):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="kebdeb.")
        out = os.path.join(cls.top, "out")
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out)
        debs = [n for n in os.listdir(out) if n.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(out, debs[0])
        cls.root = os.path.join(cls.top, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_control_fields(self):
        arch = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.deb), "kebcolor_0.50_%s.deb" % arch)
        self.assertEqual(self.field("Package"), "kebcolor")
        self.assertEqual(self.field("Version"), "0.50")
        self.assertEqual(self.field("Section"), "utils")
        self.assertEqual(self.field("Architecture"), arch)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>\s]+>$")
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "colour adjuster for an offline mail reader")
        self.assertGreater(len(description), 1)
        self.assertTrue(all(len(line) <= 80 for line in description), description)
        # Computed from the programs: at least the C library they link.
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        self.assertIn("libc6", depends)

    def test_file_list_is_the_install_layout_under_usr(self):
        listing = run("dpkg-deb", "-c", self.deb)
        files = set()
        for line in listing.splitlines():
            mode, path = line.split()[0], line.split(None, 5)[5]
            if not mode.startswith("d"):
                self.assertTrue(path.startswith("./usr/"), path)
                files.add(path[len("./usr/"):])
        self.assertEqual(files, kebinstall.LAYOUT)
        self.assertEqual(kebinstall.files_under(os.path.join(self.root, "usr")), kebinstall.LAYOUT)

    def test_unpacked_program_started_by_path(self):
        self.edit_and_save(os.path.join(self.root, "usr"))

    def test_unpacked_kebres(self):
        kebres = os.path.join(self.root, "usr", "bin", "kebres")
        p = subprocess.run([kebres, "--version"], capture_output=True, timeout=30,
                           env={"PATH": kebinstall.CLEAN_PATH})
        self.assertEqual((p.returncode, p.stdout.splitlines()[0]), (0, b"kebres 0.50"))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    sys.argv.pop(1)  # the source directory: not needed here
    unittest.main(verbosity=2)
