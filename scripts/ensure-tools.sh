#!/bin/bash
# Installs the tools a stage needs from Debian's packages when one is missing.
#
#   scripts/ensure-tools.sh build    CMake, Ninja, g++, pkg-config and the terminfo
#                                    library's headers: enough for the program
#   scripts/ensure-tools.sh package  the above, and what cpack's DEB generator uses
#   scripts/ensure-tools.sh test     the above, GoogleTest, tmux, Python, groff, mandoc
#                                    and lintian
#   scripts/ensure-tools.sh fuzz     the above, and clang with its fuzzer runtime
#   scripts/ensure-tools.sh          the same as fuzz: everything
set -euo pipefail

stage=${1:-fuzz}
case "$stage" in
  build) level=0 ;;
  package) level=1 ;;
  test) level=2 ;;
  fuzz) level=3 ;;
  *) echo "usage: $0 [build|package|test|fuzz]" >&2; exit 2 ;;
esac

install_packages() {
  [ $# -gt 0 ] || return 0
  echo "Installing: $*"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -e /usr/include/term.h ] || need+=(libncurses-dev)
if [ "$level" -ge 1 ]; then
  # cpack's DEB generator: dpkg-shlibdeps computes the dependencies, file
  # finds the programs among the packaged files.
  command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
  command -v file >/dev/null || need+=(file)
fi
if [ "$level" -ge 2 ]; then
  command -v tmux >/dev/null || need+=(tmux)
  command -v python3 >/dev/null || need+=(python3)
  # The man page checks render with groff and lint with mandoc; the package
  # check runs lintian on the package.
  command -v groff >/dev/null || need+=(groff-base)
  command -v mandoc >/dev/null || need+=(mandoc)
  command -v lintian >/dev/null || need+=(lintian)
  [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
fi
install_packages "${need[@]}"
[ "$level" -ge 3 ] || exit 0

# The fuzz run needs clang with its libFuzzer and sanitizer runtimes.
fuzz_need=()
command -v clang++ >/dev/null || fuzz_need+=(clang)
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ - -fsanitize=fuzzer,address,undefined -o /dev/null >/dev/null 2>&1; then
  fuzz_need+=(libclang-rt-dev)
fi
install_packages "${fuzz_need[@]}"
