"""Shared by the install tests: the layout an install must have, and a
session that starts an installed program by its path from a directory that
holds only the mail reader's two files, with PATH not holding the program."""

import gzip
import hashlib
import os
import re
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
    "bin/kebkeys",
    "share/kebcolor/KEB$MSG.DAT",
    "share/kebcolor/KEB$ERR.DAT",
    "share/doc/kebcolor/README.md",
    "share/doc/kebcolor/copyright",
    "share/doc/kebcolor/changelog.gz",
    "share/doc/kebcolor/examples/$KEB.OVL",
    "share/doc/kebcolor/examples/CONFIG.KEB",
    "share/man/man1/kebcolor.1.gz",
    "share/man/man1/kebres.1.gz",
    "share/man/man1/kebkeys.1.gz",
    "share/lintian/overrides/kebcolor",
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


def gunzip_reproducible(test, path):
    """The bytes of a file compressed as gzip -9n: checked to carry neither
    the original name nor a time stamp, so the same input gives the same
    file."""
    with open(path, "rb") as f:
        raw = f.read()
    test.assertEqual(raw[:3], b"\x1f\x8b\x08", path)    # gzip, deflate
    test.assertEqual(raw[3] & 0x08, 0, path)            # no file name
    test.assertEqual(raw[4:8], b"\0\0\0\0", path)       # no time stamp
    test.assertEqual(raw[8], 2, path)                   # maximum compression
    return gzip.decompress(raw)


class InstalledDocuments:
    """Mixin for a unittest.TestCase: the user's documents of an install
    under a prefix, against the sources they come from."""

    def check_documents(self, prefix, build, source):
        doc = os.path.join(prefix, "share", "doc", "kebcolor")

        # The copyright file in Debian's machine-readable form, its licence
        # text the LICENSE's.
        with open(os.path.join(doc, "copyright")) as f:
            copyright_text = f.read()
        header, files, licence = copyright_text.rstrip("\n").split("\n\n")
        self.assertEqual(header.splitlines(), [
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
            "Upstream-Name: KEBColor",
            "Upstream-Contact: KEBColor developers <developers@kebcolor.org>"])
        self.assertEqual(files.splitlines(), [
            "Files: *", "Copyright: 2026 the KEBColor developers", "License: Expat"])
        with open(os.path.join(source, "LICENSE")) as f:
            licence_source = f.read()
        self.assertIn("Copyright (c) 2026 the KEBColor developers\n", licence_source)
        permission = licence_source[licence_source.index("Permission "):].rstrip("\n")
        self.assertEqual(licence.splitlines()[0], "License: Expat")
        self.assertEqual("\n".join(line[1:] if line != " ." else ""
                                   for line in licence.splitlines()[1:]), permission)

        # The changelog: the CHANGELOG of the sources, one entry per version,
        # the latest for this version.
        changelog = gunzip_reproducible(self, os.path.join(doc, "changelog.gz"))
        with open(os.path.join(source, "CHANGELOG"), "rb") as f:
            self.assertEqual(changelog, f.read())
        entries = re.findall(rb"^kebcolor \(([^)]+)\) \S+; urgency=\S+$", changelog, re.M)
        trailers = re.findall(rb"^ -- KEBColor developers <developers@kebcolor\.org>  "
                              rb"\w{3}, \d{1,2} \w{3} \d{4} \d\d:\d\d:\d\d [+-]\d{4}$",
                              changelog, re.M)
        self.assertEqual(entries[0], b"0.50")
        self.assertEqual(len(entries), len(set(entries)))
        self.assertEqual(len(trailers), len(entries))

        # The man pages, compressed, as the build made them.
        for page in ("kebcolor.1", "kebres.1", "kebkeys.1"):
            text = gunzip_reproducible(self, os.path.join(prefix, "share", "man", "man1",
                                                          page + ".gz"))
            with open(os.path.join(build, "man", page), "rb") as f:
                self.assertEqual(text, f.read(), page)

        # The README is the user's: what the program does and how to use it,
        # not how its sources are laid out and tested.
        with open(os.path.join(doc, "README.md")) as f:
            readme = f.read()
        headings = re.findall(r"^## (.*)$", readme, re.M)
        for heading in ("Keys", "Files", "Colour modes", "Troubleshooting"):
            self.assertIn(heading, headings)
        for heading in ("Source layout", "Test toolkit", "Performance"):
            self.assertNotIn(heading, headings)
