// The library's own hot-key handlers and idle hook. Like the application's,
// they are given the library, so they live with its wiring: each finds its
// part there and hands over.
#include "screenlib/library/library.h"

namespace keb {

void Help::ShowHelpHandler(Library& lib) { lib.help.ShowHelp(); }

void HotKeys::ExitKeyHandler(Library& lib) { lib.hotKeys.ExitKey(); }

void HotKeys::AppHelpHandler(Library& lib) {
  lib.hotKeys.LibraryHotKeys();
  Help::ShowHelpHandler(lib);
  lib.hotKeys.AppHotKeys();
}

void HotKeys::AppExitHandler(Library& lib) {
  lib.hotKeys.LibraryHotKeys();
  lib.hotKeys.ExitKey();
  lib.hotKeys.AppHotKeys();
}

int TitleLine::IdleHook(Library& lib) {
  TitleLine& t = lib.titleLine;
  const int r = t.RefreshTitleClock();
  // Only the minute is shown: nothing to do before the next one begins.
  if (t.haveRead_) {
    const DosTime& n = t.lastRead_;
    lib.input.SetIdleDue(((59 - n.second) * 100 + (100 - n.hundredths)) * 10);
  }
  return r;
}

}  // namespace keb
