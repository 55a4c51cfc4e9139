"""The man pages, as the build makes them from man/*.1.in, render with groff
in man(7) format without one warning, pass mandoc's lint without one
message, and hold the sections a reader looks for; their examples can be
typed into a shell as shown."""

import os
import re
import shutil
import subprocess
import sys
import unittest

BUILD = None

SECTIONS = {
    "kebcolor.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT",
                   "EXIT STATUS", "DIAGNOSTICS", "EXAMPLES", "BUGS", "AUTHORS", "SEE ALSO"],
    "kebres.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                 "EXIT STATUS", "EXAMPLES", "BUGS", "AUTHORS", "SEE ALSO"],
    "kebkeys.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "EXIT STATUS",
                  "EXAMPLES", "BUGS", "AUTHORS", "SEE ALSO"],
}


def render(page):
    p = subprocess.run(["groff", "-man", "-Tutf8", "-ww", os.path.join(BUILD, "man", page)],
                       capture_output=True, timeout=60, env={"PATH": "/usr/bin:/bin", "LANG": "C"})
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace")


def plain(text):
    """The rendered text without the overstrike of bold and underlined letters."""
    return re.sub(r".\x08", "", re.sub(r"\x1b\[[0-9;]*m", "", text))


class ManPages(unittest.TestCase):
    def test_render_without_warnings(self):
        for page in SECTIONS:
            status, out, err = render(page)
            self.assertEqual((status, err), (0, ""), page)
            self.assertTrue(out.strip(), page)

    @unittest.skipUnless(shutil.which("mandoc"), "mandoc is not installed")
    def test_mandoc_lint_is_silent(self):
        # Style messages included: a date it cannot read, an empty macro, a
        # section out of place.
        for page in SECTIONS:
            p = subprocess.run(["mandoc", "-Tlint", "-Wall", os.path.join(BUILD, "man", page)],
                               capture_output=True, timeout=60)
            self.assertEqual((p.returncode, p.stdout + p.stderr), (0, b""), page)

    def test_examples_quote_every_dollar_name(self):
        # KEB$MSG.DAT typed bare loses "$MSG" to the shell: every word of an
        # example command that holds a $ stands in single quotes.
        for page in SECTIONS:
            with open(os.path.join(BUILD, "man", page)) as f:
                source = f.read()
            examples = source[source.index(".SH EXAMPLES\n"):]
            examples = examples[:examples.index("\n.SH ", 1)]
            commands = [line.replace("\\(aq", "'")
                        for block in re.findall(r"^\.nf\n(.*?)^\.fi$", examples, re.M | re.S)
                        for line in block.splitlines()]
            self.assertTrue(commands, page)
            for command in commands:
                for word in command.split():
                    if "$" in word:
                        self.assertRegex(word, r"^'[^']*\$[^']*'$", (page, command))
        self.assertIn("kebres dump '/usr/share/kebcolor/KEB$MSG.DAT' messages.txt",
                      plain(render("kebres.1")[1]))

    def test_date_is_the_release_date(self):
        for page in SECTIONS:
            with open(os.path.join(BUILD, "man", page)) as f:
                self.assertRegex(f.readline(), r'^\.TH \S+ 1 "\d{4}-\d\d-\d\d" ')

    def test_sections_in_order(self):
        for page, sections in SECTIONS.items():
            lines = plain(render(page)[1]).splitlines()
            headings = [line for line in lines if line and not line[0].isspace()][1:-1]
            self.assertEqual([h for h in headings if h in sections], sections, page)

    def test_name_lines_for_the_manual_index(self):
        # "name \- summary": what apropos and whatis read.
        for page in SECTIONS:
            with open(os.path.join(BUILD, "man", page)) as f:
                text = f.read()
            name = page[:-2]
            self.assertRegex(text, r"\.SH NAME\n%s \\- \S" % name)
            self.assertRegex(text, r'^\.TH %s 1 "[^"]+" "KEBColor 0\.50"' % name.upper())

    def test_kebcolor_page_documents_every_option_and_setting(self):
        out = plain(render("kebcolor.1")[1])
        for word in ("--help", "-h", "--version", "--colours=MODE", "truecolor", "256", "GLMOUSE",
                     "KEBCOLOR_COLOURS", "COLORTERM", "TERM", "PATH", "CONFIG.KEB", "$KEB.OVL",
                     "KEB$MSG.DAT", "KEB$ERR.DAT", "../share/kebcolor", "Ctrl-L", "Alt-X"):
            self.assertIn(word, out)

    def test_kebres_page_lists_what_its_help_lists(self):
        out = plain(render("kebres.1")[1])
        for word in ("compile", "dump", "--help", "-h", "--version", "SOURCE", "OUTPUT", "INPUT"):
            self.assertIn(word, out)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    sys.argv.pop(1)  # the source directory: not needed here
    unittest.main(verbosity=2)
