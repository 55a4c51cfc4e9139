// What the help tests share: help files from the toolkit's builder and the
// key the overlay defines for a key number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/library/library.h"
#include "screenlib/input/key_definition.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/test_library.h"

namespace keb::helptest {

using test::HelpFileBytes;
using test::HelpFileLayout;
using test::PageSpec;

// The header of a help file (or of another type or version, for a damaged one).
inline std::string HelpHeader(const std::string& banner, int type = FILE_TYPE_HELP,
                              int major = kHelpMajor, int minor = kHelpMinor) {
  return test::Header(type, major, minor, banner);
}

// The key that the overlay's key table defines for a key number.
inline KeyPair KeyFor(const Library& lib, int keyNumber) {
  const KeyDefinition d = KeyDefinition::Of(lib.overlay.keyTable, keyNumber);
  if (d.Length() == KEY_DEF_CHARACTER) return KeyPair{d.FirstByte(), 0};
  return KeyPair{0, d.SecondByte()};
}

}  // namespace keb::helptest
