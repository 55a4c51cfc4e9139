/*
 * Each entering method makes its change and notes the kind on a small stack, which Leave pops to
 * undo the changes. What must be put back sits in one field per kind, so a kind is meant to be
 * entered once between two calls of Leave.
 */
#include "screenlib/menu/modal_scope.h"

#include "screenlib/input/help_contexts.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/video/window_manager.h"

namespace keb {

void ModalScope::Note(Change c) {
  if (count_ < kMostChanges) changes_[count_++] = c;
}

void ModalScope::KeepCommandKeys() {
  input_.SaveCommandKeys(savedKeys_);
  Note(Change::kCommandKeys);
}

void ModalScope::UseCommandKeys(const uint8_t* keys) {
  KeepCommandKeys();
  input_.SetCommandKeys(keys);
}

void ModalScope::KeepHotKeys() {
  input_.SaveHotKeys(savedHotKeys_);
  Note(Change::kHotKeys);
}

void ModalScope::UseLibraryHotKeys(HotKeyService& hotKeys) {
  // With another set in force nothing is switched or noted, so Leave does not turn on the
  // application's set by mistake.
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
  keptWindow_ = windows_.DimCurrentFrame();
  Note(Change::kFrame);
}

void ModalScope::Leave() {
  // The count drops as each change is undone, so a second Leave does nothing.
  while (count_ > 0) {
    switch (changes_[--count_]) {
      case Change::kCommandKeys:
        input_.SetCommandKeys(savedKeys_);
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
        windows_.ReselectWindow(keptWindow_);
        break;
    }
  }
}

}  // namespace keb
