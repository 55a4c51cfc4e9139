"""Shared by the install tests: the layout an install must have, and a
session that starts an installed program by its path from a directory that
holds only the mail reader's two files, with PATH not holding the program."""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import kebterm  # noqa: E402

# Every file an install holds, relative to its prefix.
LAYOUT = {
    "bin/kebcolor",
    "bin/kebres",
    "share/kebcolor/KEB$MSG.DAT",
    "share/kebcolor/KEB$ERR.DAT",
    "share/doc/kebcolor/README.md",
    "share/doc/kebcolor/LICENSE",
    "share/doc/kebcolor/examples/$KEB.OVL",
    "share/doc/kebcolor/examples/CONFIG.KEB",
    "share/man/man1/kebcolor.1",
    "share/man/man1/kebres.1",
}

CLEAN_PATH = "/usr/bin:/bin"


def configured_prefix(build):
    """The install prefix a build directory was configured with."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_INSTALL_PREFIX:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no install prefix in " + build)


def files_under(root):
    found = set()
    for dirpath, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(dirpath, name), root))
    return found


def digest_tree(root):
    """Every file under root with the hash of its bytes."""
    result = {}
    for rel in files_under(root):
        with open(os.path.join(root, rel), "rb") as f:
            result[rel] = hashlib.sha256(f.read()).hexdigest()
    return result


def reader_dir(prefix):
    """A fresh directory with only the example CONFIG.KEB and $KEB.OVL."""
    d = tempfile.mkdtemp(prefix="kebinst.")
    os.chmod(d, 0o777)
    examples = os.path.join(prefix, "share", "doc", "kebcolor", "examples")
    for name in ("CONFIG.KEB", "$KEB.OVL"):
        shutil.copyfile(os.path.join(examples, name), os.path.join(d, name))
    return d


def run_piped(program, cwd):
    """Starts the program with no terminal: (status, stdout bytes)."""
    return run_piped_apart(program, cwd)[:2]


def run_piped_apart(program, cwd):
    """Starts the program with no terminal: (status, stdout bytes, stderr bytes)."""
    p = subprocess.run([program], cwd=cwd, env={"PATH": CLEAN_PATH, "LANG": "C", "TERM": "xterm"},
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=30, start_new_session=True)
    return p.returncode, p.stdout, p.stderr


class InstalledSession:
    """Mixin for a unittest.TestCase with self.prefix set: starts
    prefix/bin/kebcolor in tmux, edits palette entry 2 and saves."""

    def edit_and_save(self, prefix):
        program = os.path.join(prefix, "bin", "kebcolor")
        work = reader_dir(prefix)
        self.addCleanup(shutil.rmtree, work, True)
        data_before = digest_tree(os.path.join(prefix, "share"))
        overlay_before = kebterm.read(os.path.join(work, "$KEB.OVL"))
        config_before = kebterm.read(os.path.join(work, "CONFIG.KEB"))

        term = kebterm.Term(work, env={"PATH": CLEAN_PATH})
        try:
            term.run_program(program)
            term.wait_for("Select Palette")
            term.keys("Down", "Down", "Enter")         # palette entry 2
            term.wait_for("Current Palette")
            term.keys("Enter")                         # foreground of the normal colour
            term.keys("Home", *["Down"] * 14, "Enter")  # yellow
            term.keys("Escape", "Escape")              # attribute menu, main menu
            term.wait_for("Yes")
            term.keys("Enter")                         # save: Yes
            self.assertEqual(term.exit_status(), 0)
        finally:
            term.close()

        # The mail reader's files here were written; the install was not.
        self.assertEqual(sorted(os.listdir(work)), ["$KEB.OVL", "CONFIG.KEB"])
        overlay_after = kebterm.read(os.path.join(work, "$KEB.OVL"))
        _, _, entries = kebterm.second_table(overlay_after)
        self.assertEqual(entries[2][0] & 0x0F, 14)
        self.assertEqual(len(overlay_after), len(overlay_before))
        config_after = kebterm.read(os.path.join(work, "CONFIG.KEB"))
        self.assertEqual(config_after[:len(config_before)], config_before)
        self.assertRegex(config_after[len(config_before):], rb"^KEBColor [A-Za-z]{7}\r\n$")
        self.assertEqual(digest_tree(os.path.join(prefix, "share")), data_before)
