// One 8-byte entry of the overlay's key table, read in place: the key
// sequence behind a key number and what an off key does with it.
#pragma once

#include <cstdint>

#include "platform/data_file_layout.h"

namespace keb {

// Key sequence lengths.
enum : uint8_t { KEY_DEF_EMPTY = 0, KEY_DEF_CHARACTER = 1, KEY_DEF_EXTENDED = 2 };

class KeyDefinition {
 public:
  // The entry of key number n in a key table of kKeyTableSize bytes; n must
  // be a key number (0 to kKeyCount - 1).
  static KeyDefinition Of(const uint8_t* keyTable, int n) {
    return KeyDefinition(keyTable + n * kKeyDefSize);
  }

  // An off key with this set goes through as a character instead of being
  // swallowed.
  bool PassesThrough() const { return bytes_[kPassThroughAt] != 0; }
  // KEY_DEF_EMPTY, KEY_DEF_CHARACTER or KEY_DEF_EXTENDED (other values from
  // a damaged file match no key).
  uint8_t Length() const { return bytes_[kLengthAt]; }
  bool Empty() const { return Length() == KEY_DEF_EMPTY; }
  // The character code, or 0 for an extended key.
  uint8_t FirstByte() const { return bytes_[kFirstByteAt]; }
  // The scan code of an extended key.
  uint8_t SecondByte() const { return bytes_[kSecondByteAt]; }

 private:
  static constexpr int kPassThroughAt = 0;
  static constexpr int kLengthAt = 1;
  static constexpr int kFirstByteAt = 2;
  static constexpr int kSecondByteAt = 3;

  explicit KeyDefinition(const uint8_t* bytes) : bytes_(bytes) {}

  const uint8_t* bytes_;
};

}  // namespace keb
