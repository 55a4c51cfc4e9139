// Keys as PC BIOS pairs: character code, and scan code (character 0 for
// extended keys, which are known by the scan code alone).
#pragma once

#include <cstdint>

namespace keb {

struct KeyPair {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

class KeyboardSource {
 public:
  virtual ~KeyboardSource() = default;
  // Is a key waiting? When none is, may block briefly (20-50 ms on the
  // terminal) before answering no, so idle loops use almost no processor.
  virtual bool KeyWaiting() = 0;
  // Removes and returns the next key; only called after KeyWaiting said yes.
  virtual KeyPair ReadKey() = 0;
};

}  // namespace keb
