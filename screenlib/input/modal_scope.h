// Entering and leaving a modal state, written once: a scope saves each thing
// its modal state changes (the enabled command keys, the cancel key, the
// hot-key table and set, the help context, the current window with its
// frame) as it is changed, and Leave puts all of it back, the last change
// first. The step loop takes what a step declares (StepChanges) through
// one; a modal state that is no step (a timed wait, the help service's
// window) keeps one of its own.
#pragma once

#include <cstdint>

#include "screenlib/core/modal_step.h"
#include "screenlib/input/event_input.h"

namespace keb {

class FrameFocus;
class HelpContexts;
class HotKeyService;

class ModalScope {
 public:
  ModalScope(EventInput& input, FrameFocus& frames) : input_(input), frames_(&frames) {}
  // A scope that changes no frame (DimFrame does nothing).
  explicit ModalScope(EventInput& input) : input_(input) {}
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // Everything a step declares, in this order: the frame, the command
  // keys, the library's hot keys, the cancel key, the help context.
  void Take(const StepChanges& changes);
  // The enabled command keys are put back on leaving; UseCommandKeys also
  // enables only these (a list ended by FFh) until then.
  void KeepCommandKeys();
  void UseCommandKeys(const uint8_t* keys);
  // The cancel key a command key while in the scope.
  void UseCancelKey();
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
  enum class Change : uint8_t {
    kCommandKeys,
    kCancelKey,
    kHotKeys,
    kLibraryHotKeys,
    kHelpContext,
    kFrame
  };
  void Note(Change c);

  static constexpr int kMostChanges = 6;
  EventInput& input_;
  FrameFocus* frames_ = nullptr;
  Change changes_[kMostChanges] = {};
  int count_ = 0;
  uint8_t savedKeys_[kKeyCount + 1] = {};
  uint8_t savedCancel_ = 0;
  HotKeyPair savedHotKeys_[kKeyCount + 1] = {};
  HotKeyService* hotKeys_ = nullptr;
  HelpContexts* help_ = nullptr;
  int keptWindow_ = -1;
};

}  // namespace keb
