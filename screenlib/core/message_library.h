// Message texts by number: the application's own, ten user slots, and the
// message library file with a one-deep cache and a nesting guard.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

struct Library;

class MessageLibrary {
 public:
  explicit MessageLibrary(Library& lib) : lib_(lib) {}

  // 0 success, -1 read error, -2 could not be opened, -3 wrong type/version.
  int OpenMessageLibrary();
  void CloseMessageLibrary();
  // A NUL-terminated text; file texts live in one shared buffer (see design).
  // Never null except for an unset user slot.
  const char* GetMessage(MessageNumber n);
  void SetUserMessage(MessageNumber n, const char* text);

  bool IsOpen() const { return handle_ >= 0; }
  // Test seam: how many index reads the file has seen.
  int fileReads = 0;

 private:
  const char* Fail();
  bool TooDeep() const { return depth_ >= 3; }
  [[noreturn]] void FatalExit();

  Library& lib_;
  int handle_ = -1;
  long base_ = 0;
  char buffer_[257] = {};
  long cachedIndex_ = -1;
  const char* userSlots_[10] = {};
  int depth_ = 0;
};

}  // namespace keb
