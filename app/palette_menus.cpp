/*
 * Runs the nested menus in which a palette entry or a message colour is picked and changed. Each
 * level is started from the callback of the level above: main choice, then setting or slot, then
 * colour. Choices pass down through AppState, where mainChoice and slotChoice tell the colour
 * callback which byte or slot to change. Edits go straight into the overlay's second palette table
 * or into messageColours, and paletteChanged records that there is something to save. The preview
 * window is closed and opened again after a colour menu, so that it shows the new values.
 */
#include "app/palette_menus.h"

#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/colour_line.h"
#include "app/program_config.h"
#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/library/library.h"

namespace keb {
namespace {

constexpr uint16_t kMenuStyle = MS_HOTKEY_SELECTS | MS_WRAP | MS_NO_SORT;
constexpr int kFrameStyle = 2;

// Colour names in value order.
constexpr MessageNumber kColourNames[16] = {
    MSG_COLOUR_BLACK,     MSG_COLOUR_BLUE,          MSG_COLOUR_GREEN,       MSG_COLOUR_CYAN,
    MSG_COLOUR_RED,       MSG_COLOUR_MAGENTA,       MSG_COLOUR_BROWN,       MSG_COLOUR_LIGHT_GREY,
    MSG_COLOUR_DARK_GREY, MSG_COLOUR_LIGHT_BLUE,    MSG_COLOUR_LIGHT_GREEN, MSG_COLOUR_LIGHT_CYAN,
    MSG_COLOUR_LIGHT_RED, MSG_COLOUR_LIGHT_MAGENTA, MSG_COLOUR_YELLOW,      MSG_COLOUR_WHITE,
};

// Sample n is written in messageColours[n], so this order has to follow the order of the message
// slots.
constexpr const char* kSamples[kMessageSlots] = {
    "To: Header Text", "Re: Extended...", "In a message to", " JT> Quoted...",
    "Not Quoted...",   "--- KEB 286/OVL", " * Origin: LUN",
};

// Entry MainChoice of the second palette table. The main menu only offers
// entries the table holds, so the index is always inside it.
uint8_t* EditedEntry(PaletteMenus& m) {
  // The pointer goes into the live table, so a write through it is the edit itself; callers take
  // null as nothing to edit.
  PaletteTable& t = m.overlay.second;
  int i = m.app.mainChoice;
  if (i >= static_cast<int>(t.entries.size())) return nullptr;
  return t.entries[i].attr;
}

// Adds one item and works out the start item on the way. With currentValue 7, Black is noted first
// and Light Grey replaces it when value 7 is added; without a match the first item stays. A failed
// add leaves initialItem as it was.
void AddChoice(PaletteMenus& m, MessageNumber message, int value) {
  AppState& app = m.app;
  ListEntry* e = m.lists.AddMenuItem(message, value, -1);
  if (e == nullptr) {
    m.errors.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_FATAL);
    return;
  }
  // A colour menu starts on the current colour, else on its first entry.
  if (app.initialItem == nullptr || value == app.currentValue || value == 0)
    app.initialItem = e;
}

// The frame every menu here is built and run in.
template <typename AddItems>
void RunOneMenu(PaletteMenus& m, MessageNumber title, int rowCode, int colCode, bool colourMenu,
                MenuCallback callback, AddItems addItems) {
  // Menus nest, since a callback may open the next one while this one is still running, so the
  // outer list is pushed aside first. After a failed push there is nothing to take back, and the
  // return skips the pop.
  if (m.lists.PushList() == 0) {
    m.errors.ReportError(ERR_LIST_STACK_FULL, 0, KIND_ERROR);
    return;
  }
  m.lists.BeginList();
  AppState& app = m.app;
  app.initialItem = nullptr;
  addItems();
  // Only the colour menus pass the start item, and their callbacks open no further menu, so
  // nothing resets initialItem while RunMenu holds its address.
  m.menus.RunMenu(title, rowCode, colCode, kFrameStyle, colourMenu ? &app.initialItem : nullptr,
                  kMenuStyle, -1, callback);
  // The entry belongs to the list freed next, so the pointer is dropped before it would dangle.
  app.initialItem = nullptr;
  m.lists.FreeList();
  // Takes back the push above, which succeeded.
  (void)m.lists.PopList();
}

}  // namespace

