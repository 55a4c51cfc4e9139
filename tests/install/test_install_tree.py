"""`cmake --install` into a temporary prefix: the layout, and the installed
program started by its path, with its data found beside it (also after the
tree is moved) and the mail reader's files taken from the current
directory only."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kebinstall  # noqa: E402

BUILD = None
SOURCE = None


class InstallTree(unittest.TestCase, kebinstall.InstalledSession, kebinstall.InstalledDocuments):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="kebprefix.")
        cls.prefix = os.path.join(cls.top, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def test_layout(self):
        self.assertEqual(kebinstall.files_under(self.prefix), kebinstall.LAYOUT)
        for program in ("kebcolor", "kebres", "kebkeys"):
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", program), os.X_OK))

    def test_documents(self):
        self.check_documents(self.prefix, BUILD, SOURCE)

    def test_started_by_path_finds_its_data_and_saves_only_here(self):
        self.edit_and_save(self.prefix)

    def test_a_moved_tree_still_finds_its_data(self):
        moved = os.path.join(self.top, "moved")
        shutil.copytree(self.prefix, moved, symlinks=True)
        self.addCleanup(shutil.rmtree, moved, True)
        work = kebinstall.reader_dir(moved)
        self.addCleanup(shutil.rmtree, work, True)
        program = os.path.join(moved, "bin", "kebcolor")
        # Without a terminal the program gets as far as the screen: both
        # data files it reads before that were found.
        self.assertEqual(kebinstall.run_piped_apart(program, work),
                         (1, b"\r\nProgram Initialization Failure - Execution Terminated.\r\n",
                          b"kebcolor: needs a terminal to run in.\n"))
        # Without its data directory it stops at the message library, and
        # says on the error stream where it looked for it, in order: here,
        # PATH, beside the program, and where the build was configured.
        shutil.rmtree(os.path.join(moved, "share", "kebcolor"))
        status, out, err = kebinstall.run_piped_apart(program, work)
        self.assertEqual(status, 1)
        self.assertTrue(out.startswith(b'The system message library file "KEB$MSG.DAT"'), out)
        configured = os.path.join(kebinstall.configured_prefix(BUILD), "share", "kebcolor")
        self.assertEqual(err, ("kebcolor: KEB$MSG.DAT: not found in the current directory, "
                               "PATH (%s), %s, %s\n" % (kebinstall.CLEAN_PATH,
                                                        os.path.join(moved, "share", "kebcolor"),
                                                        configured)).encode())

    def test_data_directory_holds_no_reader_files(self):
        # The overlay and CONFIG.KEB are looked for in the current directory
        # (and PATH for the overlay) only: put them into the data directory
        # and the program still refuses.
        data = os.path.join(self.top, "dataonly")
        shutil.copytree(self.prefix, data, symlinks=True)
        self.addCleanup(shutil.rmtree, data, True)
        examples = os.path.join(data, "share", "doc", "kebcolor", "examples")
        for name in ("$KEB.OVL", "CONFIG.KEB"):
            shutil.copyfile(os.path.join(examples, name), os.path.join(data, "share", "kebcolor", name))
        empty = tempfile.mkdtemp(prefix="kebempty.")
        self.addCleanup(shutil.rmtree, empty, True)
        program = os.path.join(data, "bin", "kebcolor")
        self.assertEqual(kebinstall.run_piped(program, empty),
                         (1, b"There is no CONFIG.KEB file to update!"))
        with open(os.path.join(empty, "CONFIG.KEB"), "wb") as f:
            f.write(b"KEBColor CGBwYMR\r\n")
        status, out = kebinstall.run_piped(program, empty)
        self.assertEqual(status, 1)
        self.assertTrue(out.startswith(b"Can't find $KEB.OVL on the current directory or 'PATH'"),
                        out)

    def test_kebres_from_the_tree(self):
        kebres = os.path.join(self.prefix, "bin", "kebres")
        p = subprocess.run([kebres, "--version"], capture_output=True, timeout=30)
        self.assertEqual((p.returncode, p.stdout.splitlines()[0]), (0, b"kebres 0.50"))
        p = subprocess.run([kebres, "dump",
                            os.path.join(self.prefix, "share", "kebcolor", "KEB$MSG.DAT")],
                           capture_output=True, timeout=30)
        self.assertEqual(p.returncode, 0)
        self.assertTrue(p.stdout.startswith(b"type messages"), p.stdout[:80])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
