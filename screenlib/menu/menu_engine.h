// RunMenu: a vertical (or bar) menu over the current list.
#pragma once

#include <array>
#include <cstdint>

#include "screenlib/core/types.h"
#include "screenlib/menu/lists.h"

namespace keb {

struct Library;

enum : uint16_t {
  MS_HOTKEY_SELECTS = 0x0001,
  MS_WRAP = 0x0002,
  MS_NO_END_EXIT = 0x0004,
  MS_NO_EXPLODE = 0x0008,
  MS_NO_SORT = 0x0010,
  MS_NO_MARGIN = 0x0020,
  MS_EXIT_AT_END = 0x0040,
  MS_EXIT_AT_START = 0x0080,
  MS_HORIZONTAL = 0x0100,
  MS_NO_REFRESH = 0x0200,
  MS_PRESS_SELECTS = 0x0400,
  MS_BAR_LINKED = 0x0800,
};

using PassWords = std::array<int16_t, 16>;
using MenuCallback = int (*)(Library&, int value, ListEntry** current, const PassWords& words);

class MenuEngine {
 public:
  explicit MenuEngine(Library& lib) : lib_(lib) {}
  // Shows the current list as a menu. Every entry must carry a MenuItem
  // (AddMenuItem); a list with an entry without a data block is refused
  // like an empty one (-3). Results: the chosen value, -1 cancelled or left
  // past an end, -2 not shown, -3 empty, or the callback's result.
  // MS_BAR_LINKED: a left press outside the menu ends it with -1.
  int RunMenu(MessageNumber title, int rowCode, int colCode, int frameStyle,
              ListEntry** currentRef, uint16_t style, int helpContext, MenuCallback callback,
              const PassWords& words = {});

 private:
  Library& lib_;
};

}  // namespace keb