AppState& App(Library& lib) {
  // The program sets its state before start-up; a driver without it is a
  // fault of the program, not of its input.
  AppState* app = lib.ApplicationStateAs<AppState>();
  if (app == nullptr) std::abort();
  return *app;
}

PaletteMenus::PaletteMenus(Library& lib, AppState& state)
    : overlay(lib.overlay),
      lists(lib.lists),
      errors(lib.errors),
      menus(lib.menus),
      windows(lib.windows),
      messageWindows(lib.messageWindows),
      animation(lib.animation),
      directText(lib.directText),
      app(state) {}

void RunMainMenu(Library& lib) {
  PaletteMenus m(lib, App(lib));
  RunMainMenu(m);
}

void RunMainMenu(PaletteMenus& m) {
  RunOneMenu(m, MSG_APP_SELECT_PALETTE, 10, 0, false, HookWith<OnMainChoice>(m), [&] {
    int entries = static_cast<int>(m.overlay.second.entries.size());
    // The message numbers of the six entries must be consecutive. A table of four entries gives
    // items 0 to 3, yet the message colours keep value 6, which is what OnMainChoice tests for.
    for (int i = 0; i < 6 && i < entries; ++i)
      AddChoice(m, static_cast<MessageNumber>(MSG_ENTRY_SCREEN + i), i);
    AddChoice(m, MSG_MESSAGE_COLOURS, 6);
  });
}

int OnMainChoice(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  AppState& app = m.app;
  // Stored before the test for -1, which turns into FFh here and so ends the loop in RunProgram.
  app.mainChoice = static_cast<uint8_t>(value);
  if (value == -1) return 0;
  if (value == 6)
    EditMessageColours(m);
  else
    EditPaletteEntry(m);
  return -1;
}

namespace {

// A second-level menu with its preview open underneath for its whole run.
void EditWithPreview(PaletteMenus& m, int (*showPreview)(PaletteMenus&),
                     void (*runMenu)(PaletteMenus&)) {
  AppState& app = m.app;
  m.windows.DimCurrentFrame();
  // The handle is kept in the state because the callbacks replace the window while runMenu is
  // running; the close below then takes the latest preview, not the first.
  app.previewWindow = showPreview(m);
  runMenu(m);
  m.windows.CloseWindow(app.previewWindow);
  app.previewWindow = -1;
}

}  // namespace

void EditPaletteEntry(PaletteMenus& m) {
  EditWithPreview(m, ShowPalettePreview, PaletteAttributeMenu);
}

void EditMessageColours(PaletteMenus& m) {
  EditWithPreview(m, ShowMessagePreview, MessageSlotMenu);
}

// The values are codes, not positions: 0 and 1 mean a background, and the foreground codes 3, 2
// and 4 stand for bytes 0, 1 and 2 of the entry.
void PaletteAttributeMenu(PaletteMenus& m) {
  RunOneMenu(m, MSG_SELECT_ITEM, 9, 14, false, HookWith<OnAttributeChoice>(m), [&] {
    AddChoice(m, MSG_NORMAL_FOREGROUND, 3);
    AddChoice(m, MSG_INTENSE_FOREGROUND, 2);
    AddChoice(m, MSG_REVERSE_FOREGROUND, 4);
    AddChoice(m, MSG_NORMAL_BACKGROUND, 0);
    AddChoice(m, MSG_REVERSE_BACKGROUND, 1);
  });
}

