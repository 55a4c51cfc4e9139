// Entering and leaving a modal state, written once: a scope saves each thing
// its modal loop changes (the enabled command keys, the hot-key table and
// set, the help context, the current window with its frame) as the loop
// changes it, and Leave puts all of it back, the last change first.
#pragma once

#include <cstdint>

#include "screenlib/input/event_input.h"

namespace keb {

class HelpContexts;
class HotKeyService;
class WindowManager;

class ModalScope {
 public:
  ModalScope(EventInput& input, WindowManager& windows) : input_(input), windows_(windows) {}
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // The enabled command keys are put back on leaving; UseCommandKeys also
  // enables only these (a list ended by FFh) until then.
  void KeepCommandKeys();
  void UseCommandKeys(const uint8_t* keys);
  // The hot keys and their handlers are put back on leaving.
  void KeepHotKeys();
  // The library's hot-key set while in the scope, when the application's
  // is in force.
  void UseLibraryHotKeys(HotKeyService& hotKeys);
  // The help context while in the scope.
  void UseHelpContext(HelpContexts& help, int context);
  // Dims the current window's frame; leaving selects that window again.
  void DimFrame();
  // Puts back what the scope changed, the last change first; the scope can
  // then be used again.
  void Leave();

 private:
  enum class Change : uint8_t { kCommandKeys, kHotKeys, kLibraryHotKeys, kHelpContext, kFrame };
  void Note(Change c);

  static constexpr int kMostChanges = 5;
  EventInput& input_;
  WindowManager& windows_;
  Change changes_[kMostChanges] = {};
  int count_ = 0;
  uint8_t savedKeys_[kKeyCount + 1] = {};
  HotKeyPair savedHotKeys_[kKeyCount + 1] = {};
  HotKeyService* hotKeys_ = nullptr;
  HelpContexts* help_ = nullptr;
  int keptWindow_ = -1;
};

}  // namespace keb
