// RunMenu: a vertical (or bar) menu over the current list.
#pragma once

#include <array>
#include <cstdint>

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/menu/lists.h"

namespace keb {

class MessageLibrary;
class Animation;
class ErrorSink;
class HelpContexts;
class StepNext;
class EventInput;
class MessageWindows;
class Overlay;
class WindowManager;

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

// Sixteen words the caller of a menu or list hands through to its callback.
using CallbackWords = std::array<int16_t, 16>;
// A menu's choice: called with the chosen value (-1 on cancel), the chosen
// entry (which it may move) and the words; -1 keeps the menu open, any
// other value ends it with that value. It carries what it works on.
using MenuCallback = Hook<int, int, ListEntry**, const CallbackWords&>;

class MenuEngine {
 public:
  MenuEngine(MessageLibrary& messages, Animation& animation, ErrorSink& errors, HelpContexts& help,
             EventInput& input, Lists& lists, MessageWindows& messageWindows, Overlay& overlay,
             WindowManager& windows)
      : messages_(messages),
        animation_(animation),
        errors_(errors),
        help_(help),
        input_(input),
        lists_(lists),
        messageWindows_(messageWindows),
        overlay_(overlay),
        windows_(windows) {}
  // Shows the current list as a menu. Every entry must carry a MenuItem
  // (AddMenuItem); a list with an entry without a data block is refused
  // like an empty one (-3). Results: the chosen value, -1 cancelled or left
  // past an end, -2 not shown, -3 empty, or the callback's result.
  // MS_BAR_LINKED: a left press outside the menu ends it with -1.
  int RunMenu(MessageNumber title, int rowCode, int colCode, int frameStyle,
              ListEntry** currentRef, uint16_t style, int helpContext, MenuCallback callback,
              const CallbackWords& words = {});

 private:
  // A run works with the engine's collaborators (its step, modal_step.h).
  friend class MenuRun;
  MessageLibrary& messages_;
  Animation& animation_;
  ErrorSink& errors_;
  HelpContexts& help_;
  EventInput& input_;
  Lists& lists_;
  MessageWindows& messageWindows_;
  Overlay& overlay_;
  WindowManager& windows_;
};

// One running menu: its window, layout and loop state, in the single steps
// of every modal loop (modal_step.h). RunMenu is the loop around them; a
// caller may drive them itself, one event at a time. Menus nest through
// callbacks, so every menu keeps its own.
class MenuRun {
 public:
  // A run of the engine's menus. It keeps its own copy of the words, so a
  // temporary may be given.
  MenuRun(MenuEngine& engine, uint16_t style, int helpContext, MenuCallback callback,
          const CallbackWords& words)
      : engine_(engine),
        style_(style),
        helpContext_(helpContext),
        callback_(callback),
        words_(words) {}
  MenuRun(const MenuRun&) = delete;
  MenuRun& operator=(const MenuRun&) = delete;

  // The menu's command keys and its help context.
  StepChanges Changes() const;
  // Lays the menu out and opens its window with the items drawn. kStepOpen
  // when open; -2 not shown or -3 empty (RunMenu's results), and then
  // nothing is open.
  [[nodiscard]] int Open(MessageNumber title, int rowCode, int colCode, int frameStyle,
                         ListEntry** currentRef);
  // Shows the bar (and the description) on the current item, ready for the
  // next event.
  void Show();
  // Acts on one event as ReadEvent gave it; a choice may run the callback
  // from here. True once the menu has ended: Close is next.
  bool HandleEvent(const Event& ev, StepNext& next);
  // After a successful Open: stores the item last current in *currentRef
  // (when given) and closes the window. RunMenu's result: the chosen value, -1 cancelled or left past
  // an end, or the callback's result.
  int Close();

 private:
  bool Has(uint16_t bit) const { return (style_ & bit) != 0; }
  int ItemLength(ListEntry* e) const;
  int BarWidth(ListEntry* e) const { return Has(MS_HORIZONTAL) ? ItemLength(e) : lineWidth_; }
  ListEntry* FirstItem();
  void Refresh();

  void Layout();
  void DrawItems();
  void SetBar(ListEntry* e, int attr);
  void RestoreBar(ListEntry* e);
  void HandleKey(int code, StepNext& next);
  void HandleMouse(const Event& ev, StepNext& next);
  bool Search(char typed, StepNext& next);
  void TypeAhead(char typed, StepNext& next);
  void Choose(int value);
  void Finish(int result) {
    done_ = true;
    result_ = result;
  }
  static void PushCommand(int key, StepNext& next);

  static constexpr int kTypeAheadSize = 40;

  // The engine whose collaborators the menu works with.
  MenuEngine& engine_;
  uint16_t style_;
  int helpContext_;
  MenuCallback callback_;
  CallbackWords words_;

  ListEntry** currentRef_ = nullptr;
  int handle_ = -1;
  int interiorHeight_ = 0;
  int interiorWidth_ = 0;
  int lineWidth_ = 0;
  ListEntry* current_ = nullptr;
  ListEntry* previous_ = nullptr;
  char typed_[kTypeAheadSize + 1] = {};
  int typedLength_ = 0;
  bool done_ = false;
  int result_ = -1;
};


}  // namespace keb