void MessageSlotMenu(PaletteMenus& m) {
  RunOneMenu(m, MSG_SELECT_ITEM, 10, 14, false, HookWith<OnSlotChoice>(m), [&] {
    for (int slot = 0; slot < kMessageSlots; ++slot)
      AddChoice(m, static_cast<MessageNumber>(MSG_SLOT_HEADER + slot), slot);
  });
}

int OnAttributeChoice(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  AppState& app = m.app;
  app.slotChoice = static_cast<int8_t>(value);
  if (value == -1) return 0;
  if (value < 2)
    BackgroundMenu(m);
  else
    ForegroundMenu(m);
  // The colour menu has returned by now, so the window is rebuilt from the edited entry. The new
  // handle must go back into the state, for the next choice and for the final close.
  m.windows.CloseWindow(app.previewWindow);
  app.previewWindow = ShowPalettePreview(m);
  return -1;
}

int OnSlotChoice(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  AppState& app = m.app;
  app.slotChoice = static_cast<int8_t>(value);
  if (value == -1) return 0;
  MessageColourMenu(m);
  m.windows.CloseWindow(app.previewWindow);
  app.previewWindow = ShowMessagePreview(m);
  return -1;
}

void BackgroundMenu(PaletteMenus& m) {
  AppState& app = m.app;
  const uint8_t* e = EditedEntry(m);
  if (e == nullptr) return;
  // Shifted as a signed byte: a blinking byte matches no item.
  app.currentValue = static_cast<int8_t>(static_cast<int8_t>(app.slotChoice == 0 ? e[1] : e[2]) >> 4);
  RunOneMenu(m, MSG_SELECT_COLOUR, 14, 64, true, HookWith<OnBackground>(m), [&] {
    // Only eight items, since the background has bits 4 to 6 and bit 7 means blinking.
    for (int v = 0; v < 8; ++v) AddChoice(m, kColourNames[v], v);
  });
}

void ForegroundMenu(PaletteMenus& m) {
  AppState& app = m.app;
  const uint8_t* e = EditedEntry(m);
  if (e == nullptr) return;
  int byte = app.slotChoice == 3 ? 0 : app.slotChoice == 2 ? 1 : 2;
  app.currentValue = static_cast<int8_t>(e[byte] & 0x0F);
  RunOneMenu(m, MSG_SELECT_COLOUR, 14, 65, true, HookWith<OnForeground>(m), [&] {
    for (int v = 0; v < 16; ++v) AddChoice(m, kColourNames[v], v);
  });
}

void MessageColourMenu(PaletteMenus& m) {
  AppState& app = m.app;
  if (app.slotChoice < 0 || app.slotChoice >= kMessageSlots) return;
  app.currentValue = static_cast<int8_t>(app.messageColours[app.slotChoice] & 0xFF);
  RunOneMenu(m, MSG_SELECT_COLOUR, 14, 65, true, HookWith<OnMessageColour>(m), [&] {
    // Black and dark grey have no letter in the colour line, so a message
    // slot cannot be saved with them: they are not offered here.
    for (int v = 0; v < 16; ++v)
      if (AttributeToLetter(v) != 0) AddChoice(m, kColourNames[v], v);
  });
}

// Puts the value into bits 4 to 6 and keeps the foreground: with value 4, 1Fh becomes 4Fh and its
// blinking twin, three bytes further on, CFh. Normal and intense share one background, so code 0
// changes bytes 0 and 1 with twins 3 and 4, and code 1 changes byte 2 with twin 5.
int OnBackground(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  if (value == -1) return 0;
  uint8_t* e = EditedEntry(m);
  if (e == nullptr || value < 0 || value > 7) return 0;
  AppState& app = m.app;
  const uint8_t bg = static_cast<uint8_t>(value << 4);
  if (app.slotChoice == 0) {
    // Choosing the colour already in use returns before paletteChanged is set, so it brings up no
    // save question.
    if ((e[0] & 0x70) == bg) return 0;
    e[0] = static_cast<uint8_t>((e[0] & 0x0F) | bg);
    e[1] = static_cast<uint8_t>((e[1] & 0x0F) | bg);
    e[3] = e[0] | 0x80;
    e[4] = e[1] | 0x80;
  } else {
    if ((e[2] & 0x70) == bg) return 0;
    e[2] = static_cast<uint8_t>((e[2] & 0x0F) | bg);
    e[5] = e[2] | 0x80;
  }
  app.paletteChanged = 1;
  return 0;
}

