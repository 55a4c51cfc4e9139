// Small helpers for the resource tool's tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_file_layout.h"
#include "tests/support/data_file_bytes.h"
#include "tools/kebres/resource_compiler.h"

namespace keb::restest {

inline std::string Build(const std::string& source) { return res::Compile(source, "src.txt"); }

using test::BaseOf;
using test::Peek16;
using test::Peek32;
using test::Peek8;
using test::Poke16;
using test::Poke32;

// Dump, then compile the dump: the bytes must come back unchanged.
inline std::string RoundTrip(const std::string& file) {
  return res::Compile(res::Dump(file, "in.dat"), "dump.txt");
}

// The 45 display characters every overlay source needs.
inline std::string AllChars() { return "chars 0..44 \" \"\n"; }

}  // namespace keb::restest
