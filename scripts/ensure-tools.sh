#!/bin/bash
# Installs the tools a stage needs from Debian's packages when one is missing.
#
#   scripts/ensure-tools.sh build    CMake, Ninja, g++, pkg-config and the terminfo
#                                    library's headers: enough for the program
#   scripts/ensure-tools.sh package  the above, and what cpack's DEB generator uses
#   scripts/ensure-tools.sh test     the above, GoogleTest, tmux, Python, groff, mandoc,
#                                    lintian, and kitty, Xvfb and xdotool
#   scripts/ensure-tools.sh fuzz     the above, and clang with its fuzzer runtime
#   scripts/ensure-tools.sh windows  the build tools, the mingw-w64 cross compiler,
#                                    wine, GoogleTest's sources, tmux and Python
#   scripts/ensure-tools.sh          the same as fuzz, then windows: everything
set -euo pipefail

stage=${1:-all}
windows=0
case "$stage" in
  build) level=0 ;;
  package) level=1 ;;
  test) level=2 ;;
  fuzz) level=3 ;;
  windows) level=0; windows=1 ;;
  all) level=3; windows=1 ;;
  *) echo "usage: $0 [build|package|test|fuzz|windows]" >&2; exit 2 ;;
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
  # The keyboard's end-to-end test runs kitty on a virtual X display and
  # presses keys there with xdotool.
  command -v kitty >/dev/null || need+=(kitty)
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v xdotool >/dev/null || need+=(xdotool)
fi
if [ "$windows" -eq 1 ]; then
  # The Windows build: the cross compiler with the posix thread model (the
  # plain one lacks std::thread), wine to run its programs, GoogleTest's
  # sources to cross-compile, and tmux and Python for the end-to-end runs.
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
  [ -e /usr/share/mingw-w64/include/windows.h ] || need+=(mingw-w64)
  command -v wine >/dev/null || need+=(wine)
  [ -e /usr/lib/wine/wine64 ] || need+=(wine64)
  [ -e /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
  command -v tmux >/dev/null || need+=(tmux)
  command -v python3 >/dev/null || need+=(python3)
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
