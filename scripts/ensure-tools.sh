#!/bin/bash
# Installs the build and test tools from Debian's packages when one is missing.
set -euo pipefail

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
command -v tmux >/dev/null || need+=(tmux)
command -v python3 >/dev/null || need+=(python3)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
install_packages "${need[@]}"

# The fuzz run needs clang with its libFuzzer and sanitizer runtimes.
fuzz_need=()
command -v clang++ >/dev/null || fuzz_need+=(clang)
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ - -fsanitize=fuzzer,address,undefined -o /dev/null >/dev/null 2>&1; then
  fuzz_need+=(libclang-rt-dev)
fi
install_packages "${fuzz_need[@]}"