int OnForeground(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  if (value == -1) return 0;
  uint8_t* e = EditedEntry(m);
  if (e == nullptr || value < 0 || value > 15) return 0;
  AppState& app = m.app;
  int byte = app.slotChoice == 3 ? 0 : app.slotChoice == 2 ? 1 : 2;
  if ((e[byte] & 0x0F) == value) return 0;
  // The mask 70h keeps the background and drops a blink bit: 1Fh with value 14 becomes 1Eh, and
  // the blinking twin 9Eh.
  e[byte] = static_cast<uint8_t>((e[byte] & 0x70) | value);
  e[byte + 3] = e[byte] | 0x80;
  app.paletteChanged = 1;
  return 0;
}

int OnMessageColour(PaletteMenus& m, int value, ListEntry**, const CallbackWords&) {
  if (value == -1) return 0;
  AppState& app = m.app;
  int slot = app.slotChoice;
  if (slot < 0 || slot >= kMessageSlots) return 0;
  uint8_t letter = AttributeToLetter(value);
  if (letter == 0) {
    // Not storable in the colour line; the menu never offers it.
    m.messageWindows.Beep();
    return 0;
  }
  // Number and letter describe the same colour and have to change together: 14 goes with Y.
  if (app.messageColours[slot] != value) {
    app.messageColours[slot] = static_cast<uint16_t>(value);
    app.paletteChanged = 1;
    app.colourLetters[slot] = static_cast<char>(letter);
  }
  return 0;
}

int ShowPalettePreview(PaletteMenus& m) {
  AppState& app = m.app;
  WindowManager& w = m.windows;
  // The window is opened under the edited entry's own palette. The pop further down runs whether
  // or not the window opened, so push and pop stay paired.
  w.SelectPaletteEntry(app.mainChoice);
  w.PushWindowPalette(app.mainChoice);
  int handle = w.OpenWindow(16, 4, 7, 20, 3, 18, 1, "Current Palette", 0, 1, 0, 0, 0);
  if (handle >= 0) {
    w.SelectWindow(handle);
    static constexpr const char* kRows[3] = {"Normal", "Intense", "Reverse"};
    for (int r = 0; r < 3; ++r) {
      w.WinFillAttr(r, 0, 1, 18, r);
      w.WinPutText(r, 0, kRows[r], static_cast<int>(std::strlen(kRows[r])));
    }
    m.animation.ExplodeWindow(' ', 0);
    w.RefreshWindow();
  }
  w.PopWindowPalette();
  return handle;
}

int ShowMessagePreview(PaletteMenus& m) {
  AppState& app = m.app;
  WindowManager& w = m.windows;
  w.SelectPaletteEntry(3);
  w.PushWindowPalette(3);
  int handle = w.OpenWindow(15, 4, 9, 19, 7, 17, 1, nullptr, 0, 1, 1, 0, 0);
  if (handle >= 0) {
    w.SelectWindow(handle);
    m.animation.ExplodeWindow(' ', 2);
    w.RefreshWindow();
  }
  w.PopWindowPalette();
  // Without its window the samples would land on whatever lies there.
  if (handle < 0) return handle;
  // Written after the window has been drawn, or the drawing would cover them. The seven samples
  // take rows 16 to 22.
  for (int slot = 0; slot < kMessageSlots; ++slot)
    m.directText.WriteTextAt(16 + slot, 6, app.messageColours[slot], kSamples[slot]);
  return handle;
}

}  // namespace keb
