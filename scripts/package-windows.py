#!/usr/bin/env python3
"""Packs the Windows build into kebcolor-VERSION-win64.zip.

    package-windows.py BUILD_DIR SOURCE_DIR

VERSION is the project's, from the build's CMake cache.
The zip holds one folder, kebcolor-VERSION-win64/, with the two programs,
the two data files, README.txt, LICENSE.txt and examples\\ ($KEB.OVL and
CONFIG.KEB). Text files get CRLF line ends. Entries are in a fixed order
with a fixed date and mode, so the same inputs give the same bytes.
"""

import os
import sys
import zipfile

FIXED_DATE = (2026, 1, 1, 0, 0, 0)


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def project_version(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise SystemExit(f"{build}: no project version in CMakeCache.txt")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, source = argv[1:]
    version = project_version(build)
    top = f"kebcolor-{version}-win64"
    bin_dir = os.path.join(build, "bin")

    def read(*parts):
        with open(os.path.join(*parts), "rb") as f:
            return f.read()

    entries = [
        ("kebcolor.exe", read(bin_dir, "kebcolor.exe")),
        ("kebres.exe", read(bin_dir, "kebres.exe")),
        ("kebkeys.exe", read(bin_dir, "kebkeys.exe")),
        ("KEB$MSG.DAT", read(bin_dir, "KEB$MSG.DAT")),
        ("KEB$ERR.DAT", read(bin_dir, "KEB$ERR.DAT")),
        ("README.txt", crlf(read(source, "packaging", "windows", "README.txt"))),
        ("LICENSE.txt", crlf(read(source, "LICENSE"))),
        ("examples/$KEB.OVL", read(bin_dir, "$KEB.OVL")),
        ("examples/CONFIG.KEB", read(source, "demo", "CONFIG.KEB")),
    ]
    out = os.path.join(build, top + ".zip")
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for folder in (top + "/", top + "/examples/"):
            info = zipfile.ZipInfo(folder, FIXED_DATE)
            info.external_attr = (0o40755 << 16) | 0x10
            info.create_system = 0
            z.writestr(info, b"")
        for name, data in entries:
            info = zipfile.ZipInfo(f"{top}/{name}", FIXED_DATE)
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            z.writestr(info, data)
    os.replace(tmp, out)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
