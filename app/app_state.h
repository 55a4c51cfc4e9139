// The palette adjuster's own state.
#pragma once

#include <cstdint>

#include "screenlib/core/application_state.h"

namespace keb {

struct ListEntry;

constexpr int kMessageSlots = 7;
constexpr uint16_t kDefaultColours[kMessageSlots] = {11, 10, 9, 7, 14, 13, 12};

struct AppState : ApplicationState {
  uint8_t mainChoice = 0;      // 0..6, FFh after leaving the main menu
  uint16_t paletteChanged = 0;
  uint16_t messageColours[kMessageSlots] = {11, 10, 9, 7, 14, 13, 12};
  char colourLetters[kMessageSlots + 1] = {'C', 'G', 'B', 'w', 'Y', 'M', 'R', 0};
  // Menu working state.
  int8_t slotChoice = -1;
  int8_t currentValue = 0;
  ListEntry* initialItem = nullptr;
  int previewWindow = -1;
};

}  // namespace keb
