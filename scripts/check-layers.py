#!/usr/bin/env python3
"""Checks that includes point down the layers: app/ -> screenlib/ -> platform/.

The key viewer kebkeys/ stands beside app/ and tools/: it uses platform/'s
shared headers alone, and nothing below it includes it.

platform/ and tools/ include neither screenlib/ nor app/; screenlib/ does not
include app/, nor a header of the host (POSIX, Win32, the terminal, the
locale), which only platform/ may know. Within the host layer the two back
ends, platform/posix/ and platform/windows/, never include each other, and
platform/vt/ (the VT terminal as bytes in and out) includes neither nor any
host header, so every host can share it; the shared files directly in
platform/ include no back end; and app/, screenlib/ and tools/ include
neither: they see the host only through the shared headers of platform/, and
app/ and screenlib/ include no host header either. Inside screenlib/ the
folders are layers too, listed in SCREENLIB_FOLDERS from the bottom up: a
file includes screenlib/ headers of its own folder and of the folders below
it only, and every screenlib/ source lies in one of them. Prints each
include that breaks a rule and exits 1 when there is one.

    check-layers.py [SOURCE_DIR]     check the tree (default: this checkout)
    check-layers.py --self-test      check the checker on small made-up trees
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Host headers the library must reach only through platform/'s interfaces.
HOST_HEADERS = {
    "unistd.h", "fcntl.h", "termios.h", "poll.h", "signal.h", "csignal",
    "locale.h", "clocale", "locale", "langinfo.h", "dirent.h", "pwd.h",
    "grp.h", "pthread.h", "dlfcn.h", "pty.h", "utmp.h", "strings.h",
    "glob.h", "fnmatch.h", "spawn.h", "syslog.h", "termio.h", "curses.h",
    "ncurses.h", "term.h", "iconv.h", "nl_types.h",
    "windows.h", "winbase.h", "wincon.h", "winnt.h", "io.h", "direct.h", "conio.h",
}
HOST_PREFIXES = ("sys/", "arpa/", "netinet/", "net/", "linux/", "asm/", "bits/")


def host_header(name):
    return name in HOST_HEADERS or name.startswith(HOST_PREFIXES)


# (folder, rule text, test on the include: quoted?, name)
BACK_ENDS = ("platform/posix/", "platform/windows/")

# A folder ending in "/." stands for the files directly in it, not those of
# its subfolders.
RULES = [
    ("platform/.", "the host layer's shared files include no back end",
     lambda quoted, name: quoted and name.startswith(BACK_ENDS)),
    ("app", "the program reaches the host only through platform/",
     lambda quoted, name: host_header(name)),
    ("platform", "the host layer includes nothing above it",
     lambda quoted, name: quoted and name.startswith(("screenlib/", "app/"))),
    ("platform/posix", "the POSIX back end does not include the Windows one",
     lambda quoted, name: quoted and name.startswith("platform/windows/")),
    ("platform/windows", "the Windows back end does not include the POSIX one",
     lambda quoted, name: quoted and name.startswith("platform/posix/")),
    ("platform/vt", "the VT terminal layer knows no host and no back end",
     lambda quoted, name: (quoted and name.startswith(BACK_ENDS)) or host_header(name)),
    ("app", "the program sees the host only through platform/'s shared headers",
     lambda quoted, name: quoted and name.startswith(BACK_ENDS)),
    ("screenlib", "the library sees the host only through platform/'s shared headers",
     lambda quoted, name: quoted and name.startswith(BACK_ENDS)),
    ("tools", "the resource tool sees the host only through platform/'s shared headers",
     lambda quoted, name: quoted and name.startswith(BACK_ENDS)),
    ("kebkeys", "the key viewer sees the host only through platform/'s shared headers",
     lambda quoted, name: (quoted and name.startswith(BACK_ENDS)) or host_header(name)),
    ("kebkeys", "the key viewer does not use the program or the resource tool",
     lambda quoted, name: quoted and name.startswith(("app/", "tools/"))),
    ("platform", "the host layer does not include the key viewer",
     lambda quoted, name: quoted and name.startswith("kebkeys/")),
    ("screenlib", "the library does not include the key viewer",
     lambda quoted, name: quoted and name.startswith("kebkeys/")),
    ("tools", "the resource tool does not use the library or the program",
     lambda quoted, name: quoted and name.startswith(("screenlib/", "app/"))),
    ("screenlib", "the library does not include the program",
     lambda quoted, name: quoted and name.startswith("app/")),
    ("screenlib", "the library reaches the host only through platform/",
     lambda quoted, name: host_header(name)),
]


# The library's folders from the bottom up; each uses only those before it.
SCREENLIB_FOLDERS = (
    "core",      # shared shapes, host services, data files, messages, collation
    "input",     # events and the key table, the mouse
    "datetime",  # date and time
    "video",     # windows, text output, title line, animation
    "menu",      # lists, menus, prompt, message windows, list window
    "help",      # help files and contexts, the help viewer
    "global",    # the error and message boxes, the library's hot keys
    "library",   # the library instance: its parts, their wiring, start-up
)


def screenlib_folder(rel):
    """The library folder of a path (screenlib/X/...), or None."""
    parts = rel.replace(os.sep, "/").split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "screenlib" else None


def screenlib_order(root):
    found = []
    for path in sources(root, "screenlib"):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        own = screenlib_folder(rel)
        if own not in SCREENLIB_FOLDERS:
            found.append(f"{rel}:1: lies in no folder of the library's layers "
                         f"({', '.join(SCREENLIB_FOLDERS)})")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"':
                    continue
                used = screenlib_folder(m.group(2))
                if m.group(2).startswith("screenlib/") and (
                        used not in SCREENLIB_FOLDERS or
                        SCREENLIB_FOLDERS.index(used) > SCREENLIB_FOLDERS.index(own)):
                    found.append(f"{rel}:{number}: includes {m.group(2)}: screenlib/{own}/ "
                                 f"uses only the library folders below it")
    return found


def sources(root, folder):
    top = os.path.join(root, folder.removesuffix("/."))
    for dirpath, dirnames, filenames in os.walk(top):
        if folder.endswith("/.") and dirpath != top:
            break
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, f)


def violations(root):
    found = []
    for folder, why, breaks in RULES:
        for path in sources(root, folder):
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and breaks(m.group(1) == '"', m.group(2)):
                        rel = os.path.relpath(path, root)
                        found.append(f"{rel}:{number}: includes {m.group(2)}: {why}")
    return found + screenlib_order(root)


def self_test():
    """Each rule must catch its break, and a tree that keeps them must pass."""
    clean = {
        "platform/a.h": '#include <cstdint>\n#include "platform/b.h"\n#include <unistd.h>\n',
        "tools/t/x.cpp": '#include "platform/cp437.h"\n#include <vector>\n',
        "screenlib/core/c.cpp": '#include "platform/clock.h"\n#include <cstring>\n',
        "app/m.cpp": '#include "screenlib/library/library.h"\n',
        "platform/posix/p.cpp": '#include "platform/cell_screen.h"\n#include <termios.h>\n',
        "platform/windows/q.cpp": '#include "platform/cell_screen.h"\n#include <windows.h>\n',
        "platform/vt/r.cpp": '#include "platform/cell_screen.h"\n#include <string>\n',
        "platform/posix/u.cpp": '#include "platform/vt/r.h"\n',
        "platform/s.cpp": '#include "platform/vt/r.h"\n#include "platform/cell_screen.h"\n',
        "app/n.cpp": '#include "platform/ascii.h"\n#include <cstring>\n#include <vector>\n',
        "kebkeys/k.cpp": '#include "platform/terminal_host.h"\n#include "kebkeys/k.h"\n',
    }
    breaking = {
        "platform/v.h": '#include "screenlib/core/types.h"\n',
        "platform/w.cpp": '  #  include "app/app_state.h"\n',
        "tools/t/y.cpp": '#include "screenlib/core/overlay.h"\n',
        "tools/t/z.cpp": '#include "app/main.h"\n',
        "screenlib/core/a.cpp": '#include "app/palette_menus.h"\n',
        "screenlib/core/b.cpp": "#include <langinfo.h>\n",
        "screenlib/video/c.cpp": "#include <sys/ioctl.h>\n",
        "screenlib/menu/e.h": "#include <termios.h>\n",
        "screenlib/help/f.cpp": "#include <clocale>\n",
        "screenlib/input/g.cpp": "#include <windows.h>\n",
        "screenlib/core/h.h": '#include "platform/posix/terminal_keyboard.h"\n',
        "screenlib/core/i.cpp": '#include "screenlib/input/event_input.h"\n',
        "screenlib/datetime/j.cpp": '#include "screenlib/menu/lists.h"\n',
        "screenlib/input/k.cpp": '#include "screenlib/library/library.h"\n',
        "screenlib/help/l.h": '#include "screenlib/global/hot_keys.h"\n',
        "screenlib/video/m.cpp": '#include "screenlib/tools/x.h"\n',
        "screenlib/n.cpp": '#include "screenlib/core/types.h"\n',
        "screenlib/widgets/o.cpp": '#include "screenlib/core/types.h"\n',
        "app/w.cpp": '#include "platform/windows/console_screen.h"\n',
        "tools/t/w.cpp": '#include "platform/posix/write_all.h"\n',
        "platform/posix/x.cpp": '#include "platform/windows/console_api.h"\n',
        "platform/windows/y.cpp": '#include "platform/posix/terminal_session.h"\n',
        "platform/vt/s.cpp": '#include "platform/posix/terminal_session.h"\n',
        "platform/vt/t.h": "#include <unistd.h>\n",
        "platform/b.cpp": '#include "platform/posix/terminal_session.h"\n',
        "platform/c.h": '#include "platform/windows/console_api.h"\n',
        "app/s.cpp": "#include <strings.h>\n",
        "app/t.cpp": "#include <windows.h>\n",
        "app/u.h": "#include <sys/stat.h>\n",
        "kebkeys/l.cpp": '#include "platform/posix/terminal_keyboard.h"\n',
        "kebkeys/m.cpp": "#include <termios.h>\n",
        "kebkeys/n.cpp": '#include "app/program_driver.h"\n',
        "platform/z.cpp": '#include "kebkeys/key_viewer.h"\n',
        "screenlib/z.cpp": '#include "kebkeys/key_viewer.h"\n',
    }
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for rel, text in clean.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        if violations(root):
            failures.append("a clean tree was reported: " + "; ".join(violations(root)))
        for rel, text in breaking.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        reported = {v.split(":", 1)[0] for v in violations(root)}
        for rel in breaking:
            if rel not in reported:
                failures.append(f"{rel} was not reported")
        for rel in clean:
            if rel in reported:
                failures.append(f"{rel} was reported but keeps the rules")
    for f in failures:
        print("self-test: " + f)
    if failures:
        return 1
    print(f"self-test: the clean tree passes and all {len(breaking)} breaks are caught")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = violations(root)
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) point up or sideways through the layers")
        return 1
    print("layers hold: app/ -> screenlib/ -> platform/, tools/ -> platform/; "
          "platform/posix/ and platform/windows/ apart, platform/vt/ hostless, "
          "the shared platform/ files and app/ without a back end or host header; "
          "screenlib/ " + " <- ".join(SCREENLIB_FOLDERS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
