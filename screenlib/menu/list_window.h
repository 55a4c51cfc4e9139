// The scrolling list window: RunPickList and its loop RunListWindow.
#pragma once

#include <cstdint>
#include <optional>

#include "screenlib/core/types.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/menu/lists.h"
#include "screenlib/menu/menu_engine.h"

namespace keb {

class MessageLibrary;
class Animation;
class ErrorSink;
class EventInput;
class StepNext;
class MessageWindows;
class Overlay;
class WindowManager;

// A formatter writes the row text of an entry (NUL-terminated) into line and
// returns mark bits (bit 0: the mark column, bit 1: the margin mark). The
// line buffer holds kListLineBuffer bytes; width is the number of characters
// shown, at most 81, and a formatter should write no more than that.
using ListFormatter = int (*)(const ListEntry* e, int offset, char* line, int width);
// A pick list's choice: called with the chosen value (-1 on cancel) and
// the words; -1 lists again, any other value ends the list with it.
using PickCallback = Hook<int, int, const CallbackWords&>;

constexpr int kListLineBuffer = 256;

// The default formatter: the entry's text, at most width characters.
int CopyEntryText(const ListEntry* e, int offset, char* line, int width);

class ListWindow {
 public:
  ListWindow(MessageLibrary& messages, Animation& animation, ErrorSink& errors, EventInput& input,
             Lists& lists, MessageWindows& messageWindows, Overlay& overlay, WindowManager& windows)
      : messages_(messages),
        animation_(animation),
        errors_(errors),
        input_(input),
        lists_(lists),
        messageWindows_(messageWindows),
        overlay_(overlay),
        windows_(windows) {}
  // The longest typed prefix a list searches for.
  static constexpr int kTypeAheadSize = 82;

  // The chosen entry's value, -1 cancelled, the callback's result, or -2
  // when the window cannot be shown.
  int RunPickList(MessageNumber title, int rowCode, int colCode, ListEntry* initial,
                  PickCallback callback, const CallbackWords& words = {});
  // The list in the current window until an exit key the flags enable: that
  // key's result bit, 512 or 1024 for a scroll past the left or right edge,
  // 1 when no window is current, -2 when reading events failed. The
  // references hold the final entry, row and offset.
  int RunListWindow(uint16_t exitFlags, int* offset, ListEntry** current,
                    ListFormatter formatter, int* row);

  // One RunListWindow call (calls nest through callbacks) in the single
  // steps of every modal loop (modal_step.h); RunListWindow is the loop
  // around them, and a caller may feed the events itself.
  class ListRun {
   public:
    explicit ListRun(ListWindow& list) : list_(list) {}
    ListRun(const ListRun&) = delete;
    ListRun& operator=(const ListRun&) = delete;

    // The list keys.
    StepChanges Changes() const;
    // Draws the empty rows and columns in the current window: kStepOpen,
    // or 1 (RunListWindow's result) when there is no current window, and
    // then nothing is to be closed.
    [[nodiscard]] int Open(uint16_t exitFlags, int* offset, ListEntry** current,
                           ListFormatter formatter, int* row);
    // Places the bar, draws what changed and the scroll marks, and
    // refreshes the window, ready for the next event.
    void Show();
    // Acts on one event as ReadEvent gave it: true when the list window
    // ends (Close is next).
    bool HandleEvent(const Event& ev, StepNext& next);
    // Draws the current row without the bar (unless the read failed) and
    // stores the current entry in *current. RunListWindow's result: the
    // exit result, or -2 after a failed read.
    int Close();
    // The entry the bar is on; null for an empty list.
    ListEntry* Current() const { return current_; }

   private:
    // Places the bar and draws the rows when asked to.
    void Settle();
    void Page(bool down);
    void TypeAhead(int ch);
    bool HandleCommand(int key, int* result);
    void HandleMouse(const Event& ev, StepNext& next);

    ListWindow& list_;
    uint16_t exitFlags_ = 0;
    int* offset_ = nullptr;
    int* row_ = nullptr;
    ListEntry** currentRef_ = nullptr;
    ListFormatter formatter_ = nullptr;
    ListEntry* current_ = nullptr;
    ListEntry* previous_ = nullptr;
    ListEntry* searchStart_ = nullptr;
    char typed_[kTypeAheadSize + 1] = {};
    int typedLength_ = 0;
    bool positionPending_ = true;
    bool redrawPending_ = false;
    int height_ = 0;
    int width_ = 0;
    int result_ = 0;
  };

  // RunPickList in the single steps of every modal loop (modal_step.h);
  // RunPickList is the loop around them. Open places and opens the window
  // over the current list and gives kStepOpen, or -2 when the window cannot
  // be shown (and nothing is open). Each event goes to the list run inside;
  // when that ends, the callback (if any) runs, and a callback's -1 starts
  // the list again. Close gives RunPickList's result.
  class PickRun {
   public:
    PickRun(ListWindow& list, PickCallback callback, const CallbackWords& words)
        : list_(list), callback_(callback), words_(words), listScope_(list.input_) {}
    PickRun(const PickRun&) = delete;
    PickRun& operator=(const PickRun&) = delete;

    // Nothing beyond what the list run inside declares, which the pick
    // list takes for each list run as the step loop would.
    StepChanges Changes() const { return {}; }
    [[nodiscard]] int Open(MessageNumber title, int rowCode, int colCode, ListEntry* initial);
    void Show();
    bool HandleEvent(const Event& ev, StepNext& next);
    int Close();

   private:
    // Opens the list run in the window; false when it ended at once.
    bool StartList();
    // What follows the list run's end with its result; true when the pick
    // list is done, false with the list run open again.
    bool ListEnded(int r);

    ListWindow& list_;
    PickCallback callback_;
    CallbackWords words_;
    std::optional<ListRun> run_;
    // What the list run changes, while it is open.
    ModalScope listScope_;
    int savedField_ = 0;
    int handle_ = -1;
    int offset_ = 0;
    int row_ = 0;
    ListEntry* current_ = nullptr;
    int value_ = -1;
  };

  // 1 when the current entry moved, else 0.
  int MoveSelection(ListEntry** current, int* row, int* offset, int steps,
                    ListFormatter formatter);
  void DrawListRows(int row, ListEntry* e, int offset, ListFormatter formatter, int highlight,
                    int cursorCol);
  void DrawScrollMarks(ListEntry* e, int row, int height);
  // The current entry's new row.
  int PlaceCurrentRow(ListEntry* previous, ListEntry* current, int previousRow);
  // Sets the field width (-1 only reads it); the width now in force.
  int ListFieldWidth(int width);

 private:
  static constexpr int kLineBuffer = kListLineBuffer;

  bool Geometry(int* h, int* w);
  int FormatRow(const ListEntry* e, int offset, ListFormatter formatter, char* line, int w);
  void DrawMarks(int row, int marks, int w);
  void PaintRow(int row, const ListEntry* e, bool bar, int w);

  MessageLibrary& messages_;
  Animation& animation_;
  ErrorSink& errors_;
  EventInput& input_;
  Lists& lists_;
  MessageWindows& messageWindows_;
  Overlay& overlay_;
  WindowManager& windows_;
  int16_t fieldWidth_ = 0;
};

}  // namespace keb
