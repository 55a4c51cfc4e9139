// The scrolling list window: RunPickList and its loop RunListWindow.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"
#include "screenlib/menu/lists.h"
#include "screenlib/menu/menu_engine.h"

namespace keb {

struct Library;

// A formatter writes the row text of an entry (NUL-terminated) into line and
// returns mark bits (bit 0: the mark column, bit 1: the margin mark). The
// line buffer holds kListLineBuffer bytes; width is the number of characters
// shown, at most 81, and a formatter should write no more than that.
using ListFormatter = int (*)(const ListEntry* e, int offset, char* line, int width);
using PickCallback = int (*)(Library&, int value, const PassWords& words);

constexpr int kListLineBuffer = 256;

// The default formatter: the entry's text, at most width characters.
int CopyEntryText(const ListEntry* e, int offset, char* line, int width);

class ListWindow {
 public:
  explicit ListWindow(Library& lib) : lib_(lib) {}

  int RunPickList(MessageNumber title, int rowCode, int colCode, ListEntry* initial,
                  PickCallback callback, const PassWords& words = {});
  int RunListWindow(uint16_t exitFlags, int* offset, ListEntry** current,
                    ListFormatter formatter, int* row);
  int MoveSelection(ListEntry** current, int* row, int* offset, int steps,
                    ListFormatter formatter);
  void DrawListRows(int row, ListEntry* e, int offset, ListFormatter formatter, int highlight,
                    int cursorCol);
  void DrawScrollMarks(ListEntry* e, int row, int height);
  int PlaceCurrentRow(ListEntry* previous, ListEntry* current, int previousRow);
  int ListFieldWidth(int width);

 private:
  static constexpr int kLineBuffer = kListLineBuffer;
  static constexpr int kTypeAheadSize = 82;

  // The state of one RunListWindow call (calls nest through callbacks).
  struct ListRun {
    uint16_t exitFlags = 0;
    int* offset = nullptr;
    int* row = nullptr;
    ListFormatter formatter = nullptr;
    ListEntry* current = nullptr;
    ListEntry* previous = nullptr;
    ListEntry* searchStart = nullptr;
    char typed[kTypeAheadSize + 1] = {};
    int typedLength = 0;
    bool positionPending = true;
    bool redrawPending = false;
    int height = 0;
    int width = 0;
  };

  bool Geometry(int* h, int* w);
  int FormatRow(const ListEntry* e, int offset, ListFormatter formatter, char* line, int w);
  void DrawMarks(int row, int marks, int w);
  void PaintRow(int row, const ListEntry* e, bool bar, int w);
  void Page(ListRun& run, bool down);
  void TypeAhead(ListRun& run, int ch);
  bool HandleCommand(ListRun& run, int key, int* result);
  void HandleMouse(ListRun& run, const Event& ev);

  Library& lib_;
  int16_t fieldWidth_ = 0;
};

}  // namespace keb
