"""The Debian package cpack makes from this build: its control fields and
file list, its documents, what lintian finds in it, a second package made
with the same SOURCE_DATE_EPOCH that is the same bytes, and the program
unpacked with dpkg-deb -x into a temporary directory, started by its path
with its data found beside it."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kebinstall  # noqa: E402

BUILD = None
SOURCE = None
# The package's time: Sat, 26 Dec 2026 04:55:03 +0000.
EPOCH = 1798260903


def run(*args, env=None):
    return subprocess.run(list(args), check=True, capture_output=True, timeout=240,
                          env=env).stdout.decode()


def make_package(out):
    """cpack's package of this build, made into the directory out."""
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH))
    run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out,
        env=env)
    debs = [n for n in os.listdir(out) if n.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(out, debs[0])


class DebianPackage(unittest.TestCase, kebinstall.InstalledSession, kebinstall.InstalledDocuments):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="kebdeb.")
        cls.deb = make_package(os.path.join(cls.top, "out"))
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
        self.assertEqual(self.field("Maintainer"), "KEBColor developers <developers@kebcolor.org>")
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
        stamp = time.strftime("%Y-%m-%d %H:%M", time.gmtime(EPOCH))
        for line in listing.splitlines():
            mode, path = line.split()[0], line.split(None, 5)[5]
            # Every file and directory bears the SOURCE_DATE_EPOCH time.
            self.assertEqual(" ".join(line.split()[3:5]), stamp, line)
            if not mode.startswith("d"):
                self.assertTrue(path.startswith("./usr/"), path)
                files.add(path[len("./usr/"):])
        self.assertEqual(files, kebinstall.LAYOUT)
        self.assertEqual(kebinstall.files_under(os.path.join(self.root, "usr")), kebinstall.LAYOUT)

    def test_documents(self):
        self.check_documents(os.path.join(self.root, "usr"), BUILD, SOURCE)

    def test_programs_are_stripped_of_symbols_and_compiler_notes(self):
        for program in ("kebcolor", "kebres", "kebkeys"):
            sections = run("readelf", "-SW", os.path.join(self.root, "usr", "bin", program))
            for name in (".symtab", ".comment", ".debug_info"):
                self.assertNotIn(" " + name + " ", sections, program)

    def test_a_second_package_of_the_same_build_is_the_same_bytes(self):
        again = make_package(os.path.join(self.top, "again"))
        with open(self.deb, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read())

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error_or_warning(self):
        p = subprocess.run(["lintian", "--pedantic", "--display-info", self.deb],
                           capture_output=True, timeout=240)
        tags = [line for line in p.stdout.decode().splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])
        self.assertEqual(p.returncode, 0, p.stdout.decode())

    def test_unpacked_program_started_by_path(self):
        self.edit_and_save(os.path.join(self.root, "usr"))

    def test_unpacked_kebres(self):
        kebres = os.path.join(self.root, "usr", "bin", "kebres")
        p = subprocess.run([kebres, "--version"], capture_output=True, timeout=30,
                           env={"PATH": kebinstall.CLEAN_PATH})
        self.assertEqual((p.returncode, p.stdout.splitlines()[0]), (0, b"kebres 0.50"))

    def test_unpacked_kebkeys(self):
        kebkeys = os.path.join(self.root, "usr", "bin", "kebkeys")
        p = subprocess.run([kebkeys, "--version"], capture_output=True, timeout=30,
                           env={"PATH": kebinstall.CLEAN_PATH})
        self.assertEqual((p.returncode, p.stdout.splitlines()[0]), (0, b"kebkeys 0.50"))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
