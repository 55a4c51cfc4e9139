#!/bin/bash
# Builds the Debian package twice from this checkout, each time afresh in a
# build directory of its own, and compares the two packages byte for byte.
# Both builds take the same SOURCE_DATE_EPOCH (the last commit's time unless
# it is set). Exits 0 when the packages are identical.
#
#   scripts/check-reproducible.sh [DIR]   the two builds go to DIR/a and DIR/b
#                                         (default: a new temporary directory)
set -euo pipefail
cd "$(dirname "$0")/.."

top=${1:-$(mktemp -d -t kebrepro.XXXXXX)}
mkdir -p "$top"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
for side in a b; do
  rm -rf "$top/$side"
  make --no-print-directory package PACKAGE_BUILD="$top/$side" JOBS="${JOBS:-4}" >"$top/$side.log" 2>&1 ||
    { echo "reproducible: the build in $top/$side failed; see $top/$side.log"; exit 1; }
done
debs=()
for side in a b; do
  found=("$top/$side"/kebcolor_*.deb)
  debs+=("${found[0]}")
done
if cmp "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: ${debs[0]} and ${debs[1]} are identical ($(sha256sum <"${debs[0]}" | cut -d' ' -f1))"
else
  echo "reproducible: the two packages differ"
  exit 1
fi
