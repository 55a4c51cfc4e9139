// The scrolling list window: RunPickList and its loop RunListWindow.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"
#include "screenlib/menu/lists.h"
#include "screenlib/menu/menu_engine.h"

namespace keb {

struct Library;

using ListFormatter = int (*)(const ListEntry* e, int offset, char* line, int width);
using PickCallback = int (*)(Library&, int value, const PassWords& words);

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
  Library& lib_;
  int fieldWidth_ = 0;
};

}  // namespace keb
