/*
 * Records every change as a pair: the old value goes into a member kept for that kind of change,
 * and Note then puts the kind on the changes_ stack. Leave pops the stack and uses each kind to
 * pick the value to restore. A kind has room for one old value, so take it at most once between
 * two calls of Leave.
 */
#include "screenlib/input/modal_scope.h"

#include "screenlib/input/frame_focus.h"
#include "screenlib/input/help_contexts.h"
#include "screenlib/input/hot_key_service.h"

namespace keb {

void ModalScope::Note(Change c) {
  if (count_ < kMostChanges) changes_[count_++] = c;
}

// The cancel key comes after the command keys, so the state saved for it is the one the new key
// list left; Leave undoes the two in reverse.
void ModalScope::Take(const StepChanges& changes) {
  if (changes.dimFrame) DimFrame();
  if (changes.commandKeys) UseCommandKeys(changes.commandKeys);
  if (changes.libraryHotKeys) UseLibraryHotKeys(*changes.libraryHotKeys);
  if (changes.cancelKey) UseCancelKey();
  if (changes.help) UseHelpContext(*changes.help, changes.helpContext);
}

void ModalScope::KeepCommandKeys() {
  input_.SaveCommandKeys(savedKeys_);
  Note(Change::kCommandKeys);
}

void ModalScope::UseCommandKeys(const uint8_t* keys) {
  KeepCommandKeys();
  input_.SetCommandKeys(keys);
}

void ModalScope::UseCancelKey() {
  savedCancel_ = input_.keyStates_[KEY_CANCEL];
  input_.keyStates_[KEY_CANCEL] = KS_COMMAND;
  Note(Change::kCancelKey);
}

void ModalScope::KeepHotKeys() {
  input_.SaveHotKeys(savedHotKeys_);
  Note(Change::kHotKeys);
}

// Nothing is noted when the application's set is not in force, so Leave won't switch to a set that
// was not active on entry.
void ModalScope::UseLibraryHotKeys(HotKeyService& hotKeys) {
  if (hotKeys.InAppHotKeys() != 1) return;
  hotKeys.LibraryHotKeys();
  hotKeys_ = &hotKeys;
  Note(Change::kLibraryHotKeys);
}

void ModalScope::UseHelpContext(HelpContexts& help, int context) {
  help.PushHelpContext(context);
  help_ = &help;
  Note(Change::kHelpContext);
}

void ModalScope::DimFrame() {
  if (!frames_) return;
  keptWindow_ = frames_->DimCurrentFrame();
  Note(Change::kFrame);
}

void ModalScope::Leave() {
  // count_ falls as each change is undone, so a second Leave finds nothing to do.
  while (count_ > 0) {
    switch (changes_[--count_]) {
      case Change::kCommandKeys:
        input_.SetCommandKeys(savedKeys_);
        break;
      case Change::kCancelKey:
        input_.keyStates_[KEY_CANCEL] = savedCancel_;
        break;
      case Change::kHotKeys:
        input_.SetHotKeys(savedHotKeys_);
        break;
      case Change::kLibraryHotKeys:
        hotKeys_->AppHotKeys();
        break;
      case Change::kHelpContext:
        help_->PopHelpContext();
        break;
      case Change::kFrame:
        frames_->ReselectWindow(keptWindow_);
        break;
    }
  }
}

}  // namespace keb
